// Object files made with the kit, loaded into the scene tables.

#include "bytes.h"
#include "data_dir.h"
#include "game_rig.h"
#include "mov.h"
#include "picture.h"
#include "quote_regex.h"
#include "spr.h"
#include "wgp.h"

#include "game/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace movtag;

namespace {

// Runs the loaders with a temporary working directory, where the script
// dumps land, and goes back afterwards.
class MovTest : public ::testing::Test, protected GameRig {
protected:
	DataDir work;
	std::string oldCwd;

	void SetUp() override {
		// Saved before the chdir, because TearDown runs even when the ASSERT below fails and needs
		// a folder to return to.
		oldCwd = std::filesystem::current_path().string();
		ASSERT_EQ(chdir(work.path().c_str()), 0);
		dir.add("..\\wgp\\back.wgp", makeWgpBitmap(makePicture(16, 8, kPictureScene)));
		// Two motions, of two frames and of one: three frames in all, so a sprite file loaded
		// after this one starts at motion 2 and frame 3.
		dir.add("..\\mov\\door.spr", makeSpr({{makeSolidSprFrame(2, 2, 1), makeSolidSprFrame(2, 2, 2)},
											  {makeSolidSprFrame(3, 3, 3)}}));
		dir.add("..\\mov\\two.spr", makeSpr({{makeSolidSprFrame(1, 1, 1)}}));
	}
	void TearDown() override { EXPECT_EQ(chdir(oldCwd.c_str()), 0); }

