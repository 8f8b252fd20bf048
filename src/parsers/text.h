// Text helpers shared by the scene and dialogue parsers and the main loop.
//
// They work in place on a writable NUL-terminated buffer: a word is ended by
// overwriting the space character after it with NUL, and skipped spaces are
// overwritten with NUL too, so every word returned stays valid as long as the
// buffer does. Spaces are tab, space, CR, LF and the backquote. Lines end with
// CR LF; a lone LF ends a line as well. None of them reads past the buffer's
// terminating NUL, and a cursor that has become null reads as an empty text.
//
// The tokenizer keeps the word it returned last (the current word), which the
// number conversions read and the parsers quote in their messages; it is
// process-wide, like the parse that uses it.
#pragma once

#include <cstdint>

// True when the last characters of s equal suffix (case-sensitive).
bool stringEndsWith(const char *s, const char *suffix);

bool isSpace(char c);
// Overwrites the leading spaces with NUL; returns the first other character.
char *skipSpaces(char *p);
// The next word; the cursor moves past it and becomes null at the end of the
// text, where the empty word is returned.
char *nextWord(char **cursor);
// The rest of the line after its leading spaces; the cursor moves to the
// next line, or becomes null when no line end follows.
char *nextLine(char **cursor);
// Blanks tabs, "//" comments and lines starting with "/" or ";" with spaces.
void stripComments(char *text);
void stringToLowerCase(char *s);
void stringToUpperCase(char *s);

// Keywords of the scene descriptions, numbered as nextToken returns them.
enum SceneToken {
	kTokenGlobalMemory,
	kTokenSceneNumber,
	kTokenEqual,
	kTokenNotEqual,
	kTokenLess,
	kTokenLessEqual,
	kTokenGreater,
	kTokenGreaterEqual,
	kTokenArrow,
	kTokenEnd,
	kTokenMovies,
	kTokenScene,
	kTokenScreen,
	kTokenMidi,
	kTokenNull,
	kTokenObject,
	kTokenIfNewObject,
	kTokenBag,
	kTokenBox,
	kTokenBagEnd,
	kTokenMoviesEnd,
	kTokenSceneEnd,
	kTokenObjectEnd,
	kTokenBoxEnd,
	kTokenClass,
	kTokenMemory,
	kTokenCoord,
	kTokenAddCoordX,
	kTokenAddCoordY,
	kTokenCoordX,
	kTokenCoordY,
	kTokenDepth,
	kTokenMove,
	kTokenCel,
	kTokenMirror,
	kTokenNo,
	kTokenX,
	kTokenY,
	kTokenXY,
	kTokenInit,
	kTokenNoInit,
	kTokenSimple,
	kTokenRandom,
	kTokenPut,
	kTokenLoadStatus,
	kTokenDisable,
	kTokenEnable,
	kTokenMix,
	kTokenEndOfText, // the empty word: the text is exhausted
	kTokenWord,      // any other word
};

// The word last returned by nextToken or readInteger ("" before any).
const char *currentWord();
// The keyword number of a word.
int tokenOf(const char *word);
// nextWord, kept as the current word; returns its keyword number.
int nextToken(char **cursor);
// The current word as a 32-bit signed number (C notation: 0x hex, leading 0
// octal, optional sign), up to its first character that does not fit; a
// word without digits is 0. Out of range: "Parse error for integer" and 0.
int parseInteger();
// nextWord, kept as the current word, then parseInteger.
int readInteger(char **cursor);

// What parseArrayIndex returns for a word that is not an index.
static const int kNoArrayIndex = INT32_MIN;
// The next word as "[N]": N - 1, since the files count from 1. Anything else
// is reported with "Parse error for array index" and gives kNoArrayIndex.
int parseArrayIndex(char **cursor);
// "(A,B)", spaces allowed after the comma, at the cursor, which moves past
// the ")". On failure: "Parse error for coord", a and b unchanged, false.
bool parseCoord(char **cursor, int16_t *a, int16_t *b);
