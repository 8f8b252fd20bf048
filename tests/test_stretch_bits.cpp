// win16_stretchBits: the whole-bitmap copy to the screen, clipped at the
// right and bottom edges, with srcY counted from the bottom row.

#include "game_rig.h"

#include "game/game.h"

#include <gtest/gtest.h>

namespace {

class StretchBitsTest : public testing::Test, protected GameRig {
protected:
	std::vector<uint8_t> pixels;
	SceneBitmap bm = {};
	void SetUp() override {
		useEmptyStartScene();
		start();
		stub.init("Kavelto", 640, 480);
		for (int i = 1; i < 256; ++i) {
			stub._screen._palette[i] = uint32_t(i);
		}
		// 100 x 50, pitch 100; stored row r holds the value r + 1.
		bm.w = 99;
		bm.h = 49;
		bm.pitch = 100;
		pixels.resize(100 * 50);
		for (int r = 0; r < 50; ++r) {
			std::fill(pixels.begin() + r * 100, pixels.begin() + (r + 1) * 100, uint8_t(r + 1));
		}
		bm.bits = pixels.data();
	}
};

TEST_F(StretchBitsTest, ClipsAtTheRightAndBottom) {
	const struct {
		int dstX, dstY;
		int w, h; // of the dirty rectangle, 0 for none
	} cases[] = {{0, 0, 100, 50}, {600, 0, 40, 50}, {0, 450, 100, 30}, {640, 0, 0, 0}, {0, 480, 0, 0}};
	for (const auto &c : cases) {
		stub._screen._blitRectsCount = 0;
		g->win16_stretchBits(&bm, 50, 100, 0, 0, 50, 100, c.dstY, c.dstX);
		if (c.w == 0) {
			EXPECT_EQ(stub._screen._blitRectsCount, 0) << c.dstX << "," << c.dstY;
			continue;
		}
		ASSERT_EQ(stub._screen._blitRectsCount, 1);
		EXPECT_EQ(stub._screen._blitRects[0].w, c.w);
		EXPECT_EQ(stub._screen._blitRects[0].h, c.h);
	}
}

TEST_F(StretchBitsTest, BottomRowLandsOnTheLastScreenRow) {
	g->win16_stretchBits(&bm, 50, 100, 0, 0, 50, 100, 0, 0);
	EXPECT_EQ(stub._screen.pixel(0, 49), 1u); // stored row 0
	EXPECT_EQ(stub._screen.pixel(0, 0), 50u); // stored row 49
	g->win16_stretchBits(&bm, 10, 20, 5, 30, 10, 20, 200, 300);
	EXPECT_EQ(stub._screen.pixel(300, 209), 6u); // srcY 5 from the bottom
	EXPECT_EQ(stub._screen.pixel(319, 200), 15u);
}

TEST_F(StretchBitsTest, ScalingIsAFatalError) {
	EXPECT_DEATH(g->win16_stretchBits(&bm, 50, 100, 0, 0, 50, 50, 0, 0),
				 "srcWidth == dstWidth && srcHeight == dstHeight");
}

} // namespace
