// Sprite files made with the kit, loaded into the motion and frame tables.

#include "bytes.h"
#include "game_rig.h"
#include "packed.h"
#include "picture.h"
#include "quote_regex.h"
#include "spr.h"

#include "game/game.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Loads generated sprite files with loadSPR and checks what it appends to the game's motion and
// frame tables. Tests add their files to dir, call start(), and then load into a SceneAnimation,
// which receives the first motion index and motion count. New entries go in at
// _sceneObjectMotionsCount and _sceneObjectFramesCount, so some tests set these counters by hand
// to begin in the middle or at the end of a table. frameSprite() unpacks a stored frame for
// comparison with the original picture.
class SprTest : public ::testing::Test, protected GameRig {
protected:
	// Hides GameRig::start() to put the startup scene in place first and allocate the buffers
	// afterwards; frameSprite() needs _tempDecodeBuffer, so tests must call this version.
	Game &start() {
		dir.addStartupScene();
		GameRig::start().allocateBuffers();
		return *g;
	}

	// Unpacks a frame as the drawing code does and returns its raw sprite.
	Bytes frameSprite(int i) {
		// The result is copied out because the next unpacking overwrites the shared buffer.
		const uint32_t n = g->decompressData(g->_sceneObjectFramesTable[i].data, g->_tempDecodeBuffer);
		return Bytes(g->_tempDecodeBuffer, g->_tempDecodeBuffer + n);
	}
};

// Values step by 13 and wrap at 256: pixels(3, 2, 1) gives 1, 14, 27, 40, 53, 66. Different seeds
// keep the frames of a test apart.
std::vector<uint8_t> pixels(int w, int h, int seed) {
	std::vector<uint8_t> p(size_t(w) * h);
	for (size_t i = 0; i < p.size(); ++i) {
		p[i] = uint8_t(i * 13 + seed);
	}
	return p;
}

TEST_F(SprTest, NumbersTheMotionsAndFramesOfTwoFilesConsecutively) {
	// The three numbers after the pixels come back as nextFrameNum, xOffset and yOffset; -300
	// would not survive being narrowed to a byte.
	dir.add("..\\spr\\a.spr", makeSpr({{makeSprFrame(3, 2, pixels(3, 2, 1), 1, -5, 7),
										makeSprFrame(4, 4, pixels(4, 4, 2), 0, 2, -300)},
									   {makeSprFrame(9, 1, pixels(9, 1, 3))}}));
	dir.add("..\\spr\\b.spr",
			makeSpr({{makeSprFrame(2, 2, pixels(2, 2, 4)), makeSprFrame(1, 1, pixels(1, 1, 5)),
					  makeSprFrame(5, 3, pixels(5, 3, 6))}}));
	start();
	SceneAnimation a = {}, b = {};
	// loadSPR stamps this counter into animNum of every motion it adds and doesn't advance it, so
	// the test sets it before each load.
	g->_animationsCount = 4; // the animation being loaded
	g->loadSPR("..\\spr\\a.spr", &a);
	g->_animationsCount = 5;
	g->loadSPR("..\\spr\\b.spr", &b);
	EXPECT_EQ(a.firstMotionIndex, 0);
	EXPECT_EQ(a.motionsCount, 2);
	EXPECT_EQ(b.firstMotionIndex, 2);
	EXPECT_EQ(b.motionsCount, 1);
	EXPECT_EQ(g->_sceneObjectMotionsCount, 3);
	EXPECT_EQ(g->_sceneObjectFramesCount, 6);
	// The motions hold 2, 1 and 3 frames, so their first frames are 0, 0 + 2 = 2 and 2 + 1 = 3,
	// numbered on across both files.
	const SceneObjectMotion want[] = {{0, 2, 4}, {2, 1, 4}, {3, 3, 5}};
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(g->_sceneObjectMotionsTable[i].firstFrameIndex, want[i].firstFrameIndex) << i;
		EXPECT_EQ(g->_sceneObjectMotionsTable[i].count, want[i].count) << i;
		EXPECT_EQ(g->_sceneObjectMotionsTable[i].animNum, want[i].animNum) << i;
	}
	const SceneObjectFrame &f1 = g->_sceneObjectFramesTable[1];
	EXPECT_EQ(f1.nextFrameNum, 0);
	EXPECT_EQ(f1.width, 4);
	EXPECT_EQ(f1.height, 4);
	EXPECT_EQ(f1.xOffset, 2);
	EXPECT_EQ(f1.yOffset, -300);
	EXPECT_EQ(g->_sceneObjectFramesTable[0].xOffset, -5);
	EXPECT_EQ(g->_sceneObjectFramesTable[0].nextFrameNum, 1);
	EXPECT_EQ(frameSprite(1), makeRawSprite(4, 4, pixels(4, 4, 2)));
	EXPECT_EQ(frameSprite(5), makeRawSprite(5, 3, pixels(5, 3, 6)));
}

