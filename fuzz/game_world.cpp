/*
 * Puts a small game world on disk once per process and runs a Game on it for one input. A target
 * replaces a world file first, then makes its FuzzGame, starts it up, schedules input and runs
 * frames. The folder is shared by successive runs, so each has to leave it as found: ReplacedFile
 * puts the kept bytes back and the end of FuzzGame empties the save folder. Input and audio are
 * callbacks hung on the stub's count of presented frames.
 */
#include "game_world.h"

#include "data_dir.h"

#include "audio/mixer.h"
#include "common/util.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

FuzzWorld &FuzzWorld::instance() {
	static FuzzWorld w;
	return w;
}

// The DataDir is kept for the process's life, and removed at its exit.
static DataDir &worldDir() {
	static DataDir dir;
	return dir;
}

// The static DataDir is finished inside this constructor, before the world itself, so at exit it
// is destroyed after the world.
FuzzWorld::FuzzWorld() {
	DataDir &dir = worldDir();
	_root = dir.path();
	_dataPath = _root;
	_savePath = dir.mkdirs("save");
	_musicPath = _root + "/MUSIC";
	for (const auto &file : makeWorldFiles()) {
		dir.add(file.first, file.second);
		_files.push_back({file.first, file.second});
	}
}

// The reference stays valid for the world's life, as the list is filled only by the constructor.
// An unknown name aborts.
const Bytes &FuzzWorld::original(const std::string &name) const {
	for (const File &f : _files) {
		if (f.name == name) {
			return f.bytes;
		}
	}
	fprintf(stderr, "fuzz world: no file '%s'\n", name.c_str());
	abort();
}

void FuzzWorld::write(const std::string &name, const uint8_t *data, size_t size) const {
	const std::string path = _root + "/" + gameNameToPath(name);
	FILE *f = fopen(path.c_str(), "wb");
	// Opening with wb drops the former bytes, so a shorter input leaves no old tail. An empty
	// input may come with a null pointer and skips fwrite; fclose is checked because buffered
	// bytes may fail only there.
	if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) {
		fprintf(stderr, "fuzz world: unable to write '%s'\n", path.c_str());
		abort();
	}
}

void FuzzWorld::clearSaves() const {
	DIR *d = opendir(_savePath.c_str());
	if (!d) {
		return;
	}
	while (const dirent *e = readdir(d)) {
		if (e->d_name[0] != '.') {
			unlink((_savePath + "/" + e->d_name).c_str());
		}
	}
	closedir(d);
}

// Two objects on one name do not nest: the first to go writes the world's bytes back, not the
// other's input.
ReplacedFile::ReplacedFile(const std::string &name, const uint8_t *data, size_t size) : _name(name) {
	FuzzWorld::instance().write(name, data, size);
}

ReplacedFile::~ReplacedFile() {
	const FuzzWorld &w = FuzzWorld::instance();
	const Bytes &bytes = w.original(_name);
	w.write(_name, bytes.data(), bytes.size());
}

void FuzzStub::init(const char *title, int w, int h) {
	SystemStub_Headless::init(title, w, h);
	if (!_screen.allocate(w, h, true)) {
		error("FuzzStub::init() Unable to allocate the indexed screen");
	}
	_screen.setChannelMasks(0xFF0000, 0x00FF00, 0x0000FF);
	_screen.resetDirty();
}

// Past the cap, a run may still finish the wait it is in (a frame, a bag or
// dialogue pass, a movie frame): anything beyond this is a wait that
// ignores the quit request.
static const uint64_t kOverCapSlackMs = 10000;

FuzzGame::FuzzGame(uint32_t gameTimeCapMs) : _capMs(gameTimeCapMs) {
	const FuzzWorld &w = FuzzWorld::instance();
	stub._sleepCapMs = gameTimeCapMs;
	g.reset(new Game(&stub, w.dataPath().c_str(), w.savePath().c_str(), w.musicPath().c_str()));
	g->_rnd.setSeed(1234); // the same input, the same run
}

