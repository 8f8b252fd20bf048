// error, warning and debug: their exact line formats, the 1024-byte cut,
// the debug channels, and the fatal check.

#include "shell/util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DebugMaskScope {
	uint16_t saved = g_debugMask;
	explicit DebugMaskScope(uint16_t mask) { g_debugMask = mask; }
	~DebugMaskScope() { g_debugMask = saved; }
};

TEST(Diagnostics, ErrorAndWarningLines) {
	testing::internal::CaptureStderr();
	error("Unable to open '%s'", "x.wgp");
	warning("Unhandled op %d in win16_sndPlaySound", 4);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
			  "ERROR: Unable to open 'x.wgp'!\nWARNING: Unhandled op 4 in win16_sndPlaySound!\n");
}

TEST(Diagnostics, LongTextIsCutToTheBuffer) {
	const std::string longText(5000, 'a');
	testing::internal::CaptureStderr();
	warning("%s", longText.c_str());
	const std::string out = testing::internal::GetCapturedStderr();
	EXPECT_EQ(out, "WARNING: " + std::string(kDiagnosticBufferSize - 1, 'a') + "!\n");
}

TEST(Diagnostics, DebugPrintsOnlyEnabledChannels) {
	DebugMaskScope scope(kDebugInfo);
	testing::internal::CaptureStdout();
	debug(kDebugGame, "Game::clearSceneData(%d)", -1);
	debug(kDebugInfo, "Current game state slot is %d", 5);
	debug(kDebugGame | kDebugInfo, "either");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Current game state slot is 5\neither\n");
}

TEST(Diagnostics, DebugLongTextIsCut) {
	DebugMaskScope scope(kDebugMixer);
	const std::string longText(3000, 'z');
	testing::internal::CaptureStdout();
	debug(kDebugMixer, "%s", longText.c_str());
	EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kDiagnosticBufferSize - 1, 'z') + "\n");
}

static void checkPositive(int n) {
	KV_CHECK(n > 0);
}

TEST(DiagnosticsDeathTest, FatalCheckNamesConditionAndFunction) {
	EXPECT_EXIT(checkPositive(0), testing::ExitedWithCode(EXIT_FAILURE), "'n > 0' in checkPositive");
}

TEST(DiagnosticsDeathTest, FatalCheckRunsExitHandlers) {
	EXPECT_EXIT(
		{
			atexit([] { fputs("exit handler ran\n", stderr); });
			checkPositive(-1);
		},
		testing::ExitedWithCode(EXIT_FAILURE), "n > 0(.|\n)*exit handler ran");
}

} // namespace
