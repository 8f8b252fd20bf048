// kvtool render DATA_DIR [--frames N] [--keys LIST] [--half] OUT.png: runs
// the game on a data directory on the headless platform for N frames of the
// frame loop, then writes the last composed 640 x 480 screen (or, with
// --half, the 320 x 240 picture the window shows) as a PNG. A dialogue runs
// its own loop inside one frame of the frame loop: each of its pictures
// counts as a frame too, so that a run can end on the dialogue screen.
//
// LIST is a comma-separated list of KEY@N taps: the key goes down once N
// pictures have been presented (title pictures count) and comes up at the
// next one, so that a frame of the game sees it held. KEY is one of return,
// space, shift, tab, ctrl, escape, up, down, left, right.

#include "commands.h"
#include "png_image.h"

#include "game/game.h"
#include "systemstub_headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
	{"return", &InputState::returnPressed, 0}, {"space", &InputState::spacePressed, 0},
	{"shift", &InputState::shiftPressed, 0},   {"tab", &InputState::tabPressed, 0},
	{"ctrl", &InputState::ctrlPressed, 0},     {"escape", &InputState::escapePressed, 0},
	{"up", nullptr, kDirectionUp},             {"down", nullptr, kDirectionDown},
	{"left", nullptr, kDirectionLeft},         {"right", nullptr, kDirectionRight},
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

// Schedules the taps of LIST; false (reported) on a malformed item.
bool scheduleKeys(SystemStub_Headless &stub, const char *list) {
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
			fprintf(stderr, "kvtool render: bad key '%s' (KEY@N, KEY one of return, space, shift, tab, ctrl, "
			                "escape, up, down, left, right)\n",
			        item.c_str());
			return false;
		}
		stub.at(int(n), [key](SystemStub_Headless &s) { setKey(s._input, *key, true); });
		stub.at(int(n) + 1, [key](SystemStub_Headless &s) { setKey(s._input, *key, false); });
	}
	return true;
}

// Counts every picture a dialogue shows against *left; the last one asks
// the game to quit, which ends the dialogue with that picture on screen.
void countDialogueFrames(SystemStub_Headless &stub, const Game &game, long *left) {
	stub.at(stub._presentCount + 1, [&game, left](SystemStub_Headless &s) {
		if (game._dialogueDataState == kDialogueDataLoaded && --*left <= 0) {
			s._quitRequested = true;
		}
		countDialogueFrames(s, game, left);
	});
}

int usage() {
	fputs("Usage: kvtool render DATA_DIR [--frames N] [--keys LIST] [--half] OUT.png\n", stderr);
	return 2;
}

} // namespace

int cmdRender(int argc, char *argv[]) {
	const char *dataDir = nullptr, *out = nullptr, *keys = nullptr;
	long frames = 1;
	bool half = false;
	for (int i = 0; i < argc; ++i) {
		if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
			char *end = nullptr;
			frames = strtol(argv[++i], &end, 10);
			if (*end || frames < 0 || frames > 1000000) {
				return usage();
			}
		} else if (strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
			keys = argv[++i];
		} else if (strcmp(argv[i], "--half") == 0) {
			half = true;
		} else if (!dataDir) {
			dataDir = argv[i];
		} else if (!out) {
			out = argv[i];
		} else {
			return usage();
		}
	}
	if (!dataDir || !out) {
		return usage();
	}
	SystemStub_Headless stub;
	if (keys && !scheduleKeys(stub, keys)) {
		return 2;
	}
	Game game(&stub, dataDir, ".", "MUSIC");
	if (!game._startupScene) {
		fprintf(stderr, "kvtool render: '%s': no startup scene\n", dataDir);
		return 1;
	}
	long left = frames;
	countDialogueFrames(stub, game, &left);
	if (game.startUp()) {
		for (; left > 0 && game.runFrame(); --left) {
		}
	}
	const RgbaImage img = half ? imageFromScreen(stub._halfFrame.data(), kScreenWidth / 2, kScreenHeight / 2)
	                           : imageFromScreen(stub._screen._pixels, kScreenWidth, kScreenHeight);
	game.tearDown();
	if (!writePng(out, img)) {
		fprintf(stderr, "kvtool render: '%s': cannot write\n", out);
		return 1;
	}
	return 0;
}
