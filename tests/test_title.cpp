// The three title pictures: each shown with its palette until Return;
// quitting during one ends the sequence.

#include "game_rig.h"
#include "picture.h"
#include "wgp.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TitleTest : public ::testing::Test, protected GameRig {
protected:
	Picture pics[3] = {makePicture(640, 480, kPictureScene, 1), makePicture(640, 480, kPictureStripes, 2),
					   makePicture(640, 480, kPictureScene, 3)};

	void SetUp() override {
		const char *names[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"};
		for (int i = 0; i < 3; ++i) {
			dir.add(names[i], makeWgpBitmap(pics[i]));
		}
		dir.addStartupScene();
		start();
		stub.init("test", 640, 480);
		g->allocateBuffers();
	}

	static void pressReturn(SystemStub_Headless &s) { s._input.returnPressed = true; }
};

// The top-left pixel of the halved screen, as the picture's palette says.
uint32_t topLeft(const Picture &pic) {
	const uint8_t *c = pic.palette[pic.at(0, 0)];
	return uint32_t(c[0] << 16 | c[1] << 8 | c[2]);
}

TEST_F(TitleTest, ShowsEachPictureUntilReturn) {
	std::vector<uint32_t> shown;
	std::vector<int> paletteCounts;
	for (int i = 1; i <= 3; ++i) {
		// A few polls without input first: the picture stays.
		stub.at(i, [&, i](SystemStub_Headless &s) {
			s.at(i, [&](SystemStub_Headless &s2) {
				shown.push_back(s2._halfFrame[0]);
				paletteCounts.push_back(s2._setPaletteCount);
				pressReturn(s2);
			});
		});
	}
	g->displayTitleBitmaps();
	EXPECT_EQ(stub._presentCount, 3);
	EXPECT_EQ(stub._setPaletteCount, 3);
	ASSERT_EQ(shown.size(), 3u);
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(shown[i], topLeft(pics[i])) << i;
		EXPECT_EQ(paletteCounts[i], i + 1) << i;
	}
	EXPECT_FALSE(stub._input.returnPressed);
	EXPECT_GE(stub._sleepCount, 6);
	EXPECT_EQ(memcmp(stub._paletteBytes, g->_bitmapBuffer0 + kBitmapPaletteOffset, 1024), 0);
}

TEST_F(TitleTest, QuittingDuringTheFirstPictureEndsTheSequence) {
	stub.at(1, [](SystemStub_Headless &s) { s._quitRequested = true; });
	g->displayTitleBitmaps();
	EXPECT_EQ(stub._presentCount, 1);
	EXPECT_EQ(stub._setPaletteCount, 1);
}

} // namespace