TEST_F(SprTest, AFileWithoutMotionsAddsNone) {
	dir.add("..\\spr\\empty.spr", makeSpr({}));
	start();
	// A nonzero start shows that firstMotionIndex is taken from the counter even when nothing is
	// added, and the stale motionsCount of 3 must be overwritten with 0.
	g->_sceneObjectMotionsCount = 7;
	SceneAnimation a = {};
	a.motionsCount = 3;
	g->loadSPR("..\\spr\\empty.spr", &a);
	EXPECT_EQ(a.motionsCount, 0);
	EXPECT_EQ(a.firstMotionIndex, 7);
	EXPECT_EQ(g->_sceneObjectMotionsCount, 7);
}

TEST_F(SprTest, AWrongFormatIsReportedAndReadAnyway) {
	// The second argument replaces the format word, which the message prints in hexadecimal
	// without a prefix.
	dir.add("..\\spr\\x.spr", makeSpr({{makeSolidSprFrame(2, 2, 9)}}, 0x1234));
	start();
	SceneAnimation a = {};
	testing::internal::CaptureStderr();
	g->loadSPR("..\\spr\\x.spr", &a);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Invalid spr format 1234!\n");
	EXPECT_EQ(a.motionsCount, 1);
}

using SprDeathTest = SprTest;

TEST_F(SprDeathTest, StopsAtTheTableLimits) {
	dir.add("..\\spr\\three.spr",
			makeSpr({{makeSolidSprFrame(1, 1, 1), makeSolidSprFrame(1, 1, 2), makeSolidSprFrame(1, 1, 3)}}));
	dir.add("..\\spr\\two.spr", makeSpr({{makeSolidSprFrame(1, 1, 1), makeSolidSprFrame(1, 1, 2)}}));
	start();
	SceneAnimation a = {};
	// Three more frames would make 3001, over the limit of 3000, while two fill the table exactly
	// and are accepted. EXPECT_DEATH runs its statement in a child process, so the counters here
	// stay as set for the next load.
	g->_sceneObjectFramesCount = 2998;
	EXPECT_DEATH(g->loadSPR("..\\spr\\three.spr", &a),
				 quoteRegex("_sceneObjectFramesCount + num <= NUM_SCENE_OBJECT_FRAMES"));
	g->loadSPR("..\\spr\\two.spr", &a);
	EXPECT_EQ(g->_sceneObjectFramesCount, 3000);
	// Frames are reset so that only the motion limit can stop the load: with 300 motions the table
	// is full and 300 < 300 fails.
	g->_sceneObjectFramesCount = 0;
	g->_sceneObjectMotionsCount = 300;
	EXPECT_DEATH(g->loadSPR("..\\spr\\two.spr", &a),
				 quoteRegex("_sceneObjectMotionsCount < NUM_SCENE_MOTIONS"));
}