FuzzGame::~FuzzGame() {
	// With a cap of 3000 ms, the run aborts above 13000 ms slept.
	if (stub._sleptMs > _capMs + kOverCapSlackMs) {
		fprintf(stderr,
				"fuzz game: slept %llu ms of game time, past the cap of %u ms (longest sleep %d ms)\n",
				(unsigned long long)stub._sleptMs, _capMs, stub._longestSleepMs);
		abort();
	}
	g.reset();
	FuzzWorld::instance().clearSaves();
}

void FuzzGame::startUp() {
	stub.init("Kavelto", kScreenWidth, kScreenHeight);
	g->allocateBuffers();
	g->loadGlobalResources();
	g->_mixer->openAudio();
	g->resetGameState();
	g->_lastFrameTimeStamp = stub.getTimeMs();
}

void FuzzGame::loadRoom() {
	g->loadWGP(world::kRoomWgp);
	// The palette is read out of the loaded picture's buffer, so the background has to be loaded
	// first, and startUp before that for the buffers.
	stub.setPalette(g->_bitmapBuffer0 + kBitmapPaletteOffset, 256);
}

int FuzzGame::runFrames(int frames) {
	int n = 0;
	// The iteration that returns false is not counted: if the third one ends the game, the result
	// is 2.
	while (n < frames && g->runFrame()) {
		++n;
	}
	return n;
}

namespace {

// What one scripted event does to the input, pressed (on) or released. The
// keys a dialogue reads come first, so that a target can keep to them.
void inputEvent(InputState &in, int what, int kinds, bool on) {
	static const uint8_t kDirections[] = {kDirectionDown, kDirectionUp, kDirectionRight, kDirectionLeft};
	const int kind = what % kinds;
	switch (kind) {
	case 0:
	case 1:
	case 4:
	case 5: {
		// Kinds 4 and 5 map to entries 2 and 3 (Right, Left); only that bit changes, so directions
		// can be held together.
		const uint8_t bit = kDirections[kind < 2 ? kind : kind - 2];
		in.directionMask = on ? uint8_t(in.directionMask | bit) : uint8_t(in.directionMask & ~bit);
		break;
	}
	case 2: in.returnPressed = on; break;
	case 3: in.escapePressed = on; break;
	case 6: in.spacePressed = on; break;
	case 7: in.tabPressed = on; break;
	case 8: in.ctrlPressed = on; break;
	case 9: in.shiftPressed = on; break;
	case 10:
	case 11:
		in.mouseLeftPressed = on;
		// The position comes from the whole byte, not the kind: 10 gives 410, 230 before the wrap,
		// and 26 clicks elsewhere.
		in.mouseX = (what * 41) % kScreenWidth;
		in.mouseY = (what * 23) % kScreenHeight;
		break;
	case 12: in.mouseRightPressed = on; break;
	case 13: in.saveRequested = on; break;
	case 14: in.loadRequested = on; break;
	// Bit 4 picks the direction: 15 steps by -1, 31 by 1.
	default: in.slotStep = on ? ((what & 0x10) ? 1 : -1) : 0; break;
	}
}

} // namespace

void FuzzGame::scriptInput(const uint8_t *data, size_t size, int kinds) {
	kinds = kinds < 1 ? 1 : (kinds > kInputKinds ? kInputKinds : kinds);
	int present = 0;
	for (size_t i = 0; i + 1 < size; i += 2) {
		const int what = data[i];
		// Gaps are 0 to 7 presents, counted from present 0 and not from the current one. The bytes
		// 4, 1, 5, 1 press Right at 1, then release it and press Left at 2. An odd last byte is
		// ignored.
		present += data[i + 1] % 8;
		stub.at(present, [what, kinds](SystemStub_Headless &s) { inputEvent(s._input, what, kinds, true); });
		stub.at(present + 1,
				[what, kinds](SystemStub_Headless &s) { inputEvent(s._input, what, kinds, false); });
	}
}

static void pumpAfterPresent(SystemStub_Headless &s) {
	s.pumpAudio(1103); // 50 ms at 22050 Hz
	// Each call books the next, so one start lasts the whole run; a second start would mix twice
	// per present.
	s.at(s._presentCount + 1, pumpAfterPresent);
}

void FuzzGame::pumpAudioEveryFrame() {
	stub.at(stub._presentCount + 1, pumpAfterPresent);
}
