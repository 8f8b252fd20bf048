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
	BagScene scene(demo, kGuardScript, kBagX, kBagY);
	SystemStub_Headless stub;
	Game g(&stub, scene.dir.path().c_str(), ".", "MUSIC");
	std::vector<std::string> problems;
	Canvas shownBeforeBag;
	const auto compare = [&](int present, const Canvas &expected) {
		const ::testing::AssertionResult r =
			sameScreen(stub, expected.rgb(scene.room),
					   std::string(demo ? "demo" : "full") + "-overlays-present" + std::to_string(present));
		if (!r) {
			problems.push_back(r.message());
		}
	};
	const auto compareScene = [&](int present) {
		stub.at(present, [&, present](SystemStub_Headless &) {
			compare(present, scene.sceneView(viewOf(g, scene.objects, kSceneFrameShown)));
		});
	};
	const auto compareBag = [&](int present) {
		stub.at(present, [&, present](SystemStub_Headless &) {
			compare(present, scene.bagOver(shownBeforeBag, viewOf(g, scene.objects, kBagPassShown)));
		});
	};
	passTitles(stub);
	// Item A selected with a count of 3 and state 2, item B carried.
	stub.at(4, [&g](SystemStub_Headless &) {
		g._varsTable[kVarItemA] = 1;
		g._varsTable[kVarItemB] = 2;
		g._varsTable[kVarItemACount] = 3;
		g._varsTable[kVarItemAState] = 2;
	});
	compareScene(4); // nothing over the scene yet
	tapKey(stub, 5, [](InputState &in, bool down) { in.ctrlPressed = down; });
	compareScene(6);
	compareScene(7);
	stub.at(8, [&](SystemStub_Headless &) {
		shownBeforeBag = scene.sceneView(viewOf(g, scene.objects, kSceneFrameShown));
	});
	tapKey(stub, 8, tabKey); // the bag's passes present 9 to 17
	for (int p : {9, 11, 13, 15}) {
		tapKey(stub, p, direction(p == 15 ? kDirectionDown : kDirectionRight));
	}
	for (int p : {9, 10, 14, 16, 17}) {
		compareBag(p);
	}
	tapKey(stub, 17, tabKey);
	stub.at(17, [&](SystemStub_Headless &) {
		if (g._currentBagAction != 3 || g._currentBagObject != 0 || g._varsTable[kVarItemB] != 1) {
			problems.push_back("the bag did not select the key and item B");
		}
	});
	compareScene(18); // the key in its frame, item B on the life bar
	tapKey(stub, 18, [](InputState &in, bool down) { in.spacePressed = down; });
	compareScene(19); // game over
	tapKey(stub, 19, tabKey);
	compareScene(20); // no bag
	stub.at(20, [](SystemStub_Headless &s) { s._quitRequested = true; });
	testing::internal::CaptureStderr();
	g.mainLoop();
	const std::string err = testing::internal::GetCapturedStderr();

	EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems.front() << "\n"
								  << err;
	EXPECT_EQ(stub._presentCount, 20);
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