// Every frame left in the table unpacks to a whole sprite, whatever the
// file held: a damaged frame becomes one transparent pixel.
TEST_F(SprTest, DamagedFramesAreLeftEmptyAndTheFileIsCutWhereItEnds) {
	SprFrame overflow = makeSolidSprFrame(300, 300, 4); // 90004 bytes: more than the scratch buffer
	SprFrame lying = makeSolidSprFrame(10, 10, 4);
	lying.data[0] = 50; // says 50 bytes, unpacks 104
	SprFrame notASprite = makeSolidSprFrame(10, 10, 4);
	// Sizes are stored less one, low byte first, so 9, 0 means 10.
	notASprite.data = packData(Bytes{9, 0, 9, 0, 1, 2, 3}); // 10 x 10 announced, 3 pixels given
	SprFrame garbage;
	garbage.data = Bytes{1, 2, 3};
	const Bytes file = makeSpr({{makeSolidSprFrame(2, 2, 5), overflow, lying}, {notASprite, garbage}});
	dir.add("..\\spr\\bad.spr", file);
	// Cuts fall every 7 bytes from an empty file upwards, so they land at many different places in
	// the headers and packed data.
	for (size_t cut = 0; cut < file.size(); cut += 7) {
		dir.add("..\\spr\\cut" + std::to_string(cut) + ".spr", Bytes(file.begin(), file.begin() + cut));
	}
	start();
	SceneAnimation a = {};
	testing::internal::CaptureStderr();
	g->loadSPR("..\\spr\\bad.spr", &a);
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("'..\\spr\\bad.spr': frame 1 is left empty"), std::string::npos) << err;
	// Damaged frames keep their slots, so the indices of the frames after them don't shift.
	ASSERT_EQ(g->_sceneObjectFramesCount, 5);
	EXPECT_EQ(frameSprite(0), makeRawSprite(2, 2, {5, 5, 5, 5}));
	for (int i = 1; i < 5; ++i) {
		// Two zero size words mean 1 x 1, and the single pixel is index 0, the transparent one.
		EXPECT_EQ(frameSprite(i), (Bytes{0, 0, 0, 0, 0})) << i;
	}
	for (size_t cut = 0; cut < file.size(); cut += 7) {
		// Without emptying the tables, entries from the previous load would be counted again
		// below.
		g->clearSceneData(-1);
		testing::internal::CaptureStderr();
		g->loadSPR(("..\\spr\\cut" + std::to_string(cut) + ".spr").c_str(), &a);
		testing::internal::GetCapturedStderr();
		int frames = 0;
		for (int m = 0; m < g->_sceneObjectMotionsCount; ++m) {
			frames += g->_sceneObjectMotionsTable[m].count;
		}
		// Motions must account for every frame in the table, even when the file ends inside a
		// motion.
		EXPECT_EQ(frames, g->_sceneObjectFramesCount) << cut;
		for (int i = 0; i < g->_sceneObjectFramesCount; ++i) {
			const SceneObjectFrame &f = g->_sceneObjectFramesTable[i];
			ASSERT_NE(f.data, nullptr);
			// Four bytes are the size words, so more than 4 means at least one pixel follows.
			EXPECT_GT(g->decompressData(f.data, g->_tempDecodeBuffer), 4u) << cut << " frame " << i;
		}
	}
}

// A frame whose stream is stored without the padding of its last unit is
// kept whole: the drawing, which takes the length from the stream's header,
// unpacks it inside its bytes. One whose tokens need a byte that is not
// stored is left empty.
TEST_F(SprTest, KeepsAFrameStoredShortWhole) {
	const Bytes sprite = makeRawSprite(10, 10, pixels(10, 10, 7));
	SprFrame stored = makeSprFrame(10, 10, pixels(10, 10, 7));
	stored.data = packDataStoredShort(sprite);
	// Guards the setup: if the short form saved no bytes, the test would prove nothing.
	ASSERT_LT(stored.data.size(), packData(sprite).size());
	SprFrame cut = stored;
	cut.data.pop_back(); // the last byte of the closing token
	dir.add("..\\spr\\short.spr", makeSpr({{stored, cut}}));
	start();
	SceneAnimation a = {};
	testing::internal::CaptureStderr();
	g->loadSPR("..\\spr\\short.spr", &a);
	EXPECT_EQ(
		testing::internal::GetCapturedStderr(),
		"ERROR: Sprite file '..\\spr\\short.spr': frame 1 is left empty: the packed data is cut short!\n");
	ASSERT_EQ(g->_sceneObjectFramesCount, 2);
	// Unpacking is captured too, since a frame can pass loading and still draw a complaint here.
	testing::internal::CaptureStderr();
	EXPECT_EQ(frameSprite(0), sprite);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // its checksum holds
	EXPECT_EQ(frameSprite(1), (Bytes{0, 0, 0, 0, 0}));
}

} // namespace
