// kv as a process: the usage text to the byte, the exit statuses, the
// missing-scene message, the end without a usable display, a quit during a
// movie of long frames, and no sanitizer report on the way out.

#include "avi.h"
#include "data_dir.h"
#include "picture.h"
#include "run_process.h"
#include "temp_dir.h"
#include "wgp.h"

#include "shell/options.h"

#include <gtest/gtest.h>

namespace {

// The usage text has one home, the program's own constant: these tests
// prove that the process prints exactly it, on the right stream, after the
// right message.
const std::string kUsage = kUsageText;

// SDL's dummy drivers, and a home of the tests' own: a kv that saves never
// writes into the real one.
const std::vector<std::string> &dummySdl() {
	static const TempDir home("kv-home");
	static const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
												 "HOME=" + home.path(),
												 "XDG_DATA_HOME=" + home.path() + "/data"};
	return env;
}

bool sanitizerSpoke(const ProcessResult &r) {
	return r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error") != std::string::npos;
}

// A command line kv cannot use is a failure, told on the error output; what
// was asked for (--help, --version) goes to the standard output.
TEST(KvProcess, BadCommandLinesPrintTheUsageAndFail) {
	for (const char *arg : {"--bogus", "-", "--", "--datapath", "x", "--help=x", "-h"}) {
		const ProcessResult r = runProcess({KV_BINARY, arg}, dummySdl());
		EXPECT_EQ(r.exitCode, 2) << arg;
		EXPECT_EQ(r.err, kUsage) << arg;
		EXPECT_EQ(r.out, "") << arg;
	}
	const ProcessResult later = runProcess({KV_BINARY, "--datapath=/nonexistent", "--what"}, dummySdl());
	EXPECT_EQ(later.exitCode, 2);
	EXPECT_EQ(later.err, kUsage);
	// A scale out of range also says what is wrong with it.
	for (const char *value : {"0", "9", "x"}) {
		const ProcessResult r = runProcess({KV_BINARY, std::string("--scale=") + value}, dummySdl());
		EXPECT_EQ(r.exitCode, 2) << value;
		EXPECT_EQ(r.out, "") << value;
		EXPECT_EQ(r.err, std::string("ERROR: Invalid scale '") + value +
							 "', expected a whole number from 1 to 8!\n" + kUsage)
			<< value;
	}
}

TEST(KvProcess, HelpAndVersionPrintOnTheStandardOutput) {
	// Whatever else the line holds, nothing is played: no data path is looked at.
	const ProcessResult help = runProcess({KV_BINARY, "--datapath=/nonexistent", "--help"}, dummySdl());
	EXPECT_EQ(help.exitCode, 0);
	EXPECT_EQ(help.out, kUsage);
	EXPECT_EQ(help.err, "");
	const ProcessResult version = runProcess({KV_BINARY, "--version"}, dummySdl());
	EXPECT_EQ(version.exitCode, 0);
	EXPECT_EQ(version.err, "");
	EXPECT_EQ(version.out,
			  std::string("kv ") + KV_VERSION_TEXT +
				  "\nLicense GPLv2+: GNU GPL version 2 or later <https://gnu.org/licenses/gpl.html>\n");
}

TEST(KvProcess, MissingStartupSceneEndsWithFailure) {
	const ProcessResult r = runProcess({KV_BINARY, "--datapath=/nonexistent"}, dummySdl());
	EXPECT_NE(r.exitCode, 0);
	EXPECT_EQ(r.signal, 0);
	EXPECT_EQ(r.err, "ERROR: Unable to find startup scene file!\n"
					 "kv looked for SCN/-01.SCN in the data path '/nonexistent': run kv from the folder "
					 "holding DATA, give --datapath=DIR, or play the sample with `make run`\n");
	EXPECT_EQ(r.out, "");
	// A relative path says from where it was taken.
	const ProcessResult relative = runProcess(
		{"/bin/sh", "-c", std::string("cd / && exec ") + KV_BINARY + " --datapath=nowhere"}, dummySdl());
	EXPECT_NE(relative.err.find("in the data path 'nowhere' (in /): run kv"), std::string::npos)
		<< relative.err;
	EXPECT_LT(r.elapsedMs, 1000);
}

