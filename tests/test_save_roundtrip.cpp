// A file kv writes, kv loads: scenes whose descriptions take the odd turns a
// game's data may take (a music line with a number, none, NULL, a name cut
// to its field, a bag section, object and box lines, conditional lines, a
// long scene name) are entered and played a few frames; the game is then
// saved, the file loaded into another Game on the same data, and that one
// saves the same bytes and plays on.

#include "test_save_roundtrip.h"

#include "data_dir.h"
#include "game_rig.h"
#include "mov.h"
#include "picture.h"
#include "scene_text.h"
#include "script_asm.h"
#include "spr.h"
#include "wgp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

Bytes textBytes(const std::string &s) {
	return Bytes(s.begin(), s.end());
}

Bytes walkerFile(const std::string &object = "WALKER") {
	Bytes code;
	std::string why;
	EXPECT_TRUE(
		assembleScript("statement\n\tcop_true\ndo\n\toop_evalObjectX self += 1\n\toop_evalVar 5 += 1\n"
					   "\toop_evalObjectVar 2 self += 3\nend\n",
					   &code, &why))
		<< why;
	MovWriter mov("WALKER.SPR", "..\\wgp\\room.wgp");
	mov.object({object, {movtag::position(100, 200), movtag::depth(10), movtag::mode(1)}}).script(code);
	return mov.bytes();
}

struct OddScene {
	const char *name;
	std::function<void(SceneText &)> lines; // after the object file and the background
	const char *file = "ODD.SCN";
};

class SaveRoundTripTest : public testing::TestWithParam<OddScene> {};

// The world of the odd scenes, the scene of case c entered from the
// startup scene and played four frames.
void enterOddScene(GameRig &rig, const OddScene &c) {
	rig.dir.add("..\\wgp\\room.wgp", makeWgpBitmap(makePicture(640, 480, kPictureScene, 4)));
	rig.dir.add("..\\mov\\WALKER.SPR", makeSpr({{makeSolidSprFrame(10, 20, 3), makeSolidSprFrame(10, 20, 4)},
												{makeSolidSprFrame(8, 8, 5)}}));
	rig.dir.add("..\\mov\\walker.mov", walkerFile());
	rig.dir.add("..\\mov\\runner.mov", walkerFile("RUNNER")); // for an exit to add
	rig.dir.add("..\\bag\\leaf.raw", makeRawSprite(4, 3, std::vector<uint8_t>(12, 9)));
	SceneText scene;
	scene.sceneNumber(4).movies({"..\\mov\\walker.mov"}).screen("..\\wgp\\room.wgp");
	c.lines(scene);
	rig.dir.add(c.file, textBytes(scene.end().text()));
	rig.dir.add("-01.SCN", textBytes(SceneText()
										 .movies({"..\\mov\\walker.mov"})
										 .screen("..\\wgp\\room.wgp")
										 .midi("..\\midi\\jungle1.mid", 0)
										 .end()
										 .text()));
	Game &g = rig.start();
	rig.stub.init("Kavelto", kScreenWidth, kScreenHeight);
	g.allocateBuffers();
	g.loadGlobalResources();
	g._mixer->openAudio();
	g.resetGameState();
	testing::internal::CaptureStderr();
	for (int i = 0; i < 3; ++i) {
		ASSERT_TRUE(g.runFrame());
	}
	strcpy(g._nextSceneScn, c.file);
	g._switchScene = true;
	for (int i = 0; i < 4; ++i) {
		ASSERT_TRUE(g.runFrame());
	}
	testing::internal::GetCapturedStderr();
	ASSERT_STREQ(g._currentSceneScn, c.file);
}

