#include "parsers/text.h"

#include "common/util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Keywords of the scene descriptions, in the order of their numbers.
// clang-format off
static const char *const kSceneKeywords[] = {
	/*  0 */ "GlobalMemory", "SceneNumber", "==", "!=", "<", "<=",
	/*  6 */ ">", ">=", "->", "End", "Movies", "Scene",
	/* 12 */ "Screen", "Midi", "NULL", "Object:", "IfNewObject:", "Bag",
	/* 18 */ "Box", "BagEnd", "MoviesEnd", "SceneEnd", "ObjectEnd", "BoxEnd",
	/* 24 */ "Class", "Memory", "Coord", "AddCoordX", "AddCoordY", "CoordX",
	/* 30 */ "CoordY", "Depth", "Move", "Cel", "Mirror", "No",
	/* 36 */ "X", "Y", "XY", "Init", "NoInit", "Simple",
	/* 42 */ "Random", "Put", "LoadStatus", "Disable", "Enable", "Mix",
};
// clang-format on
static_assert(sizeof(kSceneKeywords) / sizeof(kSceneKeywords[0]) == kTokenEndOfText,
			  "one keyword for every token number below kTokenEndOfText");

// A misspelling that scene files may carry; it reads as SceneNumber.
static const char *kSceneNumberMisspelt = "ScenenNumber";

// Returned for a cursor that is already null: an empty text. Only its NUL is
// ever there, and nobody writes into a word.
static char s_emptyText[1];

static const char *s_currentWord = "";

bool stringEndsWith(const char *s, const char *suffix) {
	const size_t len = strlen(s), suffixLen = strlen(suffix);
	return len >= suffixLen && memcmp(s + len - suffixLen, suffix, suffixLen) == 0;
}

bool isSpace(char c) {
	return c == '\t' || c == ' ' || c == '\n' || c == '\r' || c == '`';
}

char *skipSpaces(char *p) {
	while (isSpace(*p)) {
		*p++ = 0;
	}
	return p;
}

// A line ends with CR LF. Files copied through tools that rewrite line ends
// have a lone LF instead, and must still play, so that ends a line too.
static bool isLineEnd(const char *p) {
	return p[0] == '\n' || (p[0] == '\r' && p[1] == '\n');
}

static int lineEndLength(const char *p) {
	return (p[0] == '\r') ? 2 : 1;
}

static char *findLineEnd(char *p) {
	while (*p && !isLineEnd(p)) {
		++p;
	}
	return p;
}

