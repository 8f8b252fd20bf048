// kvtool render as a process on data whose title pictures wait for Return:
// without the taps they need, whether no --keys was given or the opening
// movies took the taps, it ends within seconds with status 1, a message that
// names the title picture and the taps to add, and no picture; with those
// taps added the same render succeeds. Every picture a run shows, those of
// a dialogue and of the bag among them, is the picture of exactly one count
// of frames.

#include "test_dialogue_world.h"

#include "avi.h"
#include "global_files.h"
#include "oracle_tools.h"
#include "run_process.h"
#include "scene_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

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

// The hero steps right every pass, so that no two passes show the same
// picture; Space starts a dialogue, which Escape leaves at its choices.
const char *const kSteppingHero = R"(statement
	cop_true
do
	oop_evalObjectX self += 4
end
statement
	cop_isKeyPressed 32
do
	oop_startDialogue "j1" "..\\dlg\\talk.dlg" "..\\wgp\\left.spr" "..\\wgp\\right.spr"
end
)";

// Titles, then Space after the fourth scene picture, Escape in the
// dialogue, Tab to open the bag and Tab again to close it.
const char *const kTalkAndBagKeys = "return@1,return@2,return@3,space@7,escape@11,tab@15,tab@19";
const int kTitlePresents = 3;

// The pictures the game shows after its title pictures, in this process.
std::vector<std::vector<uint32_t>> picturesShown(const DataDir &world, int count) {
	GameRig rig(world);
	SystemStub_Headless &stub = rig.stub;
	std::string bad;
	std::vector<std::vector<uint32_t>> shown;
	std::function<void(SystemStub_Headless &)> keep = [&](SystemStub_Headless &s) {
		if (s._presentCount > kTitlePresents) {
			shown.push_back(s.screenPixels());
		}
		if (int(shown.size()) == count) {
			s._quitRequested = true;
		}
		s.at(s._presentCount + 1, keep);
	};
	const struct {
		int at;
		bool InputState::*key;
	} kTaps[] = {{1, &InputState::returnPressed},  {2, &InputState::returnPressed},
				 {3, &InputState::returnPressed},  {7, &InputState::spacePressed},
				 {11, &InputState::escapePressed}, {15, &InputState::tabPressed},
				 {19, &InputState::tabPressed}};
	for (const auto &t : kTaps) {
		stub.at(t.at, [t](SystemStub_Headless &s) { s._input.*t.key = true; });
		stub.at(t.at + 1, [t](SystemStub_Headless &s) { s._input.*t.key = false; });
	}
	stub.at(1, keep);
	Game &g = rig.start();
	testing::internal::CaptureStderr();
	g.mainLoop();
	testing::internal::GetCapturedStderr();
	return shown;
}

TEST(KvtoolRender, EveryPictureAfterADialogueAndTheBagIsOneCountOfFrames) {
	REQUIRE_TOOL("convert", "imagemagick");
	DataDir world;
	writeDialogueGame(world, kSteppingHero,
					  DialogueText()
						  .entry({"j1", true, "3", "..\\wav\\go.wav", "Shall we go?"})
						  .entry({"j1", false, "4", "..\\wav\\wait.wav", "Not yet."}));
	addGlobalFiles(world, drawGlobalFiles(false), false);
	const int kPictures = 26;
	const std::vector<std::vector<uint32_t>> shown = picturesShown(world, kPictures);
	ASSERT_EQ(int(shown.size()), kPictures);

	// kvtool render --frames N for every N, four at a time.
	TempDir tmp;
	std::vector<std::vector<unsigned char>> rendered(kPictures);
	std::vector<std::string> errors(kPictures);
	for (int first = 0; first < kPictures; first += 4) {
		std::vector<std::thread> renders;
		for (int i = first; i < first + 4 && i < kPictures; ++i) {
			renders.emplace_back([&, i] {
				const std::string name = tmp.path() + "/frames" + std::to_string(i + 1);
				const ProcessResult r =
					runProcess({KVTOOL_BINARY, "render", world.path(), "--frames", std::to_string(i + 1),
								"--keys", kTalkAndBagKeys, name + ".png"});
				errors[i] = r.err;
				if (r.exitCode == 0 &&
					runQuiet("convert '" + name + ".png' -depth 8 rgb:'" + name + ".rgb'")) {
					rendered[i] = readFileBytes(name + ".rgb");
				}
			});
		}
		for (std::thread &t : renders) {
			t.join();
		}
	}
	// Each count shows the picture of its place in the run: the passes after
	// the dialogue and after the bag are all there, none twice.
	const auto rgb = [](const std::vector<uint32_t> &px) {
		std::vector<unsigned char> out;
		for (uint32_t c : px) {
			out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
		}
		return out;
	};
	for (int i = 0; i < kPictures; ++i) {
		ASSERT_FALSE(rendered[i].empty()) << "no picture for --frames " << i + 1 << ": " << errors[i];
		if (rendered[i] == rgb(shown[i])) {
			continue;
		}
		int instead = 0;
		while (instead < kPictures && rendered[i] != rgb(shown[instead])) {
			++instead;
		}
		ADD_FAILURE() << "--frames " << i + 1 << " shows "
					  << (instead < kPictures ? "picture " + std::to_string(instead + 1) : "no picture")
					  << " of the run";
	}
}

} // namespace
