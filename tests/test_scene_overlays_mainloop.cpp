// The overlays of the scene view through Game::mainLoop, for the full and
// the demo data set: Ctrl shows the life bar with the selected item; the bag
// opened with Tab and closed again leaves the current object in its frame
// at the scene's bag position; the guard's script sets variable 0 to 10 on
// Space, which ends the game: the game-over picture (full data set only),
// the life indicator at level 10, and a Tab that no longer opens the bag.
// Chosen pictures are compared with ones composed apart from the engine.

#include "test_bag_world.h"

#include <gtest/gtest.h>

namespace {

const char *const kGuardScript = "statement\n\tcop_isKeyPressed 32\ndo\n\toop_evalVar 0 = 10\nend\n";
const int kBagX = 560, kBagY = 40;

class OverlaysMainLoop : public ::testing::TestWithParam<bool> {};

TEST_P(OverlaysMainLoop, LifeBarCurrentObjectAndGameOver) {
	const bool demo = GetParam();
	const BagScene scene(demo, kGuardScript, kBagX, kBagY);
	BagSceneRun run(scene, demo ? "demo-overlays" : "full-overlays");
	Game &g = *run.g;
	// Item A selected with a count of 3 and state 2, item B carried.
	run.stub.at(4, [&g](SystemStub_Headless &) {
		g._varsTable[kVarItemA] = 1;
		g._varsTable[kVarItemB] = 2;
		g._varsTable[kVarItemACount] = 3;
		g._varsTable[kVarItemAState] = 2;
	});
	run.compareScene(4); // nothing over the scene yet
	tapKey(run.stub, 5, [](InputState &in, bool down) { in.ctrlPressed = down; });
	run.compareScene(6);
	run.compareScene(7);
	run.rememberSceneView(8);
	tapKey(run.stub, 8, tabKey); // the bag's passes present 9 to 17
	for (int p : {9, 11, 13, 15}) {
		tapKey(run.stub, p, direction(p == 15 ? kDirectionDown : kDirectionRight));
	}
	for (int p : {9, 10, 14, 16, 17}) {
		run.compareBag(p);
	}
	tapKey(run.stub, 17, tabKey);
	run.check(
		17,
		[&g]() {
			return g._currentBagAction == 3 && g._currentBagObject == 0 && g._varsTable[kVarItemB] == 1;
		},
		[]() { return std::string("the bag did not select the key and item B"); });
	run.compareScene(18); // the key in its frame, item B on the life bar
	tapKey(run.stub, 18, [](InputState &in, bool down) { in.spacePressed = down; });
	run.compareScene(19); // game over
	tapKey(run.stub, 19, tabKey);
	run.compareScene(20); // no bag
	run.stub.at(20, [](SystemStub_Headless &s) { s._quitRequested = true; });
	EXPECT_TRUE(run.run());
	EXPECT_EQ(run.stub._presentCount, 20);
	EXPECT_TRUE(g._gameOver);
	EXPECT_EQ(g._varsTable[kVarLifeLevel], 10);
	EXPECT_EQ(g._bagPosX, kBagX);
	EXPECT_EQ(g._bagPosY, kBagY);
}

INSTANTIATE_TEST_SUITE_P(DataSets, OverlaysMainLoop, ::testing::Values(false, true),
						 [](const ::testing::TestParamInfo<bool> &info) {
							 return info.param ? "Demo" : "Full";
						 });

} // namespace
