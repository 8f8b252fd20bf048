// The bag through Game::mainLoop: the scene's Bag section grants a key and
// a coin; the player opens the bag with Tab, walks the selection with the
// arrow keys to the coin, clicks action button 1 and closes the bag with
// Return; the guard's script, which asks for action 1 and the coin, then
// takes the exit that ends the game. The bag's pictures over the frozen
// scene are compared with ones composed apart from the engine.

#include "test_bag_world.h"

#include <gtest/gtest.h>

namespace {

const char *const kGuardScript = "statement\n"
								 "\tcop_isCurrentBagAction 1\n"
								 "\tcop_isCurrentBagObject \"coin\"\n" // names are compared ignoring case
								 "do\n"
								 "\toop_switchSceneClearBoxes 1\n"
								 "end\n";

TEST(BagMainLoop, ASelectedObjectAndActionLeadAScriptToItsExit) {
	const BagScene scene(false, kGuardScript, 585, 23);
	BagSceneRun run(scene, "bag-mainloop");
	Game &g = *run.g;
	run.check(
		6,
		[&g]() {
			return g._bagObjectsCount == 2 && strcmp(g._bagObjectsTable[1].name, "COIN") == 0 &&
				   g._currentBagObject == 0;
		},
		[]() { return std::string("the Bag section did not grant the key and the coin"); });
	run.rememberSceneView(6);
	tapKey(run.stub, 6, tabKey); // the bag presents 7 to 23
	// Right to 1, 2, the row (key), the coin, no further; Left to the key, Right to the coin.
	const char keys[] = "RRRRRLR";
	static const int kAction[] = {1, 2, 3, 3, 3, 3, 3}, kObject[] = {0, 0, 0, 1, 1, 0, 1};
	for (int k = 0; keys[k]; ++k) {
		const int p = 7 + 2 * k;
		tapKey(run.stub, p, direction(keys[k] == 'L' ? kDirectionLeft : kDirectionRight));
		run.check(
			p + 1,
			[&g, k]() { return g._currentBagAction == kAction[k] && g._currentBagObject == kObject[k]; },
			[&g]() {
				return "action " + std::to_string(g._currentBagAction) + ", object " +
					   std::to_string(g._currentBagObject);
			});
	}
	// Action button 1 lies at x 163 .. 204, y 15 .. 54 of the panel.
	tapKey(run.stub, 21, leftClick(panelX(scene.files) + 170, panelY(scene.files) + 30));
	for (int p : {7, 14, 20, 22}) {
		run.compareBag(p);
	}
	tapKey(run.stub, 23, [](InputState &in, bool down) { in.returnPressed = down; });
	run.stub.at(60, [](SystemStub_Headless &s) { s._quitRequested = true; }); // if the exit is not taken
	EXPECT_TRUE(run.run());
	EXPECT_EQ(g._currentBagAction, 1);
	EXPECT_EQ(g._currentBagObject, 1);
	// The frame after the bag closed chose the exit: it was not presented,
	// and the switch to the end scene ended the loop.
	EXPECT_EQ(run.stub._presentCount, 23);
	EXPECT_FALSE(run.stub._quitRequested);
	EXPECT_STREQ(g._nextSceneScn, "PIC4.SCN");
}

} // namespace
