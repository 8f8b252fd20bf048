// The two passes of a load on their own: the first changes only the
// variables, the next scene's name and the switch request (and stops the
// music); the second applies what the first read, even when the file has
// changed since, empties the bag slots it does not fill, and keeps the saved
// objects out of a scene other than the saved one.

#include "test_save_fixture.h"

#include "common/util.h"

namespace {

class SavePassesTest : public testing::Test {
protected:
	SaveRig rig;
	uint16_t savedMask = g_debugMask;

	void SetUp() override {
		saveState(2, 1);
		fillSaveState(*rig.g, 7);
		addBagPicture(*rig.g, "FOURTH", 2, 2, 0, 1);
		addBagPicture(*rig.g, "FIFTH", 2, 2, 0, 2);
	}
	void TearDown() override { g_debugMask = savedMask; }

	// Saves a game of state seed into slot.
	void saveState(int seed, int slot) {
		std::unique_ptr<Game> src = rig.newGame();
		fillSaveState(*src, seed);
		ASSERT_EQ(SaveRig::save(*src, slot), "");
	}
	// The snapshot of the running game without the members a first pass
	// may change.
	GameSnapshot outsideFirstPass() const {
		const Game &g = *rig.g;
		GameSnapshot s(g);
		s.leaveOut(g, g._varsTable);
		s.leaveOut(g, g._nextSceneScn);
		s.leaveOut(g, g._switchScene);
		s.leaveOut(g, g._stagedLoad);
		s.leaveOut(g, g._stagedLoadSlot);
		s.leaveOut(g, g._varsBeforeLoad);
		return s;
	}
};

TEST_F(SavePassesTest, TheFirstPassChangesOnlyTheVariablesTheNameAndTheSwitch) {
	Game &g = *rig.g;
	std::unique_ptr<Game> expected = rig.newGame();
	fillSaveState(*expected, 2);
	const GameSnapshot before = outsideFirstPass();
	g_debugMask = kDebugGame;
	testing::internal::CaptureStdout();
	EXPECT_EQ(SaveRig::load(g, 1, true), "");
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, "Game::stopMusic()\n");
	EXPECT_TRUE(outsideFirstPass() == before);
	EXPECT_EQ(memcmp(g._varsTable, expected->_varsTableSceneStart, sizeof(g._varsTable)), 0);
	EXPECT_STREQ(g._nextSceneScn, "ROOM2.SCN");
	EXPECT_TRUE(g._switchScene);
}

TEST_F(SavePassesTest, TheSecondPassAppliesWhatTheFirstPassRead) {
	Game &g = *rig.g;
	EXPECT_EQ(SaveRig::load(g, 1, true), "");
	saveState(5, 1); // another game in the slot now
	g._switchScene = false;
	memcpy(g._currentSceneScn, g._nextSceneScn, sizeof(g._currentSceneScn));
	EXPECT_EQ(SaveRig::load(g, 1, false), "");

	std::unique_ptr<Game> expected = rig.newGame();
	fillSaveState(*expected, 2);
	EXPECT_EQ(memcmp(g._varsTable, expected->_varsTable, sizeof(g._varsTable)), 0);
	EXPECT_EQ(g._bagPosX, expected->_bagPosX);
	EXPECT_EQ(memcmp(g._sceneObjectsTable, expected->_sceneObjectsTable, sizeof(g._sceneObjectsTable)), 0);
	ASSERT_EQ(g._bagObjectsCount, 3);
	for (int i = 0; i < 3; ++i) {
		const BagObject &a = g._bagObjectsTable[i], &b = expected->_bagObjectsTable[i];
		EXPECT_STREQ(a.name, b.name);
		ASSERT_EQ(a.dataSize, b.dataSize);
		EXPECT_EQ(memcmp(a.data, b.data, a.dataSize), 0);
	}
	for (int i = 3; i < NUM_BAG_OBJECTS; ++i) {
		EXPECT_TRUE(g._bagObjectsTable[i].data == nullptr && g._bagObjectsTable[i].dataSize == 0 &&
					g._bagObjectsTable[i].name[0] == 0)
			<< i;
	}
	EXPECT_EQ(g._stagedLoad, nullptr);
}

// Nothing of the second pass is applied, and the variables the first pass
// put in place for the switch are the game's own again.
TEST_F(SavePassesTest, ASwitchThatWentElsewhereKeepsTheSavedObjectsOut) {
	Game &g = *rig.g;
	int16_t ownVars[NUM_VARS];
	memcpy(ownVars, g._varsTable, sizeof(ownVars));
	EXPECT_EQ(SaveRig::load(g, 1, true), "");
	ASSERT_NE(memcmp(g._varsTable, ownVars, sizeof(ownVars)), 0);
	strcpy(g._currentSceneScn, "GARDEN.SCN"); // a script chose an exit in the frame of the load
	memcpy(g._varsTable, ownVars, sizeof(ownVars));
	GameSnapshot before(g);
	before.leaveOut(g, g._stagedLoad);
	memcpy(g._varsTable, g._stagedLoad->varsSceneStart, sizeof(ownVars));
	EXPECT_EQ(SaveRig::load(g, 1, false),
			  "WARNING: Game state of slot 1 is for scene 'ROOM2.SCN', not 'GARDEN.SCN'!\n");
	GameSnapshot after(g);
	after.leaveOut(g, g._stagedLoad);
	EXPECT_TRUE(after == before);
}

} // namespace
