// Dialogues through Game::mainLoop: the hero's script starts one on Space,
// the player answers with keys, and a later statement acts on its result
// (condition 25000): a variable is set and the exit to the garden taken. The
// same when the exit is chosen in the same script pass as the dialogue: the
// switch waits for the dialogue and then goes to the scene it named. And
// kvtool render ends its run on the dialogue screen.

#include "test_dialogue_world.h"

#include "global_files.h"
#include "message_lines.h"
#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"

#include <cstring>

namespace {

const char *const kStartDialogue =
	R"(oop_startDialogue "j1" "..\\dlg\\talk.dlg" "..\\wgp\\left.spr" "..\\wgp\\right.spr")";

// Shall we go? leads to a line the other side says at once, ending with 7.
DialogueText shallWeGo() {
	return DialogueText()
		.entry({"j1", true, "m2", "..\\wav\\go.wav", "Shall we go?"})
		.entry({"j1", false, "3", "..\\wav\\wait.wav", "Not yet."})
		.entry({"m2", false, "7", "..\\wav\\yes.wav", "Then let us go."});
}

void addSpeech(DataDir &dir) {
	dir.add("..\\wav\\go.wav", speechOf(1500, 500));
	dir.add("..\\wav\\wait.wav", speechOf(1500, 600));
	dir.add("..\\wav\\yes.wav", speechOf(1500, 700));
}

struct GameRun : GameRig {
	int dialoguePresents = 0;       // pictures shown while a dialogue was loaded
	std::vector<std::string> exits; // _nextSceneScn while a dialogue was on screen
	int gardenFrames = 0;
	std::vector<std::string> gardenAnimations; // the object files loaded in the garden
	std::string err;

