// kvtool render DATA_DIR [--frames N] [--keys LIST] [--half] OUT.png: runs
// the game on a data directory on the headless platform for N frames of the
// frame loop, then writes the last composed 640 x 480 screen (or, with
// --half, the 320 x 240 picture the window shows) as a PNG.
//
// LIST is a comma-separated list of KEY@N taps: the key goes down once N
// pictures have been presented (title pictures count) and comes up at the
// next one, so that a frame of the game sees it held. KEY is one of return,
// space, shift, tab, ctrl, escape, up, down, left, right.
//
// A loop of its own inside a frame (the bag, opened with tab, or a
// dialogue) shows its pictures without ending the frame: each of its
// pictures after the first counts as one more of the N frames, and when they
// are used up in there the run ends and writes that picture.
//
// A game that waits for input the taps never give ends the render with
// status 1 and no picture: at a title picture, with a message that names it
// and the taps of Return to add; in a frame of the game, with the frame.
// A render during which the engine reported a missing or damaged file still
// writes its picture, with status 1 (kvtool's main).

#include "command_line.h"
#include "commands.h"
#include "input_file.h"
#include "png_image.h"
#include "render_platform.h"

#include "game/game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// How a key reaches the platform's input members.
struct KeyName {
	const char *name;
	bool InputState::*flag; // or null for a direction
	uint8_t direction;
};

const KeyName kKeys[] = {
	{"return", &InputState::returnPressed, 0},
	{"space", &InputState::spacePressed, 0},
	{"shift", &InputState::shiftPressed, 0},
	{"tab", &InputState::tabPressed, 0},
	{"ctrl", &InputState::ctrlPressed, 0},
	{"escape", &InputState::escapePressed, 0},
	{"up", nullptr, kDirectionUp},
	{"down", nullptr, kDirectionDown},
	{"left", nullptr, kDirectionLeft},
	{"right", nullptr, kDirectionRight},
};

const KeyName *findKey(const std::string &name) {
	for (const KeyName &k : kKeys) {
		if (name == k.name) {
			return &k;
		}
	}
	return nullptr;
}

void setKey(InputState &in, const KeyName &k, bool down) {
	if (k.flag) {
		in.*k.flag = down;
	} else if (down) {
		in.directionMask |= k.direction;
	} else {
		in.directionMask &= uint8_t(~k.direction);
	}
}

// Schedules the taps of LIST; false, with the item in *bad, on a malformed
// one.
bool scheduleKeys(SystemStub_Headless &stub, const char *list, std::string *bad) {
	std::string items(list);
	size_t start = 0;
	while (start < items.size()) {
		size_t comma = items.find(',', start);
		if (comma == std::string::npos) {
			comma = items.size();
		}
		const std::string item = items.substr(start, comma - start);
		start = comma + 1;
		const size_t at = item.find('@');
		const KeyName *key = findKey(item.substr(0, at));
		char *end = nullptr;
		const long n = (at == std::string::npos) ? -1 : strtol(item.c_str() + at + 1, &end, 10);
		if (!key || n < 0 || n > 1000000 || !end || *end) {
			*bad = item;
			return false;
		}
		stub.at(int(n), [key](SystemStub_Headless &s) { setKey(s._input, *key, true); });
		stub.at(int(n) + 1, [key](SystemStub_Headless &s) { setKey(s._input, *key, false); });
	}
	return true;
}

// Names the title picture the game waited at and the taps of Return that
// would have passed it and the ones after it.
void reportMissedTaps(const char *dataDir, const char *keys,
					  const std::vector<RenderPlatform::MissedTap> &taps) {
	std::string list;
	for (const RenderPlatform::MissedTap &t : taps) {
		list += (list.empty() ? "return@" : ",return@") + std::to_string(t.presents);
	}
	fprintf(stderr, "kvtool render: '%s': waiting for Return at title picture %d: ", dataDir,
			taps[0].titlePicture);
	if (keys) {
		fprintf(stderr, "add %s to --keys\n", list.c_str());
	} else {
		fprintf(stderr, "add --keys %s\n", list.c_str());
	}
}

enum RenderOption { kOptionFrames, kOptionKeys, kOptionHalf };
const std::vector<CommandOption> kRenderOptions = {{"frames", true}, {"keys", true}, {"half", false}};

// False (reported) when the data directory is not one.
bool checkDataDir(const char *dataDir) {
	std::error_code ec;
	const std::filesystem::file_status st = std::filesystem::status(dataDir, ec);
	if (st.type() == std::filesystem::file_type::not_found) {
		reportFailure("render", dataDir, "no such directory");
		return false;
	}
	if (st.type() != std::filesystem::file_type::directory) {
		reportFailure("render", dataDir, "not a directory");
		return false;
	}
	return true;
}

// What the command line asks for.
struct RenderRequest {
	const char *dataDir = nullptr, *out = nullptr, *keys = nullptr;
	bool half = false;
	long frames = 1;
};

