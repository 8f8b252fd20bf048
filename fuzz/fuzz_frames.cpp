// Whole frames of a scripted game: the input writes the hero's script from
// the kit's opcode signatures (frame_script.h) and the player's input, and
// the game runs up to a few hundred frames through the real frame loop, so
// that every request a pass leaves (a dialogue, the final movie, the game
// over, the bag, sounds, scene exits, saves and loads) is carried out by
// the frames after it.
//
// The input's first byte gives the number of scripted input events (0 to
// 15), the byte pairs of those events follow (FuzzGame::scriptInput), the
// rest are the script's choices. A run in which 150 frames in a row pass
// without an event poll aborts: such a game can never be quit.
#include "frame_script.h"
#include "fuzz_support.h"
#include "game_world.h"
#include "script_asm.h"
#include "world_files.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	FuzzWorld::instance();
	return 0;
}

static const int kFrames = 300;
static const int kFramesWithoutPoll = 150;
// 300 frames of 50 ms, and some time for the dialogues and the bag between.
static const uint32_t kGameTimeCapMs = 16000;
// Escape every so many pictures ends a dialogue nobody answers, which would
// otherwise hold the run until the cap; the frames after it are the point.
static const int kEscapeEveryPresents = 12;

static void escapeNowAndThen(FuzzStub &stub) {
	for (int p = kEscapeEveryPresents; p < kFrames * 2; p += kEscapeEveryPresents) {
		stub.at(p, [](SystemStub_Headless &s) { s._input.escapePressed = true; });
		stub.at(p + 1, [](SystemStub_Headless &s) { s._input.escapePressed = false; });
	}
}

static void runPolledFrames(FuzzGame &run) {
	int polls = run.stub._handleEventsCount, unpolled = 0;
	for (int n = 0; n < kFrames && run.g->runFrame(); ++n) {
		if (run.stub._handleEventsCount != polls) {
			polls = run.stub._handleEventsCount;
			unpolled = 0;
		} else if (++unpolled == kFramesWithoutPoll) {
			fprintf(stderr, "fuzz frames: %d frames in a row without an event poll\n", unpolled);
			abort();
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	if (size < 1) {
		return 0;
	}
	const size_t inputBytes = std::min(size - 1, size_t(data[0] % 16) * 2);
	ChoiceReader choices(data + 1 + inputBytes, size - 1 - inputBytes);
	const std::string text = frameScriptText(choices);
	Bytes code;
	std::string why;
	if (!assembleScript(text, &code, &why)) {
		fprintf(stderr, "fuzz frames: the generated script does not assemble: %s\n%s", why.c_str(),
				text.c_str());
		abort();
	}
	if (fuzzVerbose()) {
		fprintf(stderr, "%s", text.c_str());
	}
	const Bytes mov = heroObjectFile(code);
	ReplacedFile file(world::kHeroMov, mov.data(), mov.size());
	FuzzGame run(kGameTimeCapMs);
	runGuarded([&] {
		run.startUp();
		run.pumpAudioEveryFrame();
		run.scriptInput(data + 1, inputBytes);
		escapeNowAndThen(run.stub);
		runPolledFrames(run);
		run.g->tearDown();
	});
	return 0;
}
