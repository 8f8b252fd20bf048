// The sprite file loader on any bytes: loadSPR of the hero's sprite file
// replaced by the input, then every frame it kept unpacked and drawn, plain
// and mirrored, into the composed frame at its offsets.
#include "fuzz_support.h"
#include "game_world.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	FuzzWorld::instance();
	return 0;
}

// The composed frame over the second bitmap buffer, as a loaded background
// would set it up.
static void setUpComposedFrame(Game &g) {
	g._bitmapBuffer1.w = kScreenWidth - 1;
	g._bitmapBuffer1.h = kScreenHeight - 1;
	g._bitmapBuffer1.pitch = kScreenWidth;
	g._bitmapBuffer1.bits = g._bitmapBuffer2;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	ReplacedFile file(world::kHeroSpr, data, size);
	FuzzGame run(1000);
	runGuarded([&] {
		Game &g = *run.g;
		g.allocateBuffers();
		setUpComposedFrame(g);
		SceneAnimation &anim = g._animationsTable[g._animationsCount++];
		g.loadSPR(world::kHeroSpr, &anim);
		for (int i = 0; i < g._sceneObjectFramesCount; ++i) {
			const SceneObjectFrame &f = g._sceneObjectFramesTable[i];
			const uint8_t *sprite = g.unpackFrameSprite(i);
			if (sprite) {
				g.drawSprite(f.xOffset + 300, f.yOffset + 200, sprite, &g._bitmapBuffer1);
				g.drawSpriteMirrored(600 - f.xOffset, 460 - f.yOffset, sprite, &g._bitmapBuffer1);
			}
		}
	});
	return 0;
}
