// A Game for a test and what it stands on: a temporary directory, the
// platform (the headless one, or a test's own class) and the path strings,
// which the rig keeps because the Game keeps the pointers it is given.
//
// The Game indexes its data directory once, when it is made: a test adds its
// files first and then calls start(). Paths the test has not set by then get
// their defaults: the data directory is dir (or the directory the rig was
// given), saves go to save/ of dir, and music is looked for in MUSIC/ of dir,
// which holds nothing unless the test puts tracks there. Nothing is read from
// or written to the working folder. The paths stay as they are once a Game
// is made on them.
#pragma once

#include "data_dir.h"
#include "temp_dir.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <memory>
#include <string>

template <class Stub> class GameRigOn {
public:
	DataDir dir; // the data directory unless the rig was given another; the saves' folder
	Stub stub;
	std::string dataPath, savePath, musicPath; // what the Game is given
	std::unique_ptr<Game> g;

	GameRigOn() {}
	// On a directory the test has filled; it outlives the rig.
	explicit GameRigOn(const TempDir &data) : dataPath(data.path()) {}

	// Data in a folder below dir, the way an installed game keeps it in DATA.
	void useDataFolder(const std::string &folder) { dataPath = dir.path() + "/" + folder; }
	// A DATA folder that holds only an empty start scene.
	void useEmptyStartScene() {
		dir.write("DATA/SCN/-01.SCN", "");
		useDataFolder("DATA");
	}

	// Makes the rig's Game on the directory as it is now.
	Game &start() {
		g = newGame();
		return *g;
	}

	// Another Game on the same paths and platform, beside the rig's own.
	std::unique_ptr<Game> newGame() {
		fillDefaultPaths();
		return std::unique_ptr<Game>(new Game(&stub, dataPath.c_str(), savePath.c_str(), musicPath.c_str()));
	}

private:
	void fillDefaultPaths() {
		if (dataPath.empty()) {
			dataPath = dir.path();
		}
		if (savePath.empty()) {
			savePath = dir.mkdirs("save");
		}
		if (musicPath.empty()) {
			musicPath = dir.path() + "/MUSIC";
		}
	}
};

typedef GameRigOn<SystemStub_Headless> GameRig;