TEST(KvProcess, DefaultDataPathIsDATA) {
	TempDir dir;
	dir.write("DATA/SCN/-01.SCN", "");
	// Run from a folder whose DATA/ holds a startup scene: kv finds it
	// without options, gets past the message and fails on the empty scene.
	const ProcessResult r = runProcess(
		{"/bin/sh", "-c", std::string("cd '") + dir.path() + "' && exec " + KV_BINARY}, dummySdl(), 10000);
	EXPECT_EQ(r.err.find("Unable to find startup scene file"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("'_sceneObjectsCount != 0'"), std::string::npos) << r.err;
	EXPECT_NE(r.exitCode, 0);
	EXPECT_FALSE(sanitizerSpoke(r)) << r.err;
}

TEST(KvProcess, EmptySceneStopsAtTheFatalCheckCleanly) {
	TempDir dir;
	dir.write("game/scn/_01.scn", "");
	const ProcessResult r = runProcess({KV_BINARY, "--datapath=" + dir.path() + "/game"}, dummySdl(), 10000);
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_EQ(r.signal, 0);
	EXPECT_NE(r.err.find("Assertion failed: '_sceneObjectsCount != 0' in switchScene"), std::string::npos)
		<< r.err;
	EXPECT_FALSE(sanitizerSpoke(r)) << r.err;
}

// Title pictures that wait for a Return nobody can press without a window:
// kv must end at once, saying why, with a failure status.
TEST(KvProcess, NoUsableDisplayEndsAtOnceWithFailure) {
	DataDir dir;
	dir.addStartupScene();
	dir.add("..\\wgp\\title.bmp", makeWgpBitmap(makePicture(640, 480, kPictureScene, 1)));
	const struct {
		const char *name;
		std::vector<std::string> env;
	} cases[] = {
		{"a driver SDL does not have", {"SDL_VIDEODRIVER=no-such-driver", "SDL_AUDIODRIVER=dummy"}},
		{"X11 without a display", {"SDL_VIDEODRIVER=x11", "DISPLAY=", "SDL_AUDIODRIVER=dummy"}},
	};
	for (const auto &c : cases) {
		const ProcessResult r = runProcess({KV_BINARY, "--datapath=" + dir.path()}, c.env, 10000);
		EXPECT_EQ(r.exitCode, 1) << c.name;
		EXPECT_EQ(r.signal, 0) << c.name;
		EXPECT_LT(r.elapsedMs, 1000) << c.name;
		EXPECT_EQ(r.err, "ERROR: SystemStub_SDL::init() Unable to allocate _screen buffer!\n") << c.name;
	}
}

// An opening movie of 4-second frames: SIGTERM, which SDL turns into a quit
// request, ends kv within a poll instead of after the frame.
TEST(KvProcess, QuitDuringALongMovieFrameEndsAtOnce) {
	TempDir dir;
	dir.write("DATA/SCN/-01.SCN", "");
	std::vector<AviFrame> frames(3);
	for (AviFrame &f : frames) {
		f.audio.push_back(Bytes(2940, 0x80));
		f.video.push_back(makeCinepakFrame({CinepakStrip(), CinepakStrip()}));
	}
	AviLayout layout;
	layout.usPerFrame = 4000000;
	dir.write("DATA/DATA/LOGO.AVI", makeAvi(layout, frames));
	// The shell starts kv, waits until kv has the movie open and a little
	// more, then measures how long kv takes to end once it has the signal.
	const std::string script = std::string("\"$0\" --datapath='") + dir.path() +
							   "/DATA' & pid=$!; "
							   "for i in $(seq 200); do ls -l /proc/$pid/fd 2>/dev/null | grep -q LOGO.AVI "
							   "&& break; sleep 0.05; done; "
							   "sleep 0.3; start=$(date +%s%N); kill -TERM $pid; wait $pid; "
							   "echo $? $(( ($(date +%s%N) - start) / 1000000 ))";
	const ProcessResult r = runProcess({"/bin/sh", "-c", script, KV_BINARY}, dummySdl(), 20000);
	int status = -1;
	long endedMs = -1;
	ASSERT_EQ(sscanf(r.out.c_str(), "%d %ld", &status, &endedMs), 2) << r.out << r.err;
	EXPECT_EQ(status, 0) << r.err;
	EXPECT_LT(endedMs, 1000) << "kv slept on through the movie's frame";
	EXPECT_FALSE(sanitizerSpoke(r)) << r.err;
}

} // namespace
