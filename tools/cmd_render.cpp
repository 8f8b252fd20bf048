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

} // namespace

int cmdRender(int argc, char *argv[]) {
	CommandLine line;
	const int status = parseCommandLine("render", argc, argv, kRenderOptions, 2, 2, &line);
	if (status != kRunCommand) {
		return status;
	}
	const char *dataDir = line.operands[0], *out = line.operands[1];
	const char *keys = line.values[kOptionKeys];
	const bool half = line.values[kOptionHalf] != nullptr;
	long frames = 1;
	if (const char *value = line.values[kOptionFrames]) {
		char *end = nullptr;
		frames = strtol(value, &end, 10);
		if (!*value || *end || frames < 0 || frames > 1000000) {
			return badArguments("render", std::string("--frames takes a number from 0 to 1000000, not '") +
											  value + "'");
		}
	}
	RenderPlatform stub;
	std::string badKey;
	if (keys && !scheduleKeys(stub, keys, &badKey)) {
		return badArguments("render", "bad key '" + badKey +
										  "' in --keys (KEY@N, KEY one of return, space, shift, tab, ctrl, "
										  "escape, up, down, left, right)");
	}
	if (!checkDataDir(dataDir)) {
		return 1;
	}
	Game game(&stub, dataDir, ".", "MUSIC");
	if (!game._startupScene) {
		fprintf(stderr, "kvtool render: '%s': no startup scene\n", dataDir);
		return 1;
	}
	stub.beginStartUp();
	bool running = game.startUp();
	stub.endStartUp();
	if (!stub.missedTaps().empty()) {
		reportMissedTaps(dataDir, keys, stub.missedTaps());
		game.tearDown();
		return 1;
	}
	long n = 0;
	int framePresents = 0;                // presents when frame n began
	std::vector<uint32_t> shot, halfShot; // the picture a loop inside a frame ended on
	std::function<void(SystemStub_Headless &)> watch = [&](SystemStub_Headless &s) {
		const int shown = s._presentCount - framePresents;
		if (shown >= 2 && n + shown >= frames) {
			shot.assign(s._screen._pixels, s._screen._pixels + kScreenWidth * kScreenHeight);
			halfShot = s._halfFrame;
			s._quitRequested = true;
			return;
		}
		s.at(s._presentCount + 1, watch);
	};
	stub.at(stub._presentCount + 1, watch);
	for (; running && n < frames && shot.empty(); ++n) {
		framePresents = stub._presentCount;
		stub.markFrame();
		running = game.runFrame();
		if (stub.frameWaitedOut()) {
			fprintf(stderr,
					"kvtool render: '%s': frame %ld waits for input that will not come: add a tap KEY@%d to "
					"--keys\n",
					dataDir, n + 1, stub._presentCount);
			game.tearDown();
			return 1;
		}
	}
	const uint32_t *full = shot.empty() ? stub._screen._pixels : shot.data();
	const uint32_t *halved = halfShot.empty() ? stub._halfFrame.data() : halfShot.data();
	const RgbaImage img = half ? imageFromScreen(halved, kScreenWidth / 2, kScreenHeight / 2)
							   : imageFromScreen(full, kScreenWidth, kScreenHeight);
	game.tearDown();
	if (!writePng(out, img)) {
		fprintf(stderr, "kvtool render: '%s': cannot write\n", out);
		return 1;
	}
	return 0;
}
