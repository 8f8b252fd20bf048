// The scene description parser on any text: the startup scene replaced by
// the input, entered the way the game enters it (its object files,
// background, bag objects, boxes, exits and music), then run a few frames;
// Return takes the hero's exit, so that a scene switch follows one that
// parsed.
#include "fuzz_support.h"
#include "game_world.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	FuzzWorld::instance();
	return 0;
}

static const uint8_t kInput[] = {4, 1, 2, 1};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	ReplacedFile file(world::kStartScene, data, size);
	FuzzGame run(1000);
	runGuarded([&] {
		run.startUp();
		run.scriptInput(kInput, sizeof(kInput));
		run.runFrames(4);
	});
	return 0;
}