	explicit GameRun(const std::string &heroScript) {
		writeDialogueGame(dir, heroScript, shallWeGo());
		addSpeech(dir);
		start();
		for (int i = 1; i <= 3; ++i) {
			press(i, [](InputState &in, bool on) { in.returnPressed = on; });
		}
		press(6, [](InputState &in, bool on) { in.spacePressed = on; });
	}
	void press(int present, const std::function<void(InputState &, bool)> &key) {
		stub.at(present, [key](SystemStub_Headless &s) { key(s._input, true); });
		stub.at(present + 1, [key](SystemStub_Headless &s) { key(s._input, false); });
	}
	// Mixes 50 ms of sound after every picture, notes the dialogue's, and
	// quits a few frames after the garden was entered (or after 200).
	void watch() {
		stub.at(stub._presentCount + 1, [this](SystemStub_Headless &s) {
			s.pumpAudio(kDialogueAudioFramesPerPoll);
			if (g->_dialogueDataState == kDialogueDataLoaded) {
				++dialoguePresents;
				exits.push_back(g->_switchScene ? g->_nextSceneScn : "");
			}
			gardenFrames = strcmp(g->_currentSceneScn, "GARDEN.SCN") == 0 ? gardenFrames + 1 : 0;
			if (gardenFrames == 1) {
				for (int i = 0; i < g->_animationsCount; ++i) {
					gardenAnimations.push_back(g->_animationsTable[i].name);
				}
			}
			if (gardenFrames == 3 || s._presentCount > 200) {
				s._quitRequested = true;
			}
			watch();
		});
	}
	void run() {
		watch();
		testing::internal::CaptureStderr();
		g->mainLoop();
		err = testing::internal::GetCapturedStderr();
	}
};

// Messages the world gives anyway: it has no global resource files.
std::string otherMessages(const std::string &err) {
	return linesWithout(err, "Unable to open '..\\kavelto.");
}

TEST(DialogueMainLoop, ALaterStatementActsOnTheResult) {
	GameRun run(std::string("statement\n\tcop_isKeyPressed 32\ndo\n\t") + kStartDialogue +
				"\nend\n"
				"statement\n\tcop_testLastDialogue == 7\ndo\n\toop_evalVar 20 = "
				"5\n\toop_switchSceneClearBoxes 1\nend\n"
				"statement\n\tcop_testLastDialogue == 3\ndo\n\toop_evalVar 21 = 5\nend\n");
	// Space is seen by the frame after present 6, which is shown as 7; the
	// dialogue's first picture is 8. Return after its second picture says
	// the first choice.
	run.press(9, [](InputState &in, bool on) { in.returnPressed = on; });
	run.run();
	EXPECT_EQ(otherMessages(run.err), "");
	EXPECT_STREQ(run.g->_currentSceneScn, "GARDEN.SCN");
	EXPECT_EQ(run.g->_varsTable[20], 5);
	EXPECT_EQ(run.g->_varsTable[21], 0);
	EXPECT_EQ(run.g->_dialogueResult, 7);
	EXPECT_FALSE(run.g->_dialogueEnded) << "cleared by the script pass that saw it";
	// Two lines of 1500 samples, 1103 mixed a picture.
	EXPECT_GE(run.dialoguePresents, 2 + 2 + 2);
	EXPECT_LT(run.dialoguePresents, 20);
}

TEST(DialogueMainLoop, AnExitChosenWithTheDialogueIsTakenAfterIt) {
	GameRun run(std::string("statement\n\tcop_isKeyPressed 32\ndo\n\t") + kStartDialogue +
				"\n\toop_switchSceneClearBoxes 1\nend\n");
	run.press(9, [](InputState &in, bool on) { in.returnPressed = on; });
	run.run();
	EXPECT_EQ(otherMessages(run.err), "");
	ASSERT_GT(run.dialoguePresents, 0);
	for (const std::string &exit : run.exits) {
		EXPECT_EQ(exit, "GARDEN.SCN") << "the pending switch keeps its scene during the dialogue";
	}
	EXPECT_STREQ(run.g->_currentSceneScn, "GARDEN.SCN");
	EXPECT_EQ(run.g->_dialogueResult, 7);
	EXPECT_EQ(run.gardenAnimations, std::vector<std::string>{"..\\mov\\garden.mov"});
}

// The pass that asks for the dialogue also sets variable 241: the final
// movie clears every scene's data, scripts and all, before the dialogue runs
// on the names the operator read from a script. The dialogue still plays as
// asked, after the movie, and then the end scene is entered.
TEST(DialogueMainLoop, TheDialogueOfAPassThatEndsTheGameOutlivesTheClear) {
	GameRun run(std::string("statement\n\tcop_isKeyPressed 32\ndo\n\t") + kStartDialogue +
				"\n\toop_evalVar 241 = 1\nend\n");
	run.dir.add(
		"END.SCN",
		textBytes(SceneText().movies({"..\\mov\\garden.mov"}).screen("..\\wgp\\garden.wgp").end().text()));
	run.start(); // a Game that has END.SCN in its index
	run.press(9, [](InputState &in, bool on) { in.returnPressed = on; });
	run.stub.at(60, [](SystemStub_Headless &s) { s._quitRequested = true; });
	run.run();
	EXPECT_EQ(otherMessages(run.err), "");
	EXPECT_GT(run.dialoguePresents, 0);
	EXPECT_EQ(run.g->_dialogueResult, 7);
	EXPECT_EQ(run.g->_varsTable[241], 2);
	EXPECT_STREQ(run.g->_currentSceneScn, "END.SCN");
}

// kvtool render counts the dialogue's pictures as frames: its picture is the
// one the same run shows in this process.
TEST(DialogueMainLoop, KvtoolRenderShowsTheDialogueScreen) {
	REQUIRE_TOOL("convert", "imagemagick");
	DataDir world;
	writeDialogueGame(world,
					  std::string("statement\n\tcop_isKeyPressed 32\ndo\n\t") + kStartDialogue + "\nend\n",
					  shallWeGo());
	addGlobalFiles(world, drawGlobalFiles(false), false);
	TempDir tmp;
	const std::string png = tmp.path() + "/dialogue.png";
	// Three frames of the loop, then the fourth frame's own picture and four
	// pictures of the dialogue that it runs.
	const ProcessResult r = runProcess({KVTOOL_BINARY, "render", world.path(), "--frames", "8", "--keys",
										"return@1,return@2,return@3,space@6", png});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	const std::string raw = tmp.path() + "/dialogue.rgb";
	ASSERT_TRUE(runQuiet("convert '" + png + "' -depth 8 rgb:'" + raw + "'"));
	const std::vector<unsigned char> rendered = readFileBytes(raw);

	GameRig rig(world);
	SystemStub_Headless &stub = rig.stub;
	for (int i : {1, 2, 3, 6}) {
		stub.at(i, [i](SystemStub_Headless &s) {
			(i == 6 ? s._input.spacePressed : s._input.returnPressed) = true;
		});
		stub.at(i + 1, [i](SystemStub_Headless &s) {
			(i == 6 ? s._input.spacePressed : s._input.returnPressed) = false;
		});
	}
	Game &g = rig.start();
	int dialoguePictures = 0;
	std::function<void(SystemStub_Headless &)> count = [&](SystemStub_Headless &s) {
		if (g._dialogueDataState == kDialogueDataLoaded && ++dialoguePictures == 4) {
			s._quitRequested = true;
		}
		s.at(s._presentCount + 1, count);
	};
	stub.at(1, count);
	testing::internal::CaptureStderr();
	g.mainLoop();
	testing::internal::GetCapturedStderr();
	ASSERT_EQ(dialoguePictures, 4);
	std::vector<unsigned char> expected;
	for (uint32_t p : stub.screenPixels()) {
		expected.insert(expected.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
	}
	ASSERT_EQ(rendered.size(), expected.size());
	EXPECT_TRUE(rendered == expected);
	// The frame sprite stands at the left: the picture is the dialogue's.
	const Picture room = makePicture(640, 480, kPictureScene, 5);
	const uint8_t *c = room.palette[DialogueArt().frame.pixels[0]];
	const size_t corner = (size_t(150) * 640 + 13) * 3;
	EXPECT_EQ(std::vector<unsigned char>(rendered.begin() + corner, rendered.begin() + corner + 3),
			  std::vector<unsigned char>(c, c + 3));
}

} // namespace
