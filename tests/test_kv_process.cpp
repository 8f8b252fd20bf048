// kv as a process: the usage text to the byte, the exit statuses, the
// missing-scene message, and no sanitizer report on the way out.

#include "run_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

const char *const kUsage = "Kavelto\n"
                           "Usage: kv [OPTIONS]...\n"
                           "  --datapath=PATH   Path to data files (default 'DATA')\n"
                           "  --savepath=PATH   Path to save files (default '.')\n"
                           "  --musicpath=PATH  Path to music files (default 'MUSIC')\n";

const std::vector<std::string> kDummySdl = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

bool sanitizerSpoke(const ProcessResult &r) {
	return r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error") != std::string::npos;
}

TEST(KvProcess, BadCommandLinesPrintTheUsage) {
	for (const char *arg : {"--bogus", "-", "--", "--datapath", "x"}) {
		const ProcessResult r = runProcess({KV_BINARY, arg}, kDummySdl);
		EXPECT_EQ(r.exitCode, 0) << arg;
		EXPECT_EQ(r.out, kUsage) << arg;
		EXPECT_EQ(r.err, "") << arg;
	}
	const ProcessResult later = runProcess({KV_BINARY, "--datapath=/nonexistent", "--what"}, kDummySdl);
	EXPECT_EQ(later.exitCode, 0);
	EXPECT_EQ(later.out, kUsage);
}

TEST(KvProcess, MissingStartupSceneEndsWithFailure) {
	const ProcessResult r = runProcess({KV_BINARY, "--datapath=/nonexistent"}, kDummySdl);
	EXPECT_NE(r.exitCode, 0);
	EXPECT_EQ(r.signal, 0);
	EXPECT_EQ(r.err, "ERROR: Unable to find startup scene file!\n");
	EXPECT_EQ(r.out, "");
	EXPECT_LT(r.elapsedMs, 1000);
}

TEST(KvProcess, DefaultDataPathIsDATA) {
	TempDir dir;
	dir.write("DATA/SCN/-01.SCN", "");
	// Run from a folder whose DATA/ holds a startup scene: kv finds it
	// without options, gets past the message and fails on the empty scene.
	const ProcessResult r = runProcess({"/bin/sh", "-c", std::string("cd '") + dir.path() + "' && exec " + KV_BINARY},
	                                   kDummySdl, 10000);
	EXPECT_EQ(r.err.find("Unable to find startup scene file"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("'_sceneObjectsCount != 0'"), std::string::npos) << r.err;
	EXPECT_NE(r.exitCode, 0);
	EXPECT_FALSE(sanitizerSpoke(r)) << r.err;
}

TEST(KvProcess, EmptySceneStopsAtTheFatalCheckCleanly) {
	TempDir dir;
	dir.write("game/scn/_01.scn", "");
	const ProcessResult r = runProcess({KV_BINARY, "--datapath=" + dir.path() + "/game"}, kDummySdl, 10000);
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_EQ(r.signal, 0);
	EXPECT_NE(r.err.find("Assertion failed: '_sceneObjectsCount != 0' in switchScene"), std::string::npos) << r.err;
	EXPECT_FALSE(sanitizerSpoke(r)) << r.err;
}

} // namespace
