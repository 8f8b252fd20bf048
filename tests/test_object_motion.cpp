// Object motion: frames advancing through their successors, the placement
// offsets (mirrored too), states 2 and -1, and the re-initialisation modes
// with their Prev-field rules.

#include "game/game.h"
#include "game_fixture.h"
#include "game_rig.h"
#include "spr.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

class ObjectMotionTest : public testing::Test, protected GameRig {
protected:
	void SetUp() override {
		useEmptyStartScene();
		start().resetGameState();
	}

	// One animation with one object and one motion of the given frames:
	// {nextFrameNum, width, height, xOffset, yOffset} each.
	SceneObject *objectWithFrames(std::vector<std::array<int, 5>> frames) {
		// The frame table has exactly as many entries as the list, so a frame number at or past
		// the list's size lies outside the table.
		addTestAnimation(*g, "walk", 1, 1, int(frames.size()), 0);
		for (size_t i = 0; i < frames.size(); ++i) {
			SceneObjectFrame &f = g->_sceneObjectFramesTable[i];
			f.nextFrameNum = int16_t(frames[i][0]);
			f.width = int16_t(frames[i][1]);
			f.height = int16_t(frames[i][2]);
			f.xOffset = int16_t(frames[i][3]);
			f.yOffset = int16_t(frames[i][4]);
		}
		SceneObject *so = &g->_sceneObjectsTable[0];
		// The state must be 0 here, because reinitializeObject leaves active objects alone. Mode 1
		// then starts the object at frame 0, at (100, 50).
		so->state = 0;
		so->mode = 1;
		so->xInit = 100;
		so->yInit = 50;
		g->reinitializeObject(0);
		return so;
	}
};