TEST_P(SaveRoundTripTest, TheSaveLoadsIntoTheSameState) {
	const OddScene &c = GetParam();
	GameRig rig;
	enterOddScene(rig, c);
	Game &g = *rig.g;
	SaveRoundTrip roundTrip(rig.dataPath.c_str(), rig.savePath.c_str(), rig.musicPath.c_str());
	EXPECT_TRUE(roundTrip.check(g));
	// The loaded game plays on as the saved one does.
	Game &b = roundTrip.loaded();
	testing::internal::CaptureStderr();
	ASSERT_TRUE(g.runFrame());
	ASSERT_TRUE(b.runFrame());
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(b._sceneObjectsTable[0].x, g._sceneObjectsTable[0].x);
	EXPECT_EQ(b._varsTable[5], g._varsTable[5]);
	EXPECT_EQ(b._musicTrack, g._musicTrack);
	g.tearDown();
}

const std::string kLongMusic = "..\\midi\\" + std::string(50, 'm') + ".mid";

INSTANTIATE_TEST_SUITE_P(
	OddScenes, SaveRoundTripTest,
	testing::Values(
		OddScene{"MusicWithANumber", [](SceneText &s) { s.midi("..\\midi\\caves.mid", 3); }},
		OddScene{"UnknownMusicWithANumber", [](SceneText &s) { s.midi("..\\midi\\nosuch.mid", -7); }},
		OddScene{"MusicNull", [](SceneText &s) { s.midiNull(); }},
		OddScene{"NoMusicLine", [](SceneText &) {}},
		OddScene{"MusicNameCutToItsField", [](SceneText &s) { s.midi(kLongMusic, 0); }},
		OddScene{"BagSection",
				 [](SceneText &s) {
					 s.bag(300, 20, {{"LEAF", "..\\bag\\leaf.raw"}});
				 }},
		OddScene{"ObjectLines",
				 [](SceneText &s) {
					 s.object("WALKER", {"Coord (120,300)", "Depth 20", "Mirror X", "Cel 1 1"});
				 }},
		OddScene{"Boxes",
				 [](SceneText &s) {
					 s.boxes({{1, "Mix", 200, 250, 320, 420, 15, 0, 0}, {20, "Enable", 10, 10, 100, 60}});
				 }},
		OddScene{"ConditionalLines",
				 [](SceneText &s) {
					 s.when({{6, "==", "0"}}).midi("..\\midi\\caves.mid", 2);
					 s.when({{6, "!=", "0"}}).midiNull();
				 }},
		OddScene{"LongSceneName", [](SceneText &s) { s.midi("..\\midi\\caves.mid", 1); },
				 "A-SCENE-WHOSE-NAME-RUNS-ON-AND-ON-FOR-SIXTY-CHARACTERS-OR-SO.SCN"}),
	[](const testing::TestParamInfo<OddScene> &i) { return std::string(i.param.name); });

// An exit that names an object file adds its objects to the scene; a load
// builds the scene from its description alone and could not bring them
// back, so the save refuses, saying why, and writes nothing.
TEST(SaveRoundTrip, ASceneWithAnObjectFileAnExitAddedIsNotSaved) {
	GameRig rig;
	enterOddScene(rig, OddScene{"", [](SceneText &) {}});
	Game &g = *rig.g;
	strcpy(g._nextSceneScn, "..\\mov\\runner.mov");
	g._switchScene = true;
	testing::internal::CaptureStderr();
	ASSERT_TRUE(g.runFrame());
	testing::internal::GetCapturedStderr();
	testing::internal::CaptureStderr();
	g.saveState(5);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
			  "WARNING: Unable to save game state to file '" + rig.savePath +
				  "/kavelto.005': an exit added an object file that scene "
				  "'ODD.SCN' does not load!\n");
	EXPECT_NE(access((rig.savePath + "/kavelto.005").c_str(), F_OK), 0);
	// Entering a scene again makes it one a load can build.
	strcpy(g._nextSceneScn, "ODD.SCN");
	g._switchScene = true;
	testing::internal::CaptureStderr();
	ASSERT_TRUE(g.runFrame());
	testing::internal::GetCapturedStderr();
	SaveRoundTrip roundTrip(rig.dataPath.c_str(), rig.savePath.c_str(), rig.musicPath.c_str());
	EXPECT_TRUE(roundTrip.check(g));
	g.tearDown();
}

} // namespace
