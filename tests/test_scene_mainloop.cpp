// The main loop on a kit-made data directory through the headless platform:
// the title pictures are dismissed by a scripted Return, the startup scene is
// parsed with its background and both object files, the background's palette
// is set on entry, and quitting tears everything down.

#include "test_parse_scn_fixture.h"

#include <cstring>

namespace {

class SceneMainLoopTest : public SceneFixture {};

TEST_F(SceneMainLoopTest, TheStartupSceneIsEnteredWithItsPalette) {
	addStartupWorld();
	Game &g = GameRig::start(); // the main loop allocates the buffers
	const auto pressReturn = [](SystemStub_Headless &s) { s._input.returnPressed = true; };
	for (int i = 1; i <= 3; ++i) {
		stub.at(i, pressReturn);
	}
	// What the scene left, taken in the first frame after the switch.
	std::vector<std::string> animations, objects;
	std::string wgp, exit;
	int palettesBefore = -1;
	stub.at(3, [&](SystemStub_Headless &) { palettesBefore = stub._setPaletteCount; });
	stub.at(4, [&](SystemStub_Headless &s) {
		animations = animationNames();
		for (int i = 0; i < g._sceneObjectsCount; ++i) {
			objects.push_back(g._sceneObjectsTable[i].name);
		}
		wgp = g._currentSceneWgp;
		exit = g._sceneConditionsCount ? g._nextScenesTable[0].name : "";
		s._quitRequested = true;
	});
	testing::internal::CaptureStderr();
	g.mainLoop();
	const std::string err = testing::internal::GetCapturedStderr();

	EXPECT_EQ(stub._initCount, 1);
	EXPECT_GE(stub._presentCount, 4) << err;
	EXPECT_EQ(animations, (std::vector<std::string>{"..\\mov\\door.mov", "..\\mov\\cat.mov"})) << err;
	EXPECT_EQ(objects, (std::vector<std::string>{"DOOR", "CAT", "KITTEN"}));
	EXPECT_EQ(wgp, "..\\wgp\\hall.wgp");
	EXPECT_EQ(exit, "B02.SCN");
	EXPECT_STREQ(g._currentSceneScn, "-01.SCN");

	// The last palette set is the hall's, set once on entering the scene.
	EXPECT_EQ(stub._setPaletteCount, palettesBefore + 1);
	const Picture hall = makePicture(640, 480, kPictureFlat, kHallSeed);
	for (int i = 0; i < 256; ++i) {
		ASSERT_EQ(stub._paletteBytes[4 * i + 0], hall.palette[i][2]) << i;
		ASSERT_EQ(stub._paletteBytes[4 * i + 1], hall.palette[i][1]) << i;
		ASSERT_EQ(stub._paletteBytes[4 * i + 2], hall.palette[i][0]) << i;
	}

	// Torn down: scene data dropped, buffers freed, platform shut down.
	EXPECT_EQ(g._animationsCount, 0);
	EXPECT_EQ(g._sceneObjectsCount, 0);
	EXPECT_EQ(g._bitmapBuffer0, nullptr);
	EXPECT_EQ(g._tempDecodeBuffer, nullptr);
	EXPECT_EQ(stub._shutdownCount, 1);
	EXPECT_EQ(stub._audioCallback, nullptr);
}

} // namespace
