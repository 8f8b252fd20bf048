// The whole game for a few frames on the world with one of its files
// replaced: the input's first byte chooses the file (a scene, an object
// file, a sprite, a background, the dialogue, a sound, a global file), its
// second how many of the next bytes are scripted input (keys, clicks, the
// bag, saves and loads, pairs of what and when), the rest is the file.
#include "fuzz_support.h"
#include "game_world.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	FuzzWorld::instance();
	return 0;
}

static const int kFrames = 40;
static const uint32_t kGameTimeCapMs = 5000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	if (size < 2) {
		return 0;
	}
	const std::vector<FuzzWorld::File> &files = FuzzWorld::instance().files();
	const std::string &name = files[data[0] % files.size()].name;
	const size_t inputBytes = std::min(size - 2, size_t(data[1] % 16) * 2);
	const uint8_t *input = data + 2, *file = input + inputBytes;
	ReplacedFile replaced(name, file, size_t(data + size - file));
	FuzzGame run(kGameTimeCapMs);
	runGuarded([&] {
		run.startUp();
		run.pumpAudioEveryFrame();
		run.scriptInput(input, inputBytes);
		run.runFrames(kFrames);
		run.g->tearDown();
	});
	return 0;
}
