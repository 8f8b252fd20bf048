// The script interpreter on any byte code: the input is the hero's script
// in the startup scene (with the lamp's, whose object it may act on), run
// for a few frames while keys change and the mouse clicks. Even-sized
// inputs run through the decoded form, odd-sized ones from the byte code
// alone, so that both readers see everything.
#include "fuzz_support.h"
#include "game_world.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	FuzzWorld::instance();
	return 0;
}

// Every key a script can test in turn, clicks between them.
static const uint8_t kInput[] = {4, 1, 5, 1, 0, 1, 1, 1, 10, 1, 6, 1, 9, 1, 12, 1, 2, 1};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const Bytes mov = heroObjectFile(Bytes(data, data + std::min(size, size_t(0xFFFF))));
	ReplacedFile file(world::kHeroMov, mov.data(), mov.size());
	FuzzGame run(3000);
	runGuarded([&] {
		run.startUp();
		run.g->_decodedScripts = size % 2 == 0;
		run.scriptInput(kInput, sizeof(kInput));
		run.runFrames(8);
	});
	return 0;
}
