// drawSceneOverlays into a scene bitmap: the game-over picture, the current
// bag object in its frame, the life bar with the selected item, against the
// scene view composed independently, for both data sets; and when nothing
// is drawn.

#include "test_bag_world.h"

#include <gtest/gtest.h>

namespace {

struct OverlayCase {
	BagState state;
	bool gameOver, lifeBar;
	int bagPosX, bagPosY;
};

void PrintTo(const OverlayCase &c, std::ostream *os) {
	*os << c.state.name;
}

class Overlays : public ::testing::TestWithParam<OverlayCase> {
protected:
	// The scene bitmap holds the background; one object counts as loaded.
	void setUpScene(BagBench &b) {
		Game &g = *b.g;
		g._bitmapBuffer1.w = 639;
		g._bitmapBuffer1.h = 479;
		g._bitmapBuffer1.pitch = 640;
		g._bitmapBuffer1.bits = g._bitmapBuffer2;
		for (int y = 0; y < 480; ++y) {
			memcpy(g._bitmapBuffer2 + (479 - y) * 640, background.pixels.data() + y * 640, 640);
		}
		g._sceneObjectsCount = 1;
		g._sceneNumber = 4;
	}
	Canvas sceneBitmap(const Game &g) const {
		Canvas c(640, 480);
		for (int y = 0; y < 480; ++y) {
			memcpy(c.px.data() + y * 640, g._bitmapBuffer2 + (479 - y) * 640, 640);
		}
		return c;
	}

	Picture background = makePicture(640, 480, kPictureScene, 3);
};

::testing::AssertionResult sameCanvas(const Canvas &ours, const Canvas &expected, const Picture &palette,
									  const std::string &name) {
	return samePixels(ours.rgb(palette), expected.rgb(palette), name);
}

TEST_P(Overlays, DrawIntoTheSceneAsComposed) {
	const OverlayCase &c = GetParam();
	BagBench b(c.state.demo);
	b.addObject("KEY", bagObjectPicture(20, 30, 1));
	b.addObject("COIN", bagObjectPicture(16, 16, 2));
	setUpScene(b);
	Game &g = *b.g;
	b.setState(c.state);
	g._gameOver = c.gameOver;
	g._lifeBarDisplayed = c.lifeBar;
	g._bagPosX = c.bagPosX;
	g._bagPosY = c.bagPosY;
	const BagView before = viewOf(g, b.objects, kToBeDrawn);
	g.drawSceneOverlays();
	Canvas expected(background);
	composeOverlays(expected, b.files, before);
	EXPECT_TRUE(sameCanvas(sceneBitmap(g), expected, background, std::string("overlays-") + c.state.name));
	// The life indicator moves on once a frame while the life bar is shown.
	EXPECT_EQ(g._lifeIndicatorFrame, c.lifeBar ? (c.state.lifeFrame + 1) % 12 : c.state.lifeFrame);
}

INSTANTIATE_TEST_SUITE_P(
	States, Overlays,
	::testing::Values(
		OverlayCase{{"Nothing", false, {0, 0, 0, 0, 0}, 0, 0, 0}, false, false, 585, 23},
		OverlayCase{{"GameOver", false, {10, 0, 0, 0, 0}, 0, 0, 0}, true, false, 585, 23},
		OverlayCase{{"CurrentObject", false, {0, 0, 0, 0, 0}, 3, 0, 0}, false, false, 585, 23},
		OverlayCase{{"CurrentObjectElsewhere", false, {0, 0, 0, 0, 0}, 3, 1, 0}, false, false, 20, 400},
		OverlayCase{{"CurrentObjectCutAtTheEdge", false, {0, 0, 0, 0, 0}, 3, 0, 0}, false, false, 620, -10},
		OverlayCase{{"ObjectNotShownOffTheRow", false, {0, 0, 0, 0, 0}, 2, 1, 0}, false, false, 585, 23},
		OverlayCase{{"ObjectBeyondTheBag", false, {0, 0, 0, 0, 0}, 3, 2, 0}, false, false, 585, 23},
		OverlayCase{{"LifeBar", false, {4, 0, 0, 0, 0}, 0, 0, 6}, false, true, 585, 23},
		OverlayCase{{"LifeBarItemB", false, {4, 1, 2, 0, 0}, 0, 0, 11}, false, true, 585, 23},
		OverlayCase{{"LifeBarItemA", false, {4, 2, 1, 2, 3}, 0, 0, 3}, false, true, 585, 23},
		OverlayCase{{"LifeBarItemANoState", false, {4, 0, 1, 9, 0}, 0, 0, 3}, false, true, 585, 23},
		OverlayCase{{"LifeBarLevel10", false, {10, 0, 0, 0, 0}, 0, 0, 0}, false, true, 585, 23},
		OverlayCase{{"LifeBarLevel99", false, {99, 0, 0, 0, 0}, 0, 0, 0}, false, true, 585, 23},
		OverlayCase{{"LifeBarLevelNegative", false, {-7, 0, 0, 0, 0}, 0, 0, 0}, false, true, 585, 23},
		OverlayCase{{"AllOfThem", false, {12, 1, 2, 0, 0}, 3, 1, 9}, true, true, 300, 200},
		// The demo has no game-over picture and no item B.
		OverlayCase{{"DemoGameOver", true, {10, 0, 0, 0, 0}, 0, 0, 0}, true, false, 585, 23},
		OverlayCase{{"DemoLifeBarItemB", true, {3, 1, 2, 0, 0}, 3, 0, 5}, false, true, 585, 23},
		OverlayCase{{"DemoLifeBarItemA", true, {3, 2, 1, 4, 1}, 3, 1, 5}, true, true, 585, 23}),
	[](const ::testing::TestParamInfo<OverlayCase> &info) { return std::string(info.param.state.name); });

// A scene numbered -1000, or one without objects, shows none of them.
TEST_F(Overlays, NoneInSceneMinus1000OrWithoutObjects) {
	for (int which = 0; which < 2; ++which) {
		BagBench b(false);
		b.addObject("KEY", bagObjectPicture(20, 30, 1));
		setUpScene(b);
		Game &g = *b.g;
		(which == 0 ? g._sceneNumber : g._sceneObjectsCount) = which == 0 ? -1000 : 0;
		g._gameOver = g._lifeBarDisplayed = true;
		g._currentBagAction = 3;
		g._currentBagObject = 0;
		g.drawSceneOverlays();
		EXPECT_TRUE(sameCanvas(sceneBitmap(g), Canvas(background), background, "overlays-none"));
		EXPECT_EQ(g._lifeIndicatorFrame, 0);
	}
}

// Without the frame sprite the object stands where the frame would.
TEST_F(Overlays, WithoutTheFrameSpriteTheObjectStandsAtTheBagPosition) {
	BagBench b(false);
	b.addObject("KEY", bagObjectPicture(20, 30, 1));
	setUpScene(b);
	Game &g = *b.g;
	g._bagObjectFrameSprite = nullptr;
	g._currentBagAction = 3;
	g._currentBagObject = 0;
	g._bagPosX = 500;
	g._bagPosY = 60;
	g.drawSceneOverlays();
	Canvas expected(background);
	expected.place(b.objects[0], 500, 60);
	EXPECT_TRUE(sameCanvas(sceneBitmap(g), expected, background, "overlays-no-frame"));
}

} // namespace