// kRunCommand with the request filled in, or the exit status of a bad
// command line (reported).
int parseRequest(int argc, char *argv[], RenderRequest *req) {
	CommandLine line;
	const int status = parseCommandLine("render", argc, argv, kRenderOptions, 2, 2, &line);
	if (status != kRunCommand) {
		return status;
	}
	req->dataDir = line.operands[0];
	req->out = line.operands[1];
	req->keys = line.values[kOptionKeys];
	req->half = line.values[kOptionHalf] != nullptr;
	if (const char *value = line.values[kOptionFrames]) {
		char *end = nullptr;
		req->frames = strtol(value, &end, 10);
		if (!*value || *end || req->frames < 0 || req->frames > 1000000) {
			return badArguments("render", std::string("--frames takes a number from 0 to 1000000, not '") +
											  value + "'");
		}
	}
	return kRunCommand;
}

// Runs frames of the game until the request's count is used up. A frame
// counts one, and each picture it shows after its first one more, so that
// every picture is the last of exactly one count: a loop inside the frame
// (the bag, a dialogue) that reaches the count ends the run on its picture.
class FrameCounter {
public:
	FrameCounter(RenderPlatform &stub, long frames) : _stub(stub), _frames(frames) {
		_watch = [this](SystemStub_Headless &s) { watchPicture(s); };
		_stub.at(_stub._presentCount + 1, _watch);
	}
	// False when a frame waited for input that will never come (reported).
	bool run(Game &game, bool running, const char *dataDir) {
		while (running && _used < _frames && _shot.empty()) {
			_framePresents = _stub._presentCount;
			_stub.markFrame();
			running = game.runFrame();
			if (_stub.frameWaitedOut()) {
				fprintf(stderr,
						"kvtool render: '%s': frame %ld waits for input that will not come: add a tap KEY@%d "
						"to --keys\n",
						dataDir, _used + 1, _stub._presentCount);
				return false;
			}
			const int shown = _stub._presentCount - _framePresents;
			_used += shown > 1 ? shown : 1;
		}
		return true;
	}
	// The full screen and the halved picture the run ended on.
	std::vector<uint32_t> full() const { return _shot.empty() ? _stub.screenPixels() : _shot; }
	const uint32_t *halved() const { return _halfShot.empty() ? _stub._halfFrame.data() : _halfShot.data(); }

private:
	// The picture that uses up the count is kept, even the first of its
	// frame: a loop the frame goes on to run would show others. A second
	// picture of the frame once it is kept stops the game there.
	void watchPicture(SystemStub_Headless &s) {
		const int shown = s._presentCount - _framePresents;
		if (_shot.empty() && _used + shown >= _frames) {
			_shot = s.screenPixels();
			_halfShot = s._halfFrame;
		}
		if (!_shot.empty() && shown >= 2) {
			s._quitRequested = true;
			return;
		}
		s.at(s._presentCount + 1, _watch);
	}

	RenderPlatform &_stub;
	const long _frames;
	long _used = 0;         // frames counted so far
	int _framePresents = 0; // presents when the current frame began
	std::vector<uint32_t> _shot, _halfShot;
	std::function<void(SystemStub_Headless &)> _watch;
};

bool writePicture(const RenderRequest &req, const FrameCounter &counter) {
	const RgbaImage img = req.half ? imageFromScreen(counter.halved(), kScreenWidth / 2, kScreenHeight / 2)
								   : imageFromScreen(counter.full().data(), kScreenWidth, kScreenHeight);
	if (!writePng(req.out, img)) {
		fprintf(stderr, "kvtool render: '%s': cannot write\n", req.out);
		return false;
	}
	return true;
}

// Starts the game up to its first frame, *running false when it ended
// there; false (reported) when it cannot start or waits at a title picture.
bool startGame(Game &game, RenderPlatform &stub, const RenderRequest &req, bool *running) {
	if (!game._startupScene) {
		fprintf(stderr, "kvtool render: '%s': no startup scene\n", req.dataDir);
		return false;
	}
	stub.beginStartUp();
	*running = game.startUp();
	stub.endStartUp();
	if (!stub.missedTaps().empty()) {
		reportMissedTaps(req.dataDir, req.keys, stub.missedTaps());
		game.tearDown();
		return false;
	}
	return true;
}

} // namespace

int cmdRender(int argc, char *argv[]) {
	RenderRequest req;
	const int status = parseRequest(argc, argv, &req);
	if (status != kRunCommand) {
		return status;
	}
	RenderPlatform stub;
	std::string badKey;
	if (req.keys && !scheduleKeys(stub, req.keys, &badKey)) {
		return badArguments("render", "bad key '" + badKey +
										  "' in --keys (KEY@N, KEY one of return, space, shift, tab, ctrl, "
										  "escape, up, down, left, right)");
	}
	if (!checkDataDir(req.dataDir)) {
		return 1;
	}
	Game game(&stub, req.dataDir, ".", "MUSIC");
	bool running = false;
	if (!startGame(game, stub, req, &running)) {
		return 1;
	}
	FrameCounter counter(stub, req.frames);
	if (!counter.run(game, running, req.dataDir)) {
		game.tearDown();
		return 1;
	}
	const bool written = writePicture(req, counter);
	game.tearDown();
	return written ? 0 : 1;
}
