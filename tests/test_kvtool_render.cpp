// kvtool render as a process on data whose title pictures wait for Return:
// without the taps they need, whether no --keys was given or the opening
// movies took the taps, it ends within seconds with status 1, a message that
// names the title picture and the taps to add, and no picture; with those
// taps added the same render succeeds.

#include "avi.h"
#include "global_files.h"
#include "run_process.h"
#include "scene_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A movie of a few blank frames, which a tap of Return skips.
Bytes blankMovie() {
	std::vector<AviFrame> frames(3);
	for (AviFrame &f : frames) {
		f.video.push_back(makeCinepakFrame({CinepakStrip(), CinepakStrip()}));
	}
	return makeAvi(AviLayout(), frames);
}

TEST(KvtoolRender, TitlesWithoutTheirTapsEndNamingTheTapsToAdd) {
	const struct {
		const char *what;
		bool movies;
		const char *keys; // null: no --keys
		const char *message;
		const char *keysThatPass;
	} kCases[] = {
		{"no keys", false, nullptr,
		 "waiting for Return at title picture 1: add --keys return@1,return@2,return@3",
		 "return@1,return@2,return@3"},
		{"one tap", false, "return@1",
		 "waiting for Return at title picture 2: add return@2,return@3 to --keys",
		 "return@1,return@2,return@3"},
		{"movies, no keys", true, nullptr,
		 "waiting for Return at title picture 1: add --keys return@3,return@4,return@5",
		 "return@3,return@4,return@5"},
		{"the movies take the taps", true, "return@1,return@2,return@3",
		 "waiting for Return at title picture 2: add return@4,return@5 to --keys",
		 "return@1,return@2,return@3,return@4,return@5"},
	};
	for (const auto &c : kCases) {
		SCOPED_TRACE(c.what);
		SceneWorld world;
		addGlobalFiles(world.dir, drawGlobalFiles(false), false);
		if (c.movies) {
			world.dir.write("DATA/LOGO.AVI", blankMovie());
			world.dir.write("DATA/INTRO.AVI", blankMovie());
		}
		const std::string png = world.dir.path() + "/out.png";
		std::vector<std::string> args = {KVTOOL_BINARY, "render", world.dir.path(), "--frames", "2"};
		if (c.keys) {
			args.insert(args.end(), {"--keys", c.keys});
		}
		args.push_back(png);
		const ProcessResult r = runProcess(args, {}, 20000);
		EXPECT_EQ(r.signal, 0) << "killed: the render waited for good";
		EXPECT_LT(r.elapsedMs, 5000);
		EXPECT_EQ(r.exitCode, 1);
		EXPECT_EQ(r.err, "kvtool render: '" + world.dir.path() + "': " + c.message + "\n");
		EXPECT_FALSE(std::filesystem::exists(png));

		const ProcessResult passed = runProcess(
			{KVTOOL_BINARY, "render", world.dir.path(), "--frames", "2", "--keys", c.keysThatPass, png}, {},
			20000);
		EXPECT_EQ(passed.exitCode, 0) << passed.err;
		EXPECT_TRUE(std::filesystem::exists(png));
	}
}

} // namespace
