// What the fuzz targets that run a Game share: a small world made with the
// kit, written once per process, and a Game on the headless platform for
// one input.
//
// The world's files (world_files.h) are written into a data directory. The
// Game indexes the directory once, by name, when it is made: a target puts
// its input in place of one file (ReplacedFile rewrites the bytes, and puts
// the original back when it goes), then makes its Game, one an input:
// making one (the index of some 25 names, the tables, the mixer) costs about
// a tenth of the cheapest target's run, so none is reused and reset.
//
// FuzzGame caps the game time of a run: once the sleeps the engine asked the
// platform for reach the cap, every sleep and poll requests quit, and every
// wait of the engine ends on that request. A run that still sleeps on well
// past the cap (a wait that ignores quit, or one that would last hours on a
// real clock) aborts, which the fuzzer reports like a crash.
#pragma once

#include "bytes.h"
#include "world_files.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FuzzWorld {
public:
	// The one world of the process, written at the first call.
	static FuzzWorld &instance();

	const std::string &dataPath() const { return _dataPath; }
	const std::string &savePath() const { return _savePath; }
	const std::string &musicPath() const { return _musicPath; }

	// Every file of the world by game name, in the order it was written.
	struct File {
		std::string name;
		Bytes bytes;
	};
	const std::vector<File> &files() const { return _files; }
	const Bytes &original(const std::string &name) const;
	// Rewrites the file in place (the index holds names only).
	void write(const std::string &name, const uint8_t *data, size_t size) const;
	// Removes what the saves left in the save folder.
	void clearSaves() const;

private:
	FuzzWorld();

	std::string _root, _dataPath, _savePath, _musicPath;
	std::vector<File> _files;
};

// The input in place of one world file while the object lives.
class ReplacedFile {
public:
	ReplacedFile(const std::string &name, const uint8_t *data, size_t size);
	~ReplacedFile();
	ReplacedFile(const ReplacedFile &) = delete;
	ReplacedFile &operator=(const ReplacedFile &) = delete;

private:
	std::string _name;
};

// The headless platform with the indexed screen the SDL platform keeps (a
// whole-screen picture is copied as indices, not looked up pixel by pixel)
// and without the halved copy of every presented frame, which only tests
// look at: a present only empties the frame's list of drawn rectangles.
class FuzzStub : public SystemStub_Headless {
public:
	void init(const char *title, int w, int h) override;
	void presentScreen() override {
		++_presentCount;
		_screen.resetDirty();
	}
};

class FuzzGame {
public:
	// Makes the Game on the world as it is now.
	explicit FuzzGame(uint32_t gameTimeCapMs);
	// Checks that the run's game time stayed bounded (aborts otherwise).
	~FuzzGame();
	FuzzGame(const FuzzGame &) = delete;
	FuzzGame &operator=(const FuzzGame &) = delete;

	FuzzStub stub;
	std::unique_ptr<Game> g;

	// What startUp does but the movies and the title pictures: the platform,
	// the buffers, the global files, the audio and a fresh game state.
	void startUp();
	// The room's background loaded and its palette set, for targets that
	// run one piece of the engine without a scene switch.
	void loadRoom();
	// Runs up to frames iterations of the frame loop; fewer when it ends.
	int runFrames(int frames);
	// Scripted input: from bytes, one event a byte pair (what, when
	// counted in presents after the previous event), each pressed at a
	// present and released at the next one. The first kinds of the
	// kInputKinds events are used: 4 are the dialogue's keys (Down, Up,
	// Return, Escape); then come Right, Left, Space, Tab (the bag), Ctrl,
	// Shift, clicks, a save, a load and a slot change.
	static const int kInputKinds = 16;
	void scriptInput(const uint8_t *data, size_t size, int kinds = kInputKinds);
	// Mixes 50 ms of audio after every present, as the device would.
	void pumpAudioEveryFrame();

private:
	uint32_t _capMs;
};
