// The frame loop and the scene-switch rules, through the headless platform:
// the 50 ms pacing in 10 ms sleeps, fast mode, the names that end the game,
// refuse a saved game, restart the demo or load an object file, the fatal
// check on an empty scene, the FLY rule, and the quit and tear-down paths.

#include "common/util.h"
#include "game/game.h"
#include "game_fixture.h"
#include "game_rig.h"
#include "platform/systemstub_headless.h"

#include <gtest/gtest.h>

namespace {

class MainLoopTest : public testing::Test, protected GameRig {
protected:
	uint16_t savedMask = g_debugMask;

	void SetUp() override { useEmptyStartScene(); }
	void TearDown() override { g_debugMask = savedMask; }

	// A game started up, with one loaded object so that switches succeed.
	std::unique_ptr<Game> startedGame() {
		std::unique_ptr<Game> g = newGame();
		g->startUp();
		addTestAnimation(*g, "obj", 1, 1, 1, 0);
		return g;
	}
};

TEST_F(MainLoopTest, StartUpBringsUpThePlatformAndResources) {
	Game &g = start();
	EXPECT_TRUE(g.startUp());
	EXPECT_EQ(stub._initCount, 1);
	EXPECT_EQ(stub._screen._screenW, 640);
	EXPECT_EQ(stub._screen._screenH, 480);
	EXPECT_NE(g._tempDecodeBuffer, nullptr);
	EXPECT_NE(g._bitmapBuffer0, nullptr);
	EXPECT_NE(g._bitmapBuffer2, nullptr);
	EXPECT_NE(stub._audioCallback, nullptr); // the mixer opened the device
	EXPECT_TRUE(g._switchScene);
	EXPECT_STREQ(g._nextSceneScn, "-01.SCN");
	g.tearDown();
	EXPECT_EQ(stub._shutdownCount, 1);
	EXPECT_EQ(g._tempDecodeBuffer, nullptr);
	EXPECT_EQ(g._bitmapBuffer0, nullptr);
	EXPECT_EQ(stub._audioCallback, nullptr);
}

TEST_F(MainLoopTest, FramesArePacedAt50ms) {
	auto g = startedGame();
	g->_switchScene = false;
	const uint32_t start = stub._timeMs;
	for (int i = 0; i < 100; ++i) {
		ASSERT_TRUE(g->runFrame());
	}
	EXPECT_EQ(stub._timeMs - start, 100u * 50);
	EXPECT_EQ(stub._presentCount, 100);
	EXPECT_EQ(stub._sleepCount, 100 * 5);
	EXPECT_EQ(stub._handleEventsCount, 100 * 5);
}

TEST_F(MainLoopTest, ALateFrameStillSleepsAndPollsOnce) {
	auto g = startedGame();
	g->_switchScene = false;
	g->_lastFrameTimeStamp = stub._timeMs;
	stub._timeMs += 500; // the frame's own work took far longer than 50 ms
	ASSERT_TRUE(g->runFrame());
	EXPECT_EQ(stub._sleepCount, 1);
	EXPECT_EQ(stub._handleEventsCount, 1);
	EXPECT_EQ(g->_lastFrameTimeStamp, stub._timeMs);
}

TEST_F(MainLoopTest, FastModeSkipsTheWait) {
	auto g = startedGame();
	g->_switchScene = false;
	stub._input.fastMode = true;
	const uint32_t start = stub._timeMs;
	for (int i = 0; i < 10; ++i) {
		ASSERT_TRUE(g->runFrame());
	}
	EXPECT_EQ(stub._sleepCount, 10);
	EXPECT_EQ(stub._timeMs - start, 10u * 10);
}

TEST_F(MainLoopTest, ClockWrapDoesNotStallTheWait) {
	auto g = startedGame();
	g->_switchScene = false;
	stub._timeMs = 0xFFFFFFF0u;
	g->_lastFrameTimeStamp = stub._timeMs;
	ASSERT_TRUE(g->runFrame());
	EXPECT_EQ(stub._sleepCount, 5);
}

TEST_F(MainLoopTest, QuitEndsTheLoopBeforeAnyWork) {
	auto g = startedGame();
	stub._quitRequested = true;
	EXPECT_FALSE(g->runFrame());
	EXPECT_EQ(stub._presentCount, 0);
	EXPECT_TRUE(g->_switchScene); // the pending switch was never made
}

TEST_F(MainLoopTest, QuitDuringTheWaitEndsTheNextFrame) {
	auto g = startedGame();
	g->_switchScene = false;
	stub.at(1, [](SystemStub_Headless &s) { s._quitRequested = true; });
	EXPECT_TRUE(g->runFrame());
	EXPECT_FALSE(g->runFrame());
	EXPECT_EQ(stub._presentCount, 1);
}

// The fake clock counts what it was asked to sleep; a cap turns every sleep
// and poll from the one that reaches it on into a quit request, even after
// init cleared the flag, so that a run's game time has a bound.
TEST(HeadlessClock, CountsSleepsAndRequestsQuitAtTheCap) {
	SystemStub_Headless stub;
	stub._sleepCapMs = 100;
	stub.sleepMs(30);
	stub.sleepMs(-5); // a late deadline: no time asked for
	stub.sleepMs(0);
	stub.sleepMs(45);
	EXPECT_EQ(stub._sleptMs, 75u);
	EXPECT_EQ(stub._longestSleepMs, 45);
	EXPECT_FALSE(stub._quitRequested);
	stub.handleEvents();
	EXPECT_FALSE(stub._quitRequested);
	stub.sleepMs(25);
	EXPECT_TRUE(stub.sleepCapReached());
	EXPECT_TRUE(stub._quitRequested);
	stub.init("t", 64, 48);
	EXPECT_FALSE(stub._quitRequested);
	stub.handleEvents();
	EXPECT_TRUE(stub._quitRequested);
	EXPECT_EQ(stub._timeMs, 95u); // the clock itself moves as before
}

TEST_F(MainLoopTest, SleepCapEndsTheLoop) {
	auto g = startedGame();
	g->_switchScene = false;
	stub._sleepCapMs = 1000;
	int frames = 0;
	while (g->runFrame()) {
		ASSERT_LT(++frames, 1000);
	}
	EXPECT_EQ(frames, 20); // 20 frames of 50 ms; the next one sees the request
	EXPECT_EQ(stub._sleptMs, 1000u);
}

TEST_F(MainLoopTest, EndOfGameSceneIsNotLoaded) {
	auto g = startedGame();
	g_debugMask = kDebugInfo | kDebugGame;
	strcpy(g->_nextSceneScn, "PIC4.SCN");
	g->_switchScene = true;
	testing::internal::CaptureStdout();
	EXPECT_FALSE(g->runFrame());
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("switch to scene 'PIC4.SCN'\nEnd of game\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("parseSCN"), std::string::npos);
	EXPECT_STREQ(g->_currentSceneScn, "");
	EXPECT_EQ(stub._presentCount, 0);
}

TEST_F(MainLoopTest, SceneSwitchEntersTheScene) {
	auto g = startedGame();
	g->_loadDataState = 2;
	g->_bitmapBuffer0[40 + 4 * 7 + 2] = 0xAB; // red of palette entry 7
	g->_gameOver = true;
	addTestBagObject(*g, "rope");
	strcpy(g->_nextSceneScn, "NOSUCH.SCN");
	g->_switchScene = true;
	ASSERT_TRUE(g->runFrame());
	EXPECT_STREQ(g->_currentSceneScn, "NOSUCH.SCN");
	EXPECT_FALSE(g->_gameOver);
	EXPECT_EQ(g->_currentBagObject, 0);
	EXPECT_EQ(stub._setPaletteCount, 1);
	EXPECT_EQ(stub._paletteBytes[4 * 7 + 2], 0xAB);
	EXPECT_EQ(stub._presentCount, 1);
	EXPECT_EQ(g->_isFlyScene, 0);
}

TEST_F(MainLoopTest, NoPaletteWithoutSceneData) {
	auto g = startedGame();
	g->_loadDataState = 0;
	strcpy(g->_nextSceneScn, "NOSUCH.SCN");
	g->_switchScene = true;
	ASSERT_TRUE(g->runFrame());
	EXPECT_EQ(stub._setPaletteCount, 0);
	EXPECT_EQ(g->_currentBagObject, -1);
}

TEST_F(MainLoopTest, FlySceneIsMarked) {
	auto g = startedGame();
	for (const char *name : {"FLY2.SCN", "FLYING.SCN", "XFLY.SCN", "fly1.SCN"}) {
		strcpy(g->_nextSceneScn, name);
		ASSERT_TRUE(g->switchScene());
		EXPECT_EQ(g->_isFlyScene, name[0] == 'F' ? 1 : 0) << name;
	}
}

TEST_F(MainLoopTest, SavedGameNameIsRefused) {
	auto g = startedGame();
	strcpy(g->_currentSceneScn, "A1.SCN");
	strcpy(g->_nextSceneScn, "A16.SAV");
	testing::internal::CaptureStderr();
	ASSERT_TRUE(g->switchScene());
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: Ignoring savestate load 'A16.SAV'!\n");
	EXPECT_STREQ(g->_currentSceneScn, "A1.SCN");
}

TEST_F(MainLoopTest, DemoEndRestartsTheDemo) {
	dir.write("DATA/SCN/-00.SCN", "");
	auto g = startedGame();
	ASSERT_TRUE(g->_isDemo);
	g->_varsTable[3] = 5;
	strcpy(g->_nextSceneScn, "A16.SAV");
	g->_switchScene = true;
	const int presents = stub._presentCount;
	EXPECT_TRUE(g->runFrame());
	EXPECT_TRUE(g->_switchScene);
	EXPECT_STREQ(g->_nextSceneScn, "-01.SCN");
	EXPECT_EQ(g->_varsTable[3], 0);
	EXPECT_EQ(g->_sceneObjectsCount, 0);
	EXPECT_EQ(stub._presentCount, presents); // the iteration restarted at once
}

TEST_F(MainLoopTest, OtherNamesAreObjectFiles) {
	auto g = startedGame();
	g_debugMask = kDebugGame;
	for (const char *name : {"EXTRA.MOV", "ROOM.scn", "SLOT.sav"}) {
		strcpy(g->_nextSceneScn, name);
		testing::internal::CaptureStdout();
		ASSERT_TRUE(g->switchScene());
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_NE(out.find(std::string("load mov '") + name + "'"), std::string::npos) << out;
	}
}

TEST_F(MainLoopTest, SwitchRequestedDuringAFrameSkipsPresentAndWait) {
	auto g = startedGame();
	g->_switchScene = false;
	stub._input.ctrlPressed = false;
	// The restart after a game over happens in the input step.
	g->_gameOver = true;
	stub._input.returnPressed = true;
	ASSERT_TRUE(g->runFrame());
	EXPECT_TRUE(g->_switchScene);
	EXPECT_EQ(stub._presentCount, 0);
	EXPECT_EQ(stub._sleepCount, 0);
	EXPECT_FALSE(stub._input.returnPressed);
}

TEST_F(MainLoopTest, DialogueRunsAfterTheFrame) {
	auto g = startedGame();
	g->_switchScene = false;
	g->_startDialogue = true;
	ASSERT_TRUE(g->runFrame());
	EXPECT_FALSE(g->_startDialogue);
}

TEST_F(MainLoopTest, KeysAreClearedAfterASavedGameIsRead) {
	auto g = startedGame();
	g->_loadState = true;
	g->_keysPressed[38] = 1;
	strcpy(g->_nextSceneScn, "NOSUCH.SCN");
	ASSERT_TRUE(g->switchScene());
	EXPECT_FALSE(g->_loadState);
	EXPECT_EQ(g->_keysPressed[38], 0);
}

TEST_F(MainLoopTest, MovieNeedsItsFileUnderTheDataPath) {
	auto g = startedGame();
	g->playMovie("DATA/LOGO.AVI");
	EXPECT_EQ(stub._presentCount, 0); // no file: nothing happens
	dir.write("DATA/DATA/LOGO.AVI", "RIFF");
	g->playMovie("DATA/LOGO.AVI");
	EXPECT_EQ(stub._presentCount, 1); // the screen went black first
	EXPECT_EQ(stub._screen.pixel(320, 240), 0u);
	EXPECT_NE(stub._audioCallback, nullptr); // the mixer has the device back
}

class MainLoopDeathTest : public MainLoopTest {};

TEST_F(MainLoopDeathTest, SceneWithoutObjectsIsFatal) {
	Game &g = start();
	EXPECT_EXIT(g.mainLoop(), testing::ExitedWithCode(EXIT_FAILURE), "_sceneObjectsCount != 0");
}

} // namespace