// Ends the text at p (a space, a line end or a quote) and moves the cursor
// after it; at the end of the text the cursor becomes null.
static void endWordAt(char *p, char **cursor) {
	if (*p == 0) {
		*cursor = nullptr;
		return;
	}
	const int len = (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
	for (int i = 0; i < len; ++i) {
		p[i] = 0;
	}
	*cursor = p + len;
}

char *nextWord(char **cursor) {
	if (!*cursor) {
		return s_emptyText;
	}
	char *p = skipSpaces(*cursor);
	if (*p == 0) {
		*cursor = nullptr;
		return p;
	}
	if (*p == '"') {
		// A quoted word runs to its closing quote, or to the end of its line
		// when the quote is missing, and keeps its spaces.
		char *word = p + 1;
		char *q = word;
		while (*q && *q != '"' && !isLineEnd(q)) {
			++q;
		}
		endWordAt(q, cursor);
		return word;
	}
	char *q = p;
	while (*q && !isSpace(*q)) {
		++q;
	}
	if (*q) {
		*q = 0;
		*cursor = q + 1;
	} else {
		*cursor = nullptr;
	}
	return p;
}

char *nextLine(char **cursor) {
	if (!*cursor) {
		return s_emptyText;
	}
	char *p = skipSpaces(*cursor);
	char *end = findLineEnd(p);
	endWordAt(end, cursor);
	return p;
}

void stripComments(char *text) {
	for (char *p = text; *p; ++p) {
		if (*p == '\t') {
			*p = ' ';
		}
	}
	for (char *p = strstr(text, "//"); p; p = strstr(p, "//")) {
		for (; *p && !isLineEnd(p); ++p) {
			*p = ' ';
		}
	}
	for (char *line = text; *line;) {
		char *end = findLineEnd(line);
		char *first = line;
		while (first < end && isSpace(*first)) {
			++first;
		}
		if (first < end && (*first == '/' || *first == ';')) {
			memset(line, ' ', end - line);
		}
		line = *end ? end + lineEndLength(end) : end;
	}
}

void stringToLowerCase(char *s) {
	for (; *s; ++s) {
		if (*s >= 'A' && *s <= 'Z') {
			*s += 'a' - 'A';
		}
	}
}

void stringToUpperCase(char *s) {
	for (; *s; ++s) {
		if (*s >= 'a' && *s <= 'z') {
			*s -= 'a' - 'A';
		}
	}
}

const char *currentWord() {
	return s_currentWord;
}

int tokenOf(const char *word) {
	if (*word == 0) {
		return kTokenEndOfText;
	}
	for (int i = 0; i < kTokenEndOfText; ++i) {
		if (strcmp(word, kSceneKeywords[i]) == 0) {
			return i;
		}
	}
	return (strcmp(word, kSceneNumberMisspelt) == 0) ? kTokenSceneNumber : kTokenWord;
}

int nextToken(char **cursor) {
	s_currentWord = nextWord(cursor);
	return tokenOf(s_currentWord);
}

// Converts s as strtol does with base 0; false when the value does not fit
// in 32 bits.
static bool convertInteger(const char *s, int *value) {
	errno = 0;
	char *end;
	const long long v = strtoll(s, &end, 0);
	if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
		return false;
	}
	*value = int(v);
	return true;
}

// A range error gives 0, which every field of the game state holds safely.
int parseInteger() {
	int value = 0;
	if (!convertInteger(s_currentWord, &value)) {
		error("Parse error for integer '%s'", s_currentWord);
		return 0;
	}
	return value;
}

int readInteger(char **cursor) {
	s_currentWord = nextWord(cursor);
	return parseInteger();
}

int parseArrayIndex(char **cursor) {
	s_currentWord = nextWord(cursor);
	if (s_currentWord[0] != '[') {
		error("Parse error for array index '%s'", s_currentWord);
		return kNoArrayIndex;
	}
	int n = 0;
	if (!convertInteger(s_currentWord + 1, &n) || n == INT32_MIN) {
		error("Parse error for integer '%s'", s_currentWord);
		return kNoArrayIndex;
	}
	return n - 1;
}

// Up to the end of its line, and short: the rest of the text is not news.
static void reportCoordError(const char *p) {
	char text[64];
	int len = 0;
	while (p[len] && !isLineEnd(p + len) && len < int(sizeof(text)) - 1) {
		text[len] = p[len];
		++len;
	}
	text[len] = 0;
	error("Parse error for coord '%s'", text);
}

// The first c before the end of the line. A pair never runs on into the next
// line: a broken one would swallow it.
static const char *findInLine(const char *p, char c) {
	for (; *p && !isLineEnd(p); ++p) {
		if (*p == c) {
			return p;
		}
	}
	return nullptr;
}

// The cursor is left on the first character after the spaces even on
// failure: the spaces are NUL now, and a cursor on a NUL would end the text.
bool parseCoord(char **cursor, int16_t *a, int16_t *b) {
	if (!*cursor) {
		reportCoordError("");
		return false;
	}
	char *p = skipSpaces(*cursor);
	*cursor = p;
	int va = 0, vb = 0;
	const char *comma = nullptr, *close = nullptr;
	if (*p != '(' || !convertInteger(p + 1, &va) || !(comma = findInLine(p + 1, ',')) ||
		!convertInteger(comma + 1, &vb) || !(close = findInLine(comma + 1, ')'))) {
		reportCoordError(p);
		return false;
	}
	*a = int16_t(va);
	*b = int16_t(vb);
	*cursor = p + (close + 1 - p);
	return true;
}
