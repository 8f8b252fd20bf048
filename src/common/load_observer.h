// The files the engine's loaders begin to read, told to one observer: kvtool
// check lays every message that follows to the file being read, and a test
// can see what a scene switch loads. Nothing is told while no observer is
// set, which costs each load one test.
//
// A loader tells its file before it opens it, so that whatever it reports
// about it, up to a fatal check, comes after. The name is the loader's own
// (the game's name of the file), valid only during the call.
#pragma once

enum LoadKind {
	kLoadObjectFile,   // loadMOV
	kLoadSpriteFile,   // loadSPR
	kLoadPicture,      // a WGP background or picture
	kLoadWholeFile,    // loadFile: a raw sprite, a bag picture
	kLoadMusic,        // playMusic
	kLoadSound,        // a WAV sound the game plays
	kLoadDialogue,     // a dialogue file
	kLoadDialogueLine, // a line of the dialogue being read, taken as the current one (name: its id)
	kLoadFace,         // a dialogue's sprite set (the name is empty)
};

using LoadObserver = void (*)(void *param, LoadKind kind, const char *name);

// Null stops the telling.
void setLoadObserver(LoadObserver observer, void *param);
void noteLoad(LoadKind kind, const char *name);
