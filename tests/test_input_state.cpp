// The game's key and mouse tables built from the platform's input members,
// and the keys the engine handles itself: life bar, save slots, restart.

#include "game_rig.h"

#include "common/util.h"
#include "game/game.h"

#include <gtest/gtest.h>

namespace {

// Each test sets members of stub._input by hand, calls one of the game's update methods, then
// checks both sides: the game's tables and flags, and the platform members. The second side
// matters because one-shot requests are cleared by the update that serves them, while held keys
// stay set until the platform releases them.
class InputStateTest : public testing::Test, protected GameRig {
protected:
	// Read when the fixture is constructed, before any test body runs. g_debugMask is global, so
	// without the restore in TearDown the mask set by the slot test would leak into later tests.
	uint16_t savedMask = g_debugMask;

	void SetUp() override {
		useEmptyStartScene();
		savePath = dir.path();
		start().resetGameState();
		// Cleared last, after the reset, so that a true value seen later comes from the update
		// under test.
		g->_switchScene = false;
	}
	void TearDown() override { g_debugMask = savedMask; }

	// Scans upwards, so expected lists must be in ascending order. Comparing the whole list also
	// catches a key set by mistake.
	std::vector<int> pressedKeys() {
		std::vector<int> keys;
		for (int k = 0; k < 128; ++k) {
			if (g->_keysPressed[k]) {
				keys.push_back(k);
			}
		}
		return keys;
	}
};

TEST_F(InputStateTest, HeldKeysMapToVirtualKeyCodes) {
	const struct {
		void (*press)(InputState &);
		std::vector<int> keys;
	} cases[] = {
		{[](InputState &in) { in.returnPressed = true; }, {13}},
		{[](InputState &in) { in.shiftPressed = true; }, {16}},
		{[](InputState &in) { in.spacePressed = true; }, {32}},
		{[](InputState &in) { in.directionMask = kDirectionLeft | kDirectionUp; }, {37, 38}},
		{[](InputState &in) { in.directionMask = kDirectionRight | kDirectionDown; }, {39, 40}},
		{[](InputState &in) { in.escapePressed = true; }, {}},
	};
	for (const auto &c : cases) {
		// A fresh state for each case, or the keys of the case before would still be held. The
		// Escape case expects an empty list: that key gets no table entry.
		stub._input = InputState();
		c.press(stub._input);
		g->updateKeysPressedTable();
		EXPECT_EQ(pressedKeys(), c.keys);
	}
	// Held keys count in every frame; released ones drop out.
	stub._input = InputState();
	stub._input.spacePressed = true;
	g->updateKeysPressedTable();
	g->updateKeysPressedTable();
	EXPECT_EQ(pressedKeys(), std::vector<int>{32});
	EXPECT_TRUE(stub._input.spacePressed);
	stub._input.spacePressed = false;
	g->updateKeysPressedTable();
	EXPECT_TRUE(pressedKeys().empty());
}

TEST_F(InputStateTest, CtrlTogglesTheLifeBarOnce) {
	stub._input.ctrlPressed = true;
	g->updateKeysPressedTable();
	EXPECT_TRUE(g->_lifeBarDisplayed);
	EXPECT_FALSE(stub._input.ctrlPressed);
	// The first update cleared ctrlPressed, so this one finds no request and must leave the bar
	// on.
	g->updateKeysPressedTable();
	EXPECT_TRUE(g->_lifeBarDisplayed);
	stub._input.ctrlPressed = true;
	g->updateKeysPressedTable();
	EXPECT_FALSE(g->_lifeBarDisplayed);
}

TEST_F(InputStateTest, TabIsConsumed) {
	stub._input.tabPressed = true;
	g->updateKeysPressedTable();
	EXPECT_FALSE(stub._input.tabPressed);
}

TEST_F(InputStateTest, SlotStepsStayWithin1To999) {
	g_debugMask = kDebugInfo;
	const struct {
		int from, step, to;
		const char *printed;
	} cases[] = {
		{1, +1, 2, "Current game state slot is 2\n"},
		{5, -1, 4, "Current game state slot is 4\n"},
		{999, +1, 999, ""},
		{1, -1, 1, ""},
		{998, +1, 999, "Current game state slot is 999\n"},
	};
	// At the limits, as with 999 and +1, the slot stays and nothing is printed, but the step must
	// still be reset to 0.
	for (const auto &c : cases) {
		g->_stateSlot = c.from;
		stub._input.slotStep = c.step;
		testing::internal::CaptureStdout();
		g->updateKeysPressedTable();
		EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
		EXPECT_EQ(g->_stateSlot, c.to);
		EXPECT_EQ(stub._input.slotStep, 0);
	}
}

TEST_F(InputStateTest, ReturnRestartsOnlyAfterGameOver) {
	// A marker in the game state: it reads 0 again once the restart has reset the variables.
	g->_varsTable[7] = 3;
	stub._input.returnPressed = true;
	g->updateKeysPressedTable();
	EXPECT_EQ(g->_keysPressed[13], 1);
	EXPECT_TRUE(stub._input.returnPressed);
	EXPECT_FALSE(g->_switchScene);

	// Return is still set from the first update, which left it alone. With the game over, the same
	// key is used up and starts the restart.
	g->_gameOver = true;
	g->updateKeysPressedTable();
	EXPECT_FALSE(stub._input.returnPressed);
	EXPECT_TRUE(g->_switchScene);
	EXPECT_FALSE(g->_gameOver);
	EXPECT_EQ(g->_varsTable[7], 0);
	EXPECT_STREQ(g->_nextSceneScn, "-01.SCN");
}

TEST_F(InputStateTest, SaveAndLoadRequestsAreConsumed) {
	stub._input.saveRequested = stub._input.loadRequested = true;
	// Captured only to keep the messages out of the test output; their text is not checked.
	testing::internal::CaptureStderr();
	g->updateKeysPressedTable();
	testing::internal::GetCapturedStderr();
	EXPECT_FALSE(stub._input.saveRequested);
	EXPECT_FALSE(stub._input.loadRequested);
	EXPECT_FALSE(g->_loadState); // nothing was switched to
}

TEST_F(InputStateTest, AClickCountsInOneFrame) {
	stub._input.mouseLeftPressed = true;
	g->updateMouseButtonsMask();
	EXPECT_EQ(g->_mouseButtonsMask, 1);
	g->updateMouseButtonsMask(); // still held: no new click
	EXPECT_EQ(g->_mouseButtonsMask, 0);
	// Left is bit 1 and right is bit 2, so both together give 3. The next update sees only the
	// right button set again and gives 2.
	stub._input.mouseLeftPressed = stub._input.mouseRightPressed = true;
	g->updateMouseButtonsMask();
	EXPECT_EQ(g->_mouseButtonsMask, 3);
	stub._input.mouseRightPressed = true;
	g->updateMouseButtonsMask();
	EXPECT_EQ(g->_mouseButtonsMask, 2);
}

} // namespace
