// The saved-game file byte for byte: the file name of a slot, a whole file
// against bytes written here from the layout (every member of the object,
// box and status records by name, names as they lie in memory, -1 as FF FF,
// the name lengths), the bag block (empty, and two pictures of 1000 and 24
// bytes), and the same hand-made bytes read back by the two passes.

#include "quote_regex.h"
#include "saveload/save_file.h"
#include "test_save_fixture.h"

#include <unistd.h>

namespace {

// Checks the save format in both directions: a game filled through its members must save to the
// hand-written bytes, and those bytes must load into an equal game. fillHandMadeState and
// handMadeFile describe the same state separately and share only startVar and currentVar, so a
// value changed in one must be changed in the other. The remaining tests cover slot names, the bag
// block on its own through SaveWriter and SaveReader, and the states that abort a save.
TEST(SaveLayout, SlotFileNames) {
	char name[64];
	ASSERT_TRUE(makeSaveFileName(".", 7, name, sizeof(name)));
	EXPECT_STREQ(name, "./kavelto.007");
	ASSERT_TRUE(makeSaveFileName(".", 123, name, sizeof(name)));
	EXPECT_STREQ(name, "./kavelto.123");
	// The full name needs 17 + 12 characters and a NUL, 30 bytes against the 20 given.
	EXPECT_FALSE(makeSaveFileName("/a/long/save/path", 1, name, 20)); // would be cut

	// The default save path is the working folder.
	SaveRig rig;
	fillSaveState(*rig.g, 1);
	rig.g->_savePath = ".";
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	ASSERT_EQ(chdir(rig.savePath.c_str()), 0);
	// The result is kept until the old folder is restored, because the working folder belongs to
	// the whole process and later tests would inherit it.
	const std::string err = SaveRig::save(*rig.g, 7);
	ASSERT_EQ(chdir(cwd), 0);
	EXPECT_EQ(err, "");
	EXPECT_FALSE(rig.slotBytes(7).empty());
}

// One object with each of its 23 words set by name to 1001 ... 1023, in the
// order of the file, but for the two states: -1 and 2, an object that
// neither runs, moves nor restarts, so that no motion or frame of a scene
// must be loaded for it.
void fillObject(SceneObject &o) {
	o.xInit = 1001, o.yInit = 1002, o.x = 1003, o.y = 1004, o.xPrev = 1005, o.yPrev = 1006;
	o.zInit = 1007, o.zPrev = 1008, o.z = 1009, o.frameNum = 1010, o.frameNumPrev = 1011;
	o.flipInit = 1012, o.flip = 1013, o.flipPrev = 1014, o.motionInit = 1015, o.motionFirst = 1016;
	o.motionNum1 = 1017, o.motionNum2 = 1018, o.frameInit = 1019, o.mode = 1020, o.modeRndMul = 1021;
	o.statePrev = kObjectLeaving, o.state = kObjectStill;
	// Bytes after the NUL are stored as they lie in memory.
	memset(o.name, 'x', sizeof(o.name));
	strcpy(o.name, "DOOR");
	strcpy(o.className, "CLS");
	for (int v = 0; v < 10; ++v) {
		o.varsTable[v] = int16_t(-2001 - v);
	}
}

// Runs from -900 to 1263, while currentVar runs from 31000 down to 26983. The ranges never meet,
// so a mix-up of the two tables shows at every index.
int16_t startVar(int i) {
	return int16_t(i * 7 - 900);
}
int16_t currentVar(int i) {
	return int16_t(31000 - i * 13);
}

// Expects a newly made game: entries not set here must still be zero, as handMadeFile writes them.
void fillHandMadeState(Game &g) {
	for (int i = 0; i < NUM_VARS; ++i) {
		g._varsTableSceneStart[i] = startVar(i);
		g._varsTable[i] = currentVar(i);
	}
	strcpy(g._currentSceneScn, "ROOM.SCN"); // 8 characters
	g._sceneObjectsCount = 1;
	fillObject(g._sceneObjectsTable[0]);
	g._boxesCountTable[0] = 2;
	g._boxesCountTable[19] = 10;
	// With ten boxes to a group, this is record 1 of the file's flat list and the next one is
	// record 19 * 10 + 9 = 199, the last.
	g._boxesTable[0][1] = Box{-5, 600, 7, 470, kBoxEnabled, 3001, 3002, 3003};
	g._boxesTable[19][9] = Box{11, 12, 13, 14, kBoxRedraw, 15, 16, 17};
	g._sceneObjectStatusTable[0] = SceneObjectStatus{4001, 4002, 4003, 4004, 4005, 4006};
	g._sceneObjectStatusTable[199] = SceneObjectStatus{-1, -2, -3, -4, -5, -6};
	g._bagPosX = 585;
	g._bagPosY = -23;
	g._currentBagObject = -1;
	g._currentBagAction = 2;
	strcpy(g._currentMusic, "ABCDEFGH.MID"); // 12 characters
}

Bytes handMadeFile() {
	ByteWriter w;
	w.u16(310);
	for (int i = 0; i < 310; ++i) {
		w.i16(startVar(i));
	}
	w.u16(9).text("ROOM.SCN").u8(0);
	w.u16(1);
	for (int v = 1001; v <= 1021; ++v) {
		w.u16(uint16_t(v));
	}
	w.u8(0xFF).u8(0xFF).u16(2); // the states
	w.text("DOOR").u8(0).text(std::string(15, 'x'));
	w.text("CLS").zeros(17);
	for (int v = 0; v < 10; ++v) {
		w.i16(int16_t(-2001 - v));
	}
	w.u16(20).u16(2);
	for (int i = 1; i < 19; ++i) {
		w.u16(0);
	}
	w.u16(10);
	w.u16(200);
	for (int i = 0; i < 200; ++i) {
		if (i == 1) {
			w.i16(-5).u16(600).u16(7).u16(470).u8(1).u16(3001).u16(3002).u16(3003);
		} else if (i == 199) {
			w.u16(11).u16(12).u16(13).u16(14).u8(2).u16(15).u16(16).u16(17);
		} else {
			w.zeros(15);
		}
	}
	w.u16(310);
	for (int i = 0; i < 310; ++i) {
		w.i16(currentVar(i));
	}
	w.u16(200);
	w.u16(4001).u16(4002).u16(4003).u16(4004).u16(4005).u16(4006);
	w.zeros(198 * 12);
	w.i16(-1).i16(-2).i16(-3).i16(-4).i16(-5).i16(-6);
	w.u16(585).i16(-23).u8(0xFF).u8(0xFF); // the selected bag object -1
	w.u8(0).u8(0).u8(0).u8(0);             // an empty bag
	w.u16(2);
	w.u32(0).u32(0);
	w.u16(12).text("ABCDEFGH.MID");
	return w.take();
}

TEST(SaveLayout, AWholeFileIsTheLayoutByteForByte) {
	SaveRig rig;
	fillHandMadeState(*rig.g);
	EXPECT_EQ(SaveRig::save(*rig.g, 1), "");
	const Bytes expected = handMadeFile();
	const Bytes file = rig.slotBytes(1);
	// Equal sizes are required first, since the loop indexes both files by one length.
	ASSERT_EQ(file.size(), expected.size());
	for (size_t i = 0; i < file.size(); ++i) {
		ASSERT_EQ(file[i], expected[i]) << "byte " << i;
	}
}

TEST(SaveLayout, HandMadeBytesReadBackIntoTheTables) {
	SaveRig rig;
	writeFileBytes(rig.slotPath(4), handMadeFile());
	Game &g = *rig.g;
	// The first pass must replace this with startVar(5), which is 35 - 900 = -865.
	g._varsTable[5] = 77;
	// The first pass: the scene-start variables and the scene's name.
	EXPECT_EQ(SaveRig::load(g, 4, true), "");
	EXPECT_TRUE(g._switchScene);
	EXPECT_STREQ(g._nextSceneScn, "ROOM.SCN");
	for (int i = 0; i < NUM_VARS; ++i) {
		ASSERT_EQ(g._varsTable[i], startVar(i)) << i;
	}
	EXPECT_EQ(g._sceneObjectsCount, 0);

	// Stands in for the scene switch: the second pass applies the save only if the current scene
	// is the saved one.
	strcpy(g._currentSceneScn, "ROOM.SCN");
	EXPECT_EQ(SaveRig::load(g, 4, false), "");
	const std::unique_ptr<Game> made = rig.GameRig::newGame(); // as made, not reset
	Game &expected = *made;
	fillHandMadeState(expected);
	EXPECT_EQ(g._sceneObjectsCount, 1);
	// Comparing raw memory also covers the 'x' bytes after the NUL, which a string comparison
	// would miss.
	EXPECT_EQ(memcmp(&g._sceneObjectsTable[0], &expected._sceneObjectsTable[0], sizeof(SceneObject)), 0);
	EXPECT_EQ(memcmp(g._boxesCountTable, expected._boxesCountTable, sizeof(g._boxesCountTable)), 0);
	for (int i = 0; i < NUM_BOXES; ++i) {
		for (int j = 0; j < kBoxesPerGroup; ++j) {
			const Box &a = g._boxesTable[i][j], &b = expected._boxesTable[i][j];
			// Members are compared one by one so that any padding inside Box cannot affect the
			// result.
			ASSERT_TRUE(a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2 && a.state == b.state &&
						a.z == b.z && a.startColor == b.startColor && a.endColor == b.endColor)
				<< i << " " << j;
		}
	}
	EXPECT_EQ(memcmp(g._varsTable, expected._varsTable, sizeof(g._varsTable)), 0);
	EXPECT_EQ(memcmp(g._sceneObjectStatusTable, expected._sceneObjectStatusTable,
					 sizeof(g._sceneObjectStatusTable)),
			  0);
	EXPECT_EQ(g._bagPosX, 585);
	EXPECT_EQ(g._bagPosY, -23);
	EXPECT_EQ(g._currentBagObject, -1);
	EXPECT_EQ(g._bagObjectsCount, 0);
	EXPECT_EQ(g._currentBagAction, 2);
	EXPECT_EQ(g._musicTrack, 0);
	EXPECT_STREQ(g._currentMusic, "ABCDEFGH.MID");
}

// Two pictures of 1000 and 24 bytes (the first with padding after its
// pixels, which is kept).
TEST(SaveLayout, TheBagBlock) {
	SaveRig rig;
	Game &g = *rig.g;
	// The padding comes to 1000 - 4 - 992 = 4 bytes.
	addBagPicture(g, "LONGROPE", 31, 32, 1000 - 4 - 31 * 32, 3);
	addBagPicture(g, "KEY", 4, 5, 0, 9);
	ASSERT_EQ(g._bagObjectsTable[0].dataSize, 1000u);
	ASSERT_EQ(g._bagObjectsTable[1].dataSize, 24u);

	SaveWriter none;
	save_bagObjects(none, g._bagObjectsTable, 0);
	EXPECT_EQ(Bytes(none.data(), none.data() + none.size()), (Bytes{0, 0, 0, 0}));

	SaveWriter two;
	save_bagObjects(two, g._bagObjectsTable, 2);
	ByteWriter expected;
	expected.u16(1024).bytes(g._bagObjectsTable[0].data, 1000).bytes(g._bagObjectsTable[1].data, 24);
	// Each entry is the picture's offset in the data and a 20-byte name, so KEY starts at 1000.
	expected.u16(2).u16(0).text("LONGROPE").zeros(12).u16(1000).text("KEY").zeros(17);
	const Bytes written(two.data(), two.data() + two.size());
	EXPECT_EQ(written, expected.data());

	BagObject table[NUM_BAG_OBJECTS] = {};
	int count = -1;
	SaveReader r(written.data(), uint32_t(written.size()));
	ASSERT_TRUE(load_bagObjects(r, table, count)) << r.why();
	EXPECT_EQ(r.left(), 0u);
	ASSERT_EQ(count, 2);
	EXPECT_STREQ(table[0].name, "LONGROPE");
	EXPECT_STREQ(table[1].name, "KEY");
	// No size is stored per picture: the first is the next offset less its own, 1000 - 0, and the
	// last is the total less its offset, 1024 - 1000.
	ASSERT_EQ(table[0].dataSize, 1000u);
	ASSERT_EQ(table[1].dataSize, 24u);
	EXPECT_EQ(memcmp(table[0].data, g._bagObjectsTable[0].data, 1000), 0);
	EXPECT_EQ(memcmp(table[1].data, g._bagObjectsTable[1].data, 24), 0);
	// This table belongs to no Game, so the test releases the loaded pictures itself.
	free(table[0].data);
	free(table[1].data);

	SaveReader empty(none.data(), none.size());
	EXPECT_TRUE(load_bagObjects(empty, table, count));
	EXPECT_EQ(count, 0);
}

TEST(SaveLayout, ABagAtItsLimitStopsTheSave) {
	SaveRig rig;
	Game &g = *rig.g;
	// The padding is 527, making this picture 40531 bytes; with the 25004 of B the total is
	// exactly 65535.
	addBagPicture(g, "A", 200, 200, 65535 - 4 - 40000 - 25000 - 4, 1);
	addBagPicture(g, "B", 100, 250, 0, 2);
	ASSERT_EQ(g._bagObjectsTable[0].dataSize + g._bagObjectsTable[1].dataSize, 0xFFFFu);
	// The death test runs in a child process, so this game can still be changed and saved below.
	EXPECT_DEATH(g.saveState(1), "totalSize < 0xFFFF");
	g._bagObjectsTable[0].dataSize -= 1;
	EXPECT_EQ(SaveRig::save(g, 1), "");
	EXPECT_EQ(u16At(rig.slotBytes(1), walkSave(rig.slotBytes(1)).bagTotal), 0xFFFE);
}

TEST(SaveLayout, ABackslashInTheSceneNameStopsTheSave) {
	SaveRig rig;
	strcpy(rig.g->_currentSceneScn, "..\\ROOM.SCN");
	// The assertion prints its own source text, in which the backslash is doubled, hence four
	// here; quoteRegex makes the parentheses match literally.
	EXPECT_DEATH(rig.g->saveState(1), quoteRegex("strchr(_currentSceneScn, '\\\\') == 0"));
	EXPECT_TRUE(rig.slotBytes(1).empty());
}

} // namespace
