// The files a scene description names, whatever its conditions.
//
// The engine's parser reads a line only when its conditions on the script
// variables hold, so one parse sees only the files of one state of the game.
// This walk reads the same statements with the engine's tokenizer as if
// every condition held, and collects the names of the background (Screen),
// the music (Midi), the object files (Movies), the bag pictures (Bag) and
// the scene exits (Scene), in the order they stand. It stops at an End that
// no condition guards, as the parser does.
#pragma once

#include <string>
#include <vector>

enum SceneRefKind {
	kSceneRefBackground,
	kSceneRefMusic,
	kSceneRefObject,
	kSceneRefBag,
	kSceneRefExit,
};

struct SceneRef {
	SceneRefKind kind;
	std::string name; // an exit's as the engine keeps it: upper-cased, at most 21 characters
};

// text is the scene description after stripComments; it is tokenized in
// place.
std::vector<SceneRef> sceneRefs(char *text);
