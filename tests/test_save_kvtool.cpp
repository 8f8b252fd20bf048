// kvtool save as a process: a saved game field by field, and a damaged or
// missing file refused with the engine's own reason and exit status 1.

#include "run_process.h"
#include "test_save_fixture.h"

namespace {

// Runs the kvtool binary on saves written by the engine and compares its output and exit status
// with literal text. SetUp puts one game into slot 1 before each test. The printing test reads
// that slot, while the refusal test damages copies of its bytes and writes them to other slots. A
// changed value in SetUp therefore needs the same change in the expected text.
class SaveKvtoolTest : public testing::Test {
protected:
	SaveRig rig;

	void SetUp() override {
		Game &g = *rig.g;
		strcpy(g._currentSceneScn, "HALL.SCN");
		// Variable 5 is 2 at the scene start and 3 now, so printing one table in place of the
		// other fails.
		g._varsTableSceneStart[5] = 2;
		g._varsTable[5] = 3;
		g._varsTable[300] = -7;
		g._sceneObjectsCount = 1;
		SceneObject &o = g._sceneObjectsTable[0];
		strcpy(o.name, "DOOR");
		strcpy(o.className, "WOOD");
		o.x = 120, o.y = 60, o.z = 4, o.xPrev = 117, o.yPrev = 60, o.zPrev = 4, o.xInit = 100, o.yInit = 50;
		o.state = kObjectAnimated, o.statePrev = kObjectStill, o.frameNum = 3, o.frameNumPrev = 2;
		o.motionNum2 = 1, o.motionNum1 = 1, o.flip = kFlipMirrored, o.mode = kModeRandom, o.modeRndMul = 4;
		o.varsTable[2] = 9;
		// The file stores all ten boxes of a group, so the count of 1 is what must keep the second
		// box below out of the output.
		g._boxesCountTable[0] = 1;
		g._boxesTable[0][0] = Box{10, 30, 20, 40, kBoxEnabled, 0, 0, 0};
		g._boxesTable[0][1] = Box{1, 2, 3, 4, kBoxEnabled, 0, 0, 0}; // not in use
		g._boxesCountTable[12] = 1;
		// The order is x1, x2, y1, y2, so this prints as (0,400) (639,479); index 12 prints as
		// group 13.
		g._boxesTable[12][0] = Box{0, 639, 400, 479, kBoxRedraw, 15, 16, 32};
		g._sceneObjectStatusTable[3] = SceneObjectStatus{50, 60, 2, 1, 0, kFlipMirrored};
		g._bagPosX = 400;
		g._bagPosY = 30;
		// The 13 bytes printed for this picture are 4 bytes ahead of the pixels plus 3 * 3 pixels.
		addBagPicture(g, "LEAF", 3, 3, 0, 1);
		g._currentBagObject = 0;
		g._currentBagAction = 3;
		strcpy(g._currentMusic, "..\\midi\\caves.mid");
		ASSERT_EQ(SaveRig::save(g, 1), "");
	}
};

TEST_F(SaveKvtoolTest, PrintsASaveFieldByField) {
	const ProcessResult r = runProcess({KVTOOL_BINARY, "save", rig.slotPath(1)});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.out,
			  "scene 'HALL.SCN'\n"
			  "scene-start variables: 5=2\n"
			  "variables: 5=3 300=-7\n"
			  "object 0 'DOOR' class 'WOOD': state 1 (was 2), at (120,60) depth 4 (was (117,60) depth 4, "
			  "start (100,50) depth 0)\n"
			  "  frame 3 (was 2, start 0), motion 1 (shown 1, first 0, start 0), mirror 2 (was 0, start 0), "
			  "init 2 (1 in 4)\n"
			  "  variables 0 0 9 0 0 0 0 0 0 0\n"
			  "box group 1: state 1 (10,20) (30,40) depth 0 colours 0 0\n"
			  "box group 13: state 2 (0,400) (639,479) depth 15 colours 16 32\n"
			  "status 4: at (50,60) depth 2, motion 1 frame 0, mirror 2\n"
			  "bag at (400,30), object 0 selected, action 3\n"
			  "bag object 0 'LEAF': 3 x 3 picture, 13 bytes\n"
			  "music '..\\midi\\caves.mid' track 0\n");
}

TEST_F(SaveKvtoolTest, RefusesADamagedOrMissingFile) {
	// The music name ends the file: its length word still says 17, but only 16 characters are
	// left.
	Bytes cut = rig.slotBytes(1);
	cut.pop_back();
	writeFileBytes(rig.slotPath(2), cut);
	ProcessResult r = runProcess({KVTOOL_BINARY, "save", rig.slotPath(2)});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "kvtool save: '" + rig.slotPath(2) +
						 "': damaged: the file ends in field 12 (the music name)\n");

	Bytes bag = rig.slotBytes(1);
	// Only the count word changes, to one more than the limit of 20.
	putU16(bag, walkSave(bag).bagCount, 21);
	writeFileBytes(rig.slotPath(3), bag);
	r = runProcess({KVTOOL_BINARY, "save", rig.slotPath(3)});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_EQ(r.err, "kvtool save: '" + rig.slotPath(3) + "': damaged: 21 bag objects, more than 20\n");

	r = runProcess({KVTOOL_BINARY, "save", rig.slotPath(9)});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_EQ(r.err, "kvtool save: '" + rig.slotPath(9) + "': no such file\n");

	// A missing argument is a usage error with status 2, distinct from status 1 for a bad file.
	r = runProcess({KVTOOL_BINARY, "save"});
	EXPECT_EQ(r.exitCode, 2);
	EXPECT_NE(r.err.find("Usage: kvtool save FILE\n"), std::string::npos) << r.err;
}

} // namespace
