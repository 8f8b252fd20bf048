// The message of a fatal check names the condition the way every other
// message does ("_sceneObjectsCount < NUM_SCENE_OBJECTS"), also where the
// code tests it through a reference to the game, and the function that
// tested it, then the file being read.

#include "game_rig.h"
#include "mov.h"
#include "picture.h"
#include "quote_regex.h"
#include "spr.h"
#include "wgp.h"

#include "game/game.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class FatalCheckTextDeathTest : public ::testing::Test, protected GameRig {
protected:
	void SetUp() override {
		dir.add("..\\wgp\\back.wgp", makeWgpBitmap(makePicture(16, 8, kPictureScene)));
		dir.add("..\\spr\\three.spr", makeSpr({{makeSolidSprFrame(1, 1, 1), makeSolidSprFrame(1, 1, 2),
												makeSolidSprFrame(1, 1, 3)}}));
		MovWriter sounds("..\\spr\\three.spr", "..\\wgp\\back.wgp");
		sounds.sounds(std::vector<std::string>(NUM_SOUND_BUFFERS + 1, "s.wav"));
		dir.add("..\\mov\\sounds", sounds.bytes());
		MovWriter objects("..\\spr\\three.spr", "..\\wgp\\back.wgp");
		for (int i = 0; i <= NUM_SCENE_OBJECTS; ++i) {
			objects.object({"o" + std::to_string(i), {}});
		}
		dir.add("..\\mov\\objects", objects.bytes());
		dir.addStartupScene();
		start().allocateBuffers();
	}

	void loadSprite() {
		SceneAnimation a = {};
		g->loadSPR("..\\spr\\three.spr", &a);
	}
};

TEST_F(FatalCheckTextDeathTest, TableLimitsOfTheLoadersNameTheirMembersPlainly) {
	struct Case {
		const char *condition;
		const char *function;
		const char *file; // below the data directory
		std::function<void()> run;
	};
	const Case cases[] = {
		{"_sceneObjectsCount < NUM_SCENE_OBJECTS", "readObject", "mov/objects",
		 [&] { g->loadMOV("..\\mov\\objects"); }},
		{"_soundBuffersCount < NUM_SOUND_BUFFERS", "readSounds", "mov/sounds",
		 [&] { g->loadMOV("..\\mov\\sounds"); }},
		{"_sceneObjectMotionsCount < NUM_SCENE_MOTIONS", "readMotion", "spr/three.spr",
		 [&] {
			 g->_sceneObjectMotionsCount = NUM_SCENE_MOTIONS;
			 loadSprite();
		 }},
		{"_sceneObjectFramesCount + num <= NUM_SCENE_OBJECT_FRAMES", "readMotion", "spr/three.spr",
		 [&] {
			 g->_sceneObjectFramesCount = NUM_SCENE_OBJECT_FRAMES - 2;
			 loadSprite();
		 }},
	};
	for (const Case &c : cases) {
		const std::string line = std::string("Assertion failed: '") + c.condition + "' in " + c.function +
								 "\nwhile reading '" + dir.path() + "/" + c.file + "'\n";
		EXPECT_EXIT(c.run(), testing::ExitedWithCode(EXIT_FAILURE), quoteRegex(line)) << c.condition;
	}
}

} // namespace
