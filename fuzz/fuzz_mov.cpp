// The object file loader on any bytes: the hero's object file replaced by
// the input, loaded the way a scene switch to an object file name loads it
// (its background, sounds, boxes, object, sprite file and script), then a
// few frames of its scripts with keys held and a click.
#include "fuzz_support.h"
#include "game_world.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	FuzzWorld::instance();
	return 0;
}

// Right and Up, then Down and Left with a click: what the world's scripts
// test, and not Space, whose dialogue the dlg target has.
static const uint8_t kInput[] = {4, 0, 1, 0, 0, 1, 5, 0, 10, 0};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	ReplacedFile file(world::kHeroMov, data, size);
	FuzzGame run(1000);
	runGuarded([&] {
		run.startUp();
		snprintf(run.g->_nextSceneScn, sizeof(run.g->_nextSceneScn), "%s", world::kHeroMov);
		run.scriptInput(kInput, sizeof(kInput));
		run.runFrames(4);
	});
	return 0;
}