TEST_F(ObjectMotionTest, ThreeFramesCycle) {
	SceneObject *so = objectWithFrames({{1, 4, 4, 0, 0}, {2, 4, 4, 0, 0}, {0, 4, 4, 0, 0}});
	std::vector<int> seen;
	for (int i = 0; i < 6; ++i) {
		// The frame is noted before the update, so the list begins with the start frame 0.
		seen.push_back(so->frameNum);
		g->updateObjects();
	}
	EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(ObjectMotionTest, OffsetsMoveTheObject) {
	SceneObject *so = objectWithFrames({{1, 10, 20, 10, 3}, {0, 16, 18, 14, 1}});
	g->updateObjects();
	// x moves by the difference of the two frames' xOffset: 100 + (14 - 10) = 104. The way back
	// takes the same 4 off again, so a full cycle does not drift.
	EXPECT_EQ(so->x, 104);
	EXPECT_EQ(so->y, 48);
	EXPECT_EQ(so->xPrev, 100);
	g->updateObjects();
	EXPECT_EQ(so->x, 100);
	EXPECT_EQ(so->y, 50);
}

TEST_F(ObjectMotionTest, MirroredObjectsMoveTheOtherWay) {
	SceneObject *so = objectWithFrames({{1, 10, 20, 10, 3}, {0, 16, 18, 14, 1}});
	// Back to 0, or the second reinitialisation would skip the object and ignore the new flip.
	so->state = 0;
	so->flipInit = kFlipMirrored;
	g->reinitializeObject(0);
	EXPECT_EQ(so->x, 100 - 10 + 1); // right edge at xInit
	g->updateObjects();
	// Mirrored, the offset difference changes sign and the width difference counts too: 91 - 4 - 6
	// = 81. The right edge is then 81 + 16 - 1 = 96, as far left of 100 as the unmirrored object
	// goes right.
	EXPECT_EQ(so->x, 91 + (10 - 14) + (10 - 16));
	EXPECT_EQ(so->y, 48);
	g->updateObjects();
	EXPECT_EQ(so->x, 91);
}

TEST_F(ObjectMotionTest, VerticalFlipPlacesTheBottomEdge) {
	SceneObject *so = objectWithFrames({{0, 10, 20, 0, 0}});
	so->state = 0;
	so->flipInit = kFlipVertical;
	g->reinitializeObject(0);
	EXPECT_EQ(so->x, 100);
	// The top is 31, so the bottom row is 31 + 20 - 1 = 50, which is yInit. x is not affected.
	EXPECT_EQ(so->y, 50 - 20 + 1);
}

TEST_F(ObjectMotionTest, StillObjectsKeepFrameAndPosition) {
	// Frame 0 has a successor with other offsets, so an animated object would move at once. The
	// planted xPrev of 7 shows that updates do not write it for a still object, though they do
	// write statePrev.
	SceneObject *so = objectWithFrames({{1, 4, 4, 0, 0}, {0, 4, 4, 5, 5}});
	so->state = 2;
	so->xPrev = 7;
	for (int i = 0; i < 5; ++i) {
		g->updateObjects();
	}
	EXPECT_EQ(so->frameNum, 0);
	EXPECT_EQ(so->x, 100);
	EXPECT_EQ(so->xPrev, 7);
	EXPECT_EQ(so->statePrev, 2);
}

TEST_F(ObjectMotionTest, StateMinusOneEndsAtTheNextUpdateAndRestarts) {
	SceneObject *so = objectWithFrames({{1, 4, 4, 0, 0}, {0, 4, 4, 3, 0}});
	g->updateObjects();
	EXPECT_EQ(so->x, 103);
	// State -1 lasts until the next update, which turns it into 0; only then does
	// reinitializeObject start the object afresh.
	so->state = -1;
	g->updateObjects();
	EXPECT_EQ(so->state, 0);
	EXPECT_EQ(so->statePrev, 0);
	g->reinitializeObject(0); // mode 1: back at the start
	EXPECT_EQ(so->state, 1);
	EXPECT_EQ(so->frameNum, 0);
	EXPECT_EQ(so->x, 100);
}

TEST_F(ObjectMotionTest, ReinitialisingKeepsOldPrevFieldsOnlyFromMinusOne) {
	SceneObject *so = objectWithFrames({{0, 4, 4, 0, 0}});
	so->state = -1;
	so->xPrev = 11;
	so->yPrev = 12;
	so->frameNumPrev = 0;
	// A position away from the start shows that x is reset even where the Prev fields are kept.
	// From state 0 they take the start position instead.
	so->x = 300;
	g->reinitializeObject(0);
	EXPECT_EQ(so->x, 100);
	EXPECT_EQ(so->xPrev, 11);
	EXPECT_EQ(so->yPrev, 12);
	so->state = 0;
	g->reinitializeObject(0);
	EXPECT_EQ(so->xPrev, 100);
	EXPECT_EQ(so->yPrev, 50);
}

TEST_F(ObjectMotionTest, ModesDecideTheRestart) {
	SceneObject *so = objectWithFrames({{0, 4, 4, 0, 0}});
	// Mode 1 animates, mode 3 gives a still object, and 0, 4 and -1 leave it inactive. Mode 2
	// starts by chance, but with a multiplier of 1 or 0 it starts for certain.
	const struct {
		int mode, rndMul, state;
	} cases[] = {{1, 0, 1}, {3, 0, 2}, {0, 0, 0}, {4, 0, 0}, {-1, 0, 0}, {2, 1, 1}, {2, 0, 1}};
	for (const auto &c : cases) {
		so->state = 0;
		so->mode = int16_t(c.mode);
		so->modeRndMul = int16_t(c.rndMul);
		g->reinitializeObject(0);
		EXPECT_EQ(so->state, c.state) << "mode " << c.mode;
	}
	// Already active objects are left alone.
	so->state = 2;
	so->mode = 1;
	so->x = 5;
	g->reinitializeObject(0);
	EXPECT_EQ(so->x, 5);
}

TEST_F(ObjectMotionTest, RandomModeStartsAboutOneInN) {
	SceneObject *so = objectWithFrames({{0, 4, 4, 0, 0}});
	// A fixed seed makes the count the same on every run. One in four of 4000 tries is 1000, and
	// the bounds leave 150 on either side.
	g->_rnd.setSeed(1);
	int started = 0;
	for (int i = 0; i < 4000; ++i) {
		// Without this reset, an object once started would be skipped and counted again on every
		// later pass.
		so->state = 0;
		so->mode = 2;
		so->modeRndMul = 4;
		g->reinitializeObject(0);
		started += so->state == 1;
	}
	EXPECT_GT(started, 850);
	EXPECT_LT(started, 1150);
}

TEST_F(ObjectMotionTest, SuccessorOutsideTheTableIsCaughtAtTheNextUpdate) {
	SceneObject *so = objectWithFrames({{5000, 4, 4, 0, 0}});
	// The first update only stores 5000 as the current frame. The second takes it as the previous
	// frame, where the range check stops the game.
	g->updateObjects(); // the drawing and this update must not read frame 5000
	EXPECT_EQ(so->frameNum, 5000);
	EXPECT_EQ(so->x, 100);
	EXPECT_DEATH(g->updateObjects(), "so->frameNumPrev >= 0 && so->frameNumPrev < _sceneObjectFramesCount");
}

TEST_F(ObjectMotionTest, BadStartMotionIsFatal) {
	SceneObject *so = objectWithFrames({{0, 4, 4, 0, 0}});
	so->state = kObjectInactive;
	// The table has one motion, so 40 is out of range.
	so->motionInit = 40;
	EXPECT_DEATH(g->reinitializeObject(0),
				 "so->motionNum2 >= 0 && so->motionNum2 < _sceneObjectMotionsCount");
}

// The start frame is read only to place a flipped object: only then is a
// start frame outside the table fatal at the restart.
TEST_F(ObjectMotionTest, BadStartFrameIsFatalOnlyWhereItIsRead) {
	SceneObject *so = objectWithFrames({{0, 4, 4, 0, 0}});
	for (int16_t flip : {kFlipNone, kFlipVertical, kFlipMirrored, kFlipXY}) {
		so->state = kObjectInactive;
		so->frameInit = 9;
		so->flipInit = flip;
		// kFlipXY is not placed by its far edge, so like kFlipNone it starts with frame 9 unread.
		// Being last in the list, it leaves the object animated for the check after the loop.
		if (flip == kFlipVertical || flip == kFlipMirrored) {
			EXPECT_DEATH(g->reinitializeObject(0), "i >= 0 && i < _sceneObjectFramesCount") << flip;
		} else {
			g->reinitializeObject(0);
			EXPECT_EQ(so->state, kObjectAnimated) << flip;
			EXPECT_EQ(so->frameNum, 9) << flip;
		}
	}
	// An animated object meets the frame at its next update.
	EXPECT_DEATH(g->updateObjects(), "so->frameNumPrev >= 0 && so->frameNumPrev < _sceneObjectFramesCount");
}

// A still object whose start frame lies beyond its motion and the frame
// table starts without a fatal check and is never drawn, while a still
// object of a good frame beside it is.
TEST_F(ObjectMotionTest, StillObjectWithABadStartFrameIsNotDrawn) {
	stub.init("objects", 640, 480);
	for (int i = 0; i < 256; ++i) {
		// Each colour is its own index, so a pixel read back from the screen is the palette index
		// drawn there.
		stub._screen._palette[i] = uint32_t(i);
	}
	g->allocateBuffers();
	std::vector<uint8_t> background(640 * 480, 0);
	// The bitmap only points at background, which therefore has to live as long as the updates use
	// it.
	g->_bitmapBuffer3 = {639, 479, 640, background.data()};
	g->_bitmapBuffer1 = {639, 479, 640, g->_bitmapBuffer2};
	addTestAnimation(*g, "lamp", 2, 1, 1, 0);
	SceneObjectFrame &frame = g->_sceneObjectFramesTable[0];
	const Bytes packed = makeSolidSprFrame(4, 4, 9).data;
	free(frame.data);
	// The frame's old block was released with free, so the new one comes from malloc to be
	// released the same way.
	frame.data = (uint8_t *)malloc(packed.size());
	memcpy(frame.data, packed.data(), packed.size());
	for (int i = 0; i < 2; ++i) {
		SceneObject &so = g->_sceneObjectsTable[i];
		so.state = kObjectInactive;
		so.mode = kModeStill;
		// The objects stand at x 100 and 150, so pixels (101, 51) and (151, 51) fall inside their
		// 4 x 4 squares.
		so.xInit = int16_t(100 + 50 * i);
		so.yInit = 50;
	}
	g->_sceneObjectsTable[0].frameInit = 5;
	for (int pass = 0; pass < 3; ++pass) {
		g->reinitializeObject(0);
		g->reinitializeObject(1);
		g->updateObjects();
	}
	EXPECT_EQ(g->_sceneObjectsTable[0].state, kObjectStill);
	EXPECT_EQ(g->_sceneObjectsTable[0].frameNum, 5);
	EXPECT_EQ(stub._screen.pixel(101, 51), 0u) << "the bad frame is not drawn";
	EXPECT_EQ(stub._screen.pixel(151, 51), 9u) << "the good one is";
}

} // namespace
