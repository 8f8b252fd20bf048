// What kind of file a buffer holds, as far as its magic and layout tell, and
// the name kvtool gives that kind in its messages ("'x.wgp' is a WGP
// picture, not an object file").
//
// The kind says what a file claims to be, not whether it is sound: a
// truncated object file is still an object file, which the command that
// reads it then calls damaged. Texts are told apart by the words their
// lines begin with; a file that matches nothing is kFileUnknown (bare
// script byte code looks like that).
#pragma once

#include "bytes.h"

enum FileKind {
	kFileEmpty,
	kFileWgp,          // "BM" or "WP" background
	kFileSpr,          // "S5" sprite file
	kFileMov,          // "M5" object file
	kFileAvi,          // RIFF "AVI "
	kFileWav,          // RIFF "WAVE"
	kFileRiff,         // RIFF of another form
	kFileOgg,          // "OggS"
	kFilePng,          // a PNG picture, such as kvtool writes
	kFilePacked,       // one packed stream, nothing after it
	kFileGlobalSprite, // two unused bytes, then a packed stream (kavelto.spr, kavelto.ovr)
	kFileRawSprite,    // one unpacked sprite, its sizes then exactly its pixels (a bag picture)
	kFileSave,         // a saved game: the scene-start variables come first
	kFileSceneText,    // lines of scene statements
	kFileDialogueText, // lines "ID Goto|End NEXT SPEECH -> TEXT"
	kFileScriptText,   // the script assembler's text
	kFileText,         // other text
	kFileUnknown,
};

FileKind fileKind(const Bytes &bytes);

// The kind with its article, for "'x' is <name>": "a WGP picture".
const char *fileKindName(FileKind kind);

// True for the kinds that are text.
bool isTextKind(FileKind kind);
