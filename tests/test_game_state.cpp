// The Game's state: start-up scene and demo detection, resetGameState,
// clearSceneData, the checked accessors, the bag lookup and the random
// generator.

#include "game/game.h"
#include "game_fixture.h"
#include "game_rig.h"

#include <gtest/gtest.h>

namespace {

// Drives a Game through start-up, reset, partial clearing and checked lookups, then compares its
// tables and counters directly with expected values. SetUp runs before each fixture test and puts
// an empty start scene in place, so that start() has one to find. The tests then fill the game
// through the addTest helpers, call one Game method and check both what went and what stayed. The
// random generator is tested on its own, without a game.
class GameStateTest : public testing::Test, protected GameRig {
protected:
	void SetUp() override { useEmptyStartScene(); }
};

TEST_F(GameStateTest, FindsTheStartupScene) {
	struct {
		std::vector<const char *> files;
		const char *startup;
		bool demo;
	} cases[] = {
		{{"SCN/-01.SCN"}, "-01.SCN", false},
		{{"scn/_01.scn"}, "_01.SCN", false},
		{{"SCN/-01.SCN", "SCN/_01.SCN"}, "-01.SCN", false},
		{{"SCN/_01.SCN", "SCN/-00.SCN"}, "_01.SCN", true},
	};
	for (const auto &c : cases) {
		// Each case needs its own rig and data folder, otherwise the files of one case would still
		// be found in the next.
		GameRig rig;
		for (const char *f : c.files) {
			rig.dir.write(std::string("DATA/") + f, "");
		}
		rig.useDataFolder("DATA");
		Game &g = rig.start();
		ASSERT_NE(g._startupScene, nullptr);
		EXPECT_STREQ(g._startupScene, c.startup);
		EXPECT_EQ(g._isDemo, c.demo);
	}
}

TEST_F(GameStateTest, MissingStartupSceneIsReported) {
	GameRig empty;
	// The capture must begin before start(), because the search for the scene happens there.
	testing::internal::CaptureStderr();
	Game &g = empty.start();
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Unable to find startup scene file!\n");
	EXPECT_EQ(g._startupScene, nullptr);
	// With no start scene the pointer is null, and the reset has to leave an empty next scene
	// name.
	g.resetGameState();
	EXPECT_STREQ(g._nextSceneScn, "");
}

TEST_F(GameStateTest, ResetGameStateRestoresTheStart) {
	Game &g = start();
	addTestAnimation(g, "a", 2, 2, 3, 1);
	addTestBagObject(g, "key");
	g._boxesCountTable[12] = 3;
	g._varsTable[5] = g._varsTableSceneStart[5] = 9;
	g._keysPressed[13] = 1;
	// Set to false so that the later check for true can only pass if the reset wrote it.
	g._switchScene = false;
	g._gameOver = g._lifeBarDisplayed = g._startDialogue = true;
	g._currentBagObject = 2;
	g._bagPosX = 1;
	g._mixerSoundId = g._mixerMusicId = 17;
	strcpy(g._currentMusic, "..\\midi\\caves.mid");
	strcpy(g._currentSceneScn, "X.SCN");
	g._sceneNumber = 4;
	g._sceneObjectStatusTable[199].x = 5;
	g.resetGameState();
	EXPECT_EQ(g._animationsCount + g._sceneObjectsCount + g._sceneObjectMotionsCount, 0);
	EXPECT_EQ(g._sceneObjectFramesCount + g._soundBuffersCount + g._bagObjectsCount, 0);
	EXPECT_EQ(g._bagObjectsTable[0].data, nullptr);
	EXPECT_EQ(g._sceneObjectFramesTable[0].data, nullptr);
	EXPECT_EQ(g._animationsTable[0].scriptData, nullptr);
	EXPECT_EQ(g._boxesCountTable[12], 0);
	EXPECT_EQ(g._varsTable[5], 0);
	EXPECT_EQ(g._varsTableSceneStart[5], 0);
	EXPECT_EQ(g._keysPressed[13], 0);
	EXPECT_TRUE(g._switchScene);
	EXPECT_FALSE(g._gameOver || g._lifeBarDisplayed || g._startDialogue || g._loadState);
	EXPECT_EQ(g._currentBagObject, -1);
	EXPECT_EQ(g._bagPosX, 585);
	EXPECT_EQ(g._bagPosY, 23);
	EXPECT_EQ(g._mixerSoundId, -1);
	EXPECT_EQ(g._mixerMusicId, -1);
	EXPECT_STREQ(g._currentMusic, "");
	EXPECT_STREQ(g._currentSceneScn, "");
	EXPECT_STREQ(g._nextSceneScn, "-01.SCN");
	EXPECT_EQ(g._sceneNumber, 0);
	EXPECT_EQ(g._loadDataState, 0);
	EXPECT_EQ(g._sceneObjectStatusTable[199].x, 0);
}

// The argument is the index of the last animation to keep. Animation a brings 2 objects, 2 motions
// of 3 frames and 1 sound, so its frames are 0 to 5 and those of b start at 6.
TEST_F(GameStateTest, ClearSceneDataKeepsTheFirstAnimations) {
	Game &g = start();
	addTestAnimation(g, "a", 2, 2, 3, 1);
	addTestAnimation(g, "b", 3, 1, 4, 2);
	g._boxesCountTable[0] = 4;
	g._boxesCountTable[9] = 2;
	g._boxesCountTable[10] = 5;
	g._sceneConditionsCount = 3;
	uint8_t *keptFrame = g._sceneObjectFramesTable[5].data;
	g.clearSceneData(0);
	EXPECT_EQ(g._animationsCount, 1);
	EXPECT_EQ(g._sceneObjectsCount, 2);
	EXPECT_EQ(g._sceneObjectMotionsCount, 2);
	EXPECT_EQ(g._sceneObjectFramesCount, 6);
	EXPECT_EQ(g._soundBuffersCount, 1);
	EXPECT_EQ(g._sceneConditionsCount, 0);
	EXPECT_EQ(g._loadDataState, 2);
	EXPECT_EQ(g._sceneObjectFramesTable[5].data, keptFrame);
	EXPECT_EQ(g._sceneObjectFramesTable[6].data, nullptr);
	EXPECT_EQ(g._animationsTable[1].scriptData, nullptr);
	EXPECT_NE(g._animationsTable[0].scriptData, nullptr);
	// Objects 0 and 1 belong to a; b had 2 to 4, and the slots after them were unused.
	for (int i = 2; i < NUM_SCENE_OBJECTS; ++i) {
		EXPECT_EQ(g._sceneObjectsTable[i].state, 0) << i;
		EXPECT_EQ(g._sceneObjectsTable[i].varsTable[0], 0) << i;
	}
	EXPECT_EQ(g._sceneObjectsTable[1].varsTable[0], 7);
	EXPECT_EQ(g._boxesCountTable[0] + g._boxesCountTable[9], 0);
	// Only the box counts below 10 are cleared here; entry 10 outlives the scene.
	EXPECT_EQ(g._boxesCountTable[10], 5);
}

// An argument of -1 keeps no animation. Bag objects survive this, whereas resetGameState drops
// them too.
TEST_F(GameStateTest, ClearSceneDataAllKeepsTheBag) {
	Game &g = start();
	addTestAnimation(g, "a", 2, 2, 3, 1);
	addTestBagObject(g, "key");
	g.clearSceneData(-1);
	EXPECT_EQ(g._animationsCount + g._sceneObjectsCount + g._sceneObjectMotionsCount, 0);
	EXPECT_EQ(g._sceneObjectFramesCount + g._soundBuffersCount + g._loadDataState, 0);
	for (int i = 0; i < 6; ++i) {
		EXPECT_EQ(g._sceneObjectFramesTable[i].data, nullptr);
	}
	EXPECT_EQ(g._animationsTable[0].scriptData, nullptr);
	EXPECT_EQ(g._bagObjectsCount, 1);
	EXPECT_NE(g._bagObjectsTable[0].data, nullptr);
}

// The kept animation owns no motions, so the cut falls at motion 0 and frame 0, and b's first
// frame must go.
TEST_F(GameStateTest, ClearSceneDataOfAnAnimationWithoutMotions) {
	Game &g = start();
	addTestAnimation(g, "empty", 1, 0, 0, 0);
	addTestAnimation(g, "b", 1, 1, 2, 0);
	g.clearSceneData(0);
	EXPECT_EQ(g._sceneObjectMotionsCount, 0);
	EXPECT_EQ(g._sceneObjectFramesCount, 0);
	EXPECT_EQ(g._sceneObjectFramesTable[0].data, nullptr);
}

TEST_F(GameStateTest, FindBagObjectByNameIgnoresCase) {
	Game &g = start();
	addTestBagObject(g, "Rope");
	addTestBagObject(g, "key");
	addTestBagObject(g, "KEY");
	EXPECT_EQ(g.findBagObjectByName("ROPE"), 0);
	// Both "key" at 1 and "KEY" at 2 match, and the lower index is returned.
	EXPECT_EQ(g.findBagObjectByName("Key"), 1);
	EXPECT_EQ(g.findBagObjectByName("lamp"), -1);
}

TEST(RandomGenerator, SequenceFromSeedOne) {
	RandomGenerator rnd;
	rnd.setSeed(1);
	EXPECT_EQ(rnd.getNumber(), 20022);
	EXPECT_EQ(rnd.getNumber(), 9519);
	EXPECT_EQ(rnd.getNumber(), 1212);
}

TEST(RandomGenerator, OnlyTheLow16BitsOfTheStateMatter) {
	RandomGenerator a, b;
	// The states are written directly, differing only in their upper halves; both share 0xABCD
	// below.
	a._state = 0x1234ABCD;
	b._state = 0x9876ABCD;
	for (int i = 0; i < 100; ++i) {
		const int n = a.getNumber();
		ASSERT_EQ(n, b.getNumber());
		ASSERT_GE(n, 0);
		ASSERT_LE(n, 32767);
	}
}

// GoogleTest runs suites whose names end in DeathTest before the others, hence the separate name
// for the same fixture.
class GameStateDeathTest : public GameStateTest {};

TEST_F(GameStateDeathTest, AccessorsCheckTheirIndices) {
	Game &g = start();
	addTestAnimation(g, "a", 2, 1, 3, 0);
	EXPECT_EQ(g.derefSceneObject(1), &g._sceneObjectsTable[1]);
	EXPECT_EQ(g.derefBox(19, 9), &g._boxesTable[19][9]);
	EXPECT_EQ(g.derefSceneObjectFrame(2), &g._sceneObjectFramesTable[2]);
	EXPECT_EQ(g.derefSceneObjectStatus(199), &g._sceneObjectStatusTable[199]);
	// EXPECT_DEATH runs the call in a child process, so this game stays usable for the next line.
	// The pattern is matched against the assertion's own text, so rewording a condition in an
	// accessor breaks the test.
	EXPECT_DEATH(g.derefSceneObject(2), "i >= 0 && i < _sceneObjectsCount");
	EXPECT_DEATH(g.derefSceneObject(-1), "i >= 0 && i < _sceneObjectsCount");
	EXPECT_DEATH(g.derefBox(20, 0), "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10");
	EXPECT_DEATH(g.derefBox(0, 10), "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10");
	EXPECT_DEATH(g.derefSceneObjectFrame(3), "i >= 0 && i < _sceneObjectFramesCount");
	EXPECT_DEATH(g.derefSceneObjectStatus(200), "i >= 0 && i < NUM_SCENE_OBJECT_STATUS");
}

} // namespace