	Game &start() {
		dir.addStartupScene();
		GameRig::start().allocateBuffers();
		return *g;
	}
};

// Sections 1, 2, 3, 3, 5, 4, then bytes that must not be read.
Bytes doorMov() {
	MovWriter w("DOOR.SPR", "..\\wgp\\back.wgp", 80);
	w.sounds({"..\\wav\\creak.wav", "..\\wav\\slam.wav"});
	// Each box is group, state, x1, y1, x2, y2. Groups count from 1, so group 3 lands in
	// _boxesTable[2].
	w.boxes({{3, 1, 10, 20, 30, 40}, {3, 2, -1, -2, 300, 400}, {1, 0, 5, 6, 7, 8}});
	// The frame and motion tags count from 1 and are stored less one: frame(3) gives frameInit 2
	// and motion(1) gives motionInit 0, while flip(2) stays 2.
	w.object({"door",
			  {className("doors"), mode(2, 7), position(100, -20), depth(3), flip(2), frame(3), motion(1),
			   variable(0, -9), variable(9, 99)}});
	w.object({"knob", {mode(1), position(5, 6)}});
	w.motionNumOffset(-4);
	w.script({1, 2, 3, 4, 5});
	w.raw({9, 9, 9, 9}); // after the script: never read
	return w.bytes();
}

TEST_F(MovTest, LoadsEverySectionAndTag) {
	dir.add("..\\mov\\door.mov", doorMov());
	std::filesystem::create_directory("dumps");
	start();
	// With one entry already counted here and one in box group 3, the file's two sounds and its
	// two boxes of that group must go to indices 1 and 2, behind the earlier ones.
	g->_soundBuffersCount = 1; // a sound of an earlier animation
	g->_boxesCountTable[2] = 1;
	g->loadMOV("..\\mov\\door.mov");
	ASSERT_EQ(g->_animationsCount, 1);
	const SceneAnimation &a = g->_animationsTable[0];
	EXPECT_STREQ(a.name, "..\\mov\\door.mov");
	EXPECT_EQ(a.firstObjectIndex, 0);
	EXPECT_EQ(a.objectsCount, 2);
	EXPECT_EQ(a.firstSoundBufferIndex, 1);
	EXPECT_EQ(a.soundBuffersCount, 2);
	EXPECT_EQ(a.motionNumOffset, -4);
	EXPECT_EQ(a.firstMotionIndex, 0);
	EXPECT_EQ(a.motionsCount, 2); // DOOR.SPR, found beside the object file
	ASSERT_EQ(a.scriptSize, 5);
	EXPECT_EQ(Bytes(a.scriptData, a.scriptData + 5), (Bytes{1, 2, 3, 4, 5}));
	EXPECT_STREQ(g->_soundBuffersTable[1], "..\\wav\\creak.wav");
	EXPECT_STREQ(g->_soundBuffersTable[2], "..\\wav\\slam.wav");
	EXPECT_EQ(g->_boxesCountTable[2], 3);
	EXPECT_EQ(g->_boxesCountTable[0], 1);
	const Box &b = g->_boxesTable[2][2];
	EXPECT_EQ(b.state, 2);
	EXPECT_EQ(b.x1, -1);
	EXPECT_EQ(b.y1, -2);
	EXPECT_EQ(b.x2, 300);
	EXPECT_EQ(b.y2, 400);
	const SceneObject &door = g->_sceneObjectsTable[0];
	EXPECT_STREQ(door.name, "door");
	EXPECT_STREQ(door.className, "doors");
	EXPECT_EQ(door.mode, 2);
	EXPECT_EQ(door.modeRndMul, 7);
	EXPECT_EQ(door.xInit, 100);
	EXPECT_EQ(door.yInit, -20);
	EXPECT_EQ(door.zInit, 3);
	EXPECT_EQ(door.flipInit, 2);
	EXPECT_EQ(door.frameInit, 2);
	EXPECT_EQ(door.motionInit, 0);
	EXPECT_EQ(door.varsTable[0], -9);
	EXPECT_EQ(door.varsTable[9], 99);
	const SceneObject &knob = g->_sceneObjectsTable[1];
	EXPECT_EQ(knob.mode, 1); // mode 1 reads no second value: the position follows
	EXPECT_EQ(knob.xInit, 5);
	EXPECT_EQ(knob.yInit, 6);
	EXPECT_EQ(g->_loadDataState, 2);
	EXPECT_STREQ(g->_currentSceneWgp, "..\\wgp\\back.wgp");
	// The picture is 16 pixels wide, and w holds one less.
	EXPECT_EQ(g->_bitmapBuffer1.w, 15); // the background came with the first file
	Bytes dump;
	ASSERT_TRUE(readFileBytes("dumps/door.mov.script", &dump));
	EXPECT_EQ(dump, (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(MovTest, ASecondFileAppendsAfterTheFirst) {
	dir.add("..\\mov\\door.mov", doorMov());
	MovWriter second("two.spr", "..\\wgp\\none.wgp");
	// The repeated name door is reported but the object is still added, so the file brings two
	// objects, in slots 2 and 3. The empty script leaves scriptData null.
	second.object({"door", {motion(1)}}).object({"other", {}}).script({});
	dir.add("..\\mov\\two.mov", second.bytes());
	start();
	g->loadMOV("..\\mov\\door.mov");
	g->_sceneObjectsTable[2].varsTable[4] = 17; // left over in a free slot
	testing::internal::CaptureStderr();
	g->loadMOV("..\\mov\\two.mov");
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err, "ERROR: Duplicate object name door!\n"); // and no try to load none.wgp
	ASSERT_EQ(g->_animationsCount, 2);
	const SceneAnimation &a = g->_animationsTable[1];
	EXPECT_EQ(a.firstObjectIndex, 2);
	EXPECT_EQ(a.objectsCount, 2);
	EXPECT_EQ(a.firstMotionIndex, 2);
	EXPECT_EQ(a.motionsCount, 1);
	EXPECT_EQ(a.scriptData, nullptr);
	EXPECT_EQ(g->_sceneObjectsCount, 4);
	// motion(1) counts within the file's own sprites, so it resolves to 2, after the two motions
	// of door.spr.
	EXPECT_EQ(g->_sceneObjectsTable[2].motionFirst, 2);
	EXPECT_EQ(g->_sceneObjectsTable[0].motionFirst, 0);
	EXPECT_EQ(g->_sceneObjectsTable[2].varsTable[4], 17); // variables keep what no tag set
	EXPECT_EQ(g->_sceneObjectMotionsTable[2].animNum, 1);
	EXPECT_EQ(g->_sceneObjectMotionsTable[2].firstFrameIndex, 3);
	EXPECT_STREQ(g->_currentSceneWgp, "..\\wgp\\back.wgp");
}

// The dump's name is the object file's name after its last backslash, only
// when that is a plain file name.
TEST_F(MovTest, DumpsScriptsOnlyUnderPlainNames) {
	MovWriter w("door.spr", "..\\wgp\\back.wgp");
	w.script({7});
	dir.add("..\\mov\\plain.mov", w.bytes());
	dir.addFile("mov/sub/inner.mov", w.bytes()); // reached as ..\mov\sub/inner.mov
	dir.add("..\\mov\\a..b.mov", w.bytes());
	dir.add("nofolder.mov", w.bytes());
	// The folder sub has to exist: without it a dump of sub/inner.mov would fail to open anyway,
	// and the test could not tell that from a refusal.
	std::filesystem::create_directories("dumps/sub");
	start();
	for (const char *name :
		 {"..\\mov\\plain.mov", "..\\mov\\sub/inner.mov", "..\\mov\\a..b.mov", "nofolder.mov"}) {
		g->loadMOV(name);
	}
	// All four files load: a name unfit for a dump keeps the script from being written but does
	// not stop the file.
	EXPECT_EQ(g->_animationsCount, 4);
	EXPECT_TRUE(std::filesystem::exists("dumps/plain.mov.script"));
	EXPECT_FALSE(std::filesystem::exists("dumps/sub/inner.mov.script"));
	EXPECT_FALSE(std::filesystem::exists("dumps/a..b.mov.script"));
	EXPECT_FALSE(std::filesystem::exists("dumps/nofolder.mov.script"));
	// Counting the entries also catches a dump written under some other name.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator("dumps"), {}), 2); // plain's dump and sub/
}

TEST_F(MovTest, CutsNamesToTheirFields) {
	const std::string longName(300, 'n');
	MovWriter w(longName, longName);
	w.sounds({std::string(60, 's')});
	w.object({std::string(40, 'o'), {className(std::string(25, 'c'))}});
	w.script({});
	dir.add("..\\mov\\" + std::string(30, 'L'), w.bytes());
	start();
	g->_loadDataState = 1;
	testing::internal::CaptureStderr();
	g->loadMOV(("..\\mov\\" + std::string(30, 'L')).c_str());
	testing::internal::GetCapturedStderr(); // the sprite file is missing
	ASSERT_EQ(g->_animationsCount, 1);
	// Each copy leaves room for the terminator, so 39 of 60 letters survive in a sound name and 19
	// of 40 in an object name.
	EXPECT_EQ(std::string(g->_soundBuffersTable[0]), std::string(39, 's'));
	EXPECT_EQ(std::string(g->_sceneObjectsTable[0].name), std::string(19, 'o'));
	EXPECT_EQ(std::string(g->_sceneObjectsTable[0].className), std::string(19, 'c'));
	// The folder part takes 7 of the 19 characters kept, which leaves 12, and the stored name is
	// in lower case. The file itself was still found by its full name.
	EXPECT_EQ(std::string(g->_animationsTable[0].name), "..\\mov\\" + std::string(12, 'l'));
}

// A file cut anywhere is either taken whole or refused whole.
TEST_F(MovTest, RefusesAFileCutShort) {
	const Bytes full = doorMov();
	// The last four bytes lie after the script and are not read, so a cut there would still leave
	// a complete file; the loop stops before them.
	for (size_t cut = 0; cut < full.size() - 4; cut += 3) {
		dir.add("..\\mov\\cut" + std::to_string(cut), Bytes(full.begin(), full.begin() + cut));
	}
	start();
	g->_loadDataState = 2;
	for (size_t cut = 0; cut < full.size() - 4; cut += 3) {
		testing::internal::CaptureStderr();
		g->loadMOV(("..\\mov\\cut" + std::to_string(cut)).c_str());
		const std::string err = testing::internal::GetCapturedStderr();
		if (g->_animationsCount == 0) {
			// A refusal has to leave the counts at 0 even for sections that came before the cut,
			// or half a file would stay in the tables.
			EXPECT_NE(err.find("is cut short"), std::string::npos) << cut;
			EXPECT_EQ(g->_sceneObjectsCount, 0) << cut;
			EXPECT_EQ(g->_soundBuffersCount, 0) << cut;
			EXPECT_EQ(g->_boxesCountTable[2], 0) << cut;
		} else {
			// The five script bytes start at full.size() - 9, so a file that loads had everything
			// before them.
			EXPECT_GE(cut, full.size() - 4 - 5) << "only a cut inside the script's tail can load";
			// Empties the tables for the next round; with a count left over, a refused file would
			// be taken for a loaded one.
			g->clearSceneData(-1);
		}
	}
}

using MovDeathTest = MovTest;

TEST_F(MovDeathTest, StopsAtTheLimitsAndUnknownValues) {
	struct Case {
		const char *what;
		Bytes file;
		const char *condition;
	};
	auto mov = [] { return MovWriter("door.spr", "..\\wgp\\back.wgp"); };
	// The cases use the first value past each limit: group 21 is index 20, the eleventh box is
	// index 10, and varsTable has indices 0 to 9.
	const Case cases[] = {
		{"group 21", mov().boxes({{21, 1, 0, 0, 0, 0}}).bytes(),
		 "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10"},
		{"eleventh box", mov().boxes(std::vector<MovBox>(11, MovBox{1, 1, 0, 0, 0, 0})).bytes(),
		 "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10"},
		{"variable 10", mov().object({"o", {variable(10, 1)}}).bytes(), "var >= 0 && var < 10"},
		{"unknown tag", mov().object({"o", {raw(1234, {})}}).bytes(), "'0'"},
		{"unknown section", mov().raw({6, 0}).bytes(), "'0'"},
		{"81st sound", mov().sounds(std::vector<std::string>(81, "s.wav")).bytes(),
		 "_soundBuffersCount < NUM_SOUND_BUFFERS"},
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		dir.add("..\\mov\\case" + std::to_string(i), cases[i].file);
	}
	Bytes objects;
	{
		MovWriter w = mov();
		for (int i = 0; i < 51; ++i) {
			w.object({"o" + std::to_string(i), {}});
		}
		dir.add("..\\mov\\objects", w.bytes());
	}
	dir.add("..\\mov\\ok", mov().script({}).bytes());
	start();
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		const std::string name = "..\\mov\\case" + std::to_string(i);
		// EXPECT_DEATH runs the load in a child process, so whatever it put into the tables is
		// gone afterwards and each case starts from the same state.
		EXPECT_DEATH(g->loadMOV(name.c_str()), quoteRegex(cases[i].condition)) << cases[i].what;
	}
	EXPECT_DEATH(g->loadMOV("..\\mov\\objects"), quoteRegex("_sceneObjectsCount < NUM_SCENE_OBJECTS"));
	// Filling the count by hand makes an otherwise good file fail. It stays set in this process,
	// so this case comes last.
	g->_animationsCount = NUM_SCENE_ANIMATIONS;
	EXPECT_DEATH(g->loadMOV("..\\mov\\ok"), quoteRegex("_animationsCount < NUM_SCENE_ANIMATIONS"));
}

} // namespace
