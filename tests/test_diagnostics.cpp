// error, warning and debug: their exact line formats, the 1024-byte cut,
// the debug channels, their counts, and the fatal check with the files
// being read.

#include "quote_regex.h"

#include "common/util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the diagnostics by their captured output. Tests of plain messages capture stderr or
// stdout around the calls and compare the whole text. Tests of the fatal check run a helper as a
// death test, in a child process, and match its exit code and stderr. The helpers open and close
// file readings in different orders before failing the same check, so the lines after the
// assertion show which readings were still open. The debug mask is global, so a scope restores it
// after each test that sets it.
struct DebugMaskScope {
	// Initialised before the constructor body runs, so it holds the old mask, not the new one.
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

TEST(Diagnostics, ErrorsAndWarningsAreCounted) {
	// The counts start from whatever earlier tests left, so only the differences are compared.
	const int errors = diagnosticErrorCount(), warnings = diagnosticWarningCount();
	testing::internal::CaptureStderr();
	error("one");
	error("two");
	warning("three");
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(diagnosticErrorCount(), errors + 2);
	EXPECT_EQ(diagnosticWarningCount(), warnings + 1);
}

TEST(Diagnostics, LongTextIsCutToTheBuffer) {
	const std::string longText(5000, 'a');
	testing::internal::CaptureStderr();
	warning("%s", longText.c_str());
	const std::string out = testing::internal::GetCapturedStderr();
	// The cut applies to the formatted text alone: the prefix, the exclamation mark and the
	// newline come on top of it.
	EXPECT_EQ(out, "WARNING: " + std::string(kDiagnosticBufferSize - 1, 'a') + "!\n");
}

TEST(Diagnostics, DebugPrintsOnlyEnabledChannels) {
	DebugMaskScope scope(kDebugInfo);
	testing::internal::CaptureStdout();
	debug(kDebugGame, "Game::clearSceneData(%d)", -1);
	debug(kDebugInfo, "Current game state slot is %d", 5);
	// One enabled bit among those given is enough to print.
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

void failReadingTwoFiles() {
	ReadingFileScope scene("DATA/SCN/A.SCN");
	ReadingFileScope movie("DATA/mov/b.mov");
	checkPositive(0);
}

void failAfterTheOuterReadingEnded() {
	int outer = 0, inner = 0;
	beginReadingFile(&outer, "outer");
	beginReadingFile(&inner, "inner");
	// Ends the outer reading first, an order that nested scopes could not produce; the key's
	// address tells which reading ends.
	endReadingFile(&outer);
	checkPositive(0);
}

void failAfterTheReadingEnded() {
	{ ReadingFileScope done("done"); }
	checkPositive(0);
}

void failReadingTooManyFiles() {
	static const char *const kNames[] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
	static_assert(sizeof(kNames) / sizeof(kNames[0]) == kMaxReadingFiles + 2, "two beyond the limit");
	int keys[kMaxReadingFiles + 2] = {};
	for (int i = 0; i < kMaxReadingFiles + 2; ++i) {
		beginReadingFile(&keys[i], kNames[i]);
	}
	// With a limit of 8, f8 and f9 are beyond it. Ending f9 must remove nothing, and ending f0
	// removes just f0, which leaves f7 down to f1.
	endReadingFile(&keys[kMaxReadingFiles + 1]);
	endReadingFile(&keys[0]);
	checkPositive(0);
}

// Readings nest: the innermost is named first; one that ended is not named,
// whatever the order the readings ended in.
TEST(DiagnosticsDeathTest, FatalCheckNamesTheFilesBeingRead) {
	const std::string check = "Assertion failed: 'n > 0' in checkPositive\n";
	// The closing $ makes the match fail if another file is named after the expected ones.
	EXPECT_EXIT(failReadingTwoFiles(), testing::ExitedWithCode(EXIT_FAILURE),
				quoteRegex(check + "while reading 'DATA/mov/b.mov'\nwhile reading 'DATA/SCN/A.SCN'\n") + "$");
	EXPECT_EXIT(failAfterTheOuterReadingEnded(), testing::ExitedWithCode(EXIT_FAILURE),
				quoteRegex(check + "while reading 'inner'\n") + "$");
	EXPECT_EXIT(failAfterTheReadingEnded(), testing::ExitedWithCode(EXIT_FAILURE), quoteRegex(check) + "$");
}

// Beyond the limit the deeper readings go unnamed, and their end ends none
// of the others.
TEST(DiagnosticsDeathTest, ReadingsBeyondTheLimitAreNotNamed) {
	EXPECT_EXIT(
		failReadingTooManyFiles(), testing::ExitedWithCode(EXIT_FAILURE),
		quoteRegex("in checkPositive\nwhile reading 'f7'\nwhile reading 'f6'\nwhile reading 'f5'\n"
				   "while reading 'f4'\nwhile reading 'f3'\nwhile reading 'f2'\nwhile reading 'f1'\n") +
			"$");
}

TEST(DiagnosticsDeathTest, FatalCheckRunsExitHandlers) {
	// The handler is registered inside the child, so it runs only if the fatal check leaves
	// through exit rather than abort.
	EXPECT_EXIT(
		{
			atexit([] { fputs("exit handler ran\n", stderr); });
			checkPositive(-1);
		},
		testing::ExitedWithCode(EXIT_FAILURE), "n > 0(.|\n)*exit handler ran");
}

} // namespace
