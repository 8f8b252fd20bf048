// The dialogue parser and a dialogue session on any text: the input's
// first byte says how many of the next bytes are keys (Down, Up, Return,
// Escape: pairs of what and when), the rest is the dialogue file, run from
// its node "h1" over the room's background with speech mixed as the device
// would, until it ends or its game time runs out.
#include "fuzz_support.h"
#include "game_world.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	FuzzWorld::instance();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	if (size < 1) {
		return 0;
	}
	const size_t keyBytes = std::min(size - 1, size_t(data[0] % 16) * 2);
	const uint8_t *keys = data + 1, *text = keys + keyBytes;
	ReplacedFile file(world::kTalkDlg, text, size_t(data + size - text));
	FuzzGame run(3000);
	runGuarded([&] {
		run.startUp();
		run.loadRoom();
		Game &g = *run.g;
		g._dialogueStartNode = world::kTalkStartNode;
		g._dialogueFile = world::kTalkDlg;
		g._dialogueSpriteFileLeft = world::kLeftSpr;
		g._dialogueSpriteFileRight = world::kRightSpr;
		run.pumpAudioEveryFrame();
		run.scriptInput(keys, keyBytes, 4);
		g.handleDialogue();
	});
	return 0;
}
