// Saving and loading through Game::mainLoop on a kit-made game: a hall whose
// door script (while Right is held) sets variables, moves the cat, counts up
// a kitten's variable, saves a status, puts the kitten in the bag and moves
// the boxes, and whose Space leads to a garden with other music. The game is
// saved in the hall, changed, taken to the garden and loaded: the hall is
// built again from its description with the variables it was entered with
// (its scene number depends on one that the script sets later), and every
// saved table and the music come back. The file of that save is read here
// field by field; a save and a load in the same frame save the game from
// before the load and load the older file.

#include "game_rig.h"
#include "mov.h"
#include "oracle_tools.h"
#include "picture.h"
#include "scene_text.h"
#include "script_asm.h"
#include "spr.h"
#include "temp_dir.h"
#include "test_save_fixture.h"
#include "wav.h"
#include "wgp.h"

#include "audio/mixer.h"
#include "common/util.h"

#include <cmath>

namespace {

// What a saved game holds, copied out of a running game.
struct SavedTables {
	std::vector<int16_t> varsStart, vars;
	std::string scene, music;
	std::vector<SceneObject> objects;
	std::vector<int> boxCounts;
	std::vector<Box> boxes;
	std::vector<SceneObjectStatus> status;
	int bagPosX, bagPosY, bagObject, bagAction, musicTrack, sceneNumber;
	std::vector<std::string> bagNames, animations;
	std::vector<Bytes> bagData;

	explicit SavedTables(const Game &g)
		: varsStart(g._varsTableSceneStart, g._varsTableSceneStart + NUM_VARS),
		  vars(g._varsTable, g._varsTable + NUM_VARS), scene(g._currentSceneScn), music(g._currentMusic),
		  objects(g._sceneObjectsTable, g._sceneObjectsTable + g._sceneObjectsCount),
		  boxCounts(g._boxesCountTable, g._boxesCountTable + NUM_BOXES),
		  status(g._sceneObjectStatusTable, g._sceneObjectStatusTable + NUM_SCENE_OBJECT_STATUS),
		  bagPosX(g._bagPosX), bagPosY(g._bagPosY), bagObject(g._currentBagObject),
		  bagAction(g._currentBagAction), musicTrack(g._musicTrack), sceneNumber(g._sceneNumber) {
		for (const auto &group : g._boxesTable) {
			boxes.insert(boxes.end(), group, group + kBoxesPerGroup);
		}
		for (int i = 0; i < g._bagObjectsCount; ++i) {
			const BagObject &b = g._bagObjectsTable[i];
			bagNames.push_back(b.name);
			bagData.push_back(Bytes(b.data, b.data + b.dataSize));
		}
		for (int i = 0; i < g._animationsCount; ++i) {
			animations.push_back(g._animationsTable[i].name);
		}
	}
};

bool sameBox(const Box &a, const Box &b) {
	return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2 && a.state == b.state && a.z == b.z &&
		   a.startColor == b.startColor && a.endColor == b.endColor;
}

void expectSameTables(const SavedTables &a, const SavedTables &b) {
	EXPECT_EQ(a.scene, b.scene);
	EXPECT_EQ(a.sceneNumber, b.sceneNumber);
	EXPECT_EQ(a.animations, b.animations);
	EXPECT_EQ(a.varsStart, b.varsStart);
	EXPECT_EQ(a.vars, b.vars);
	ASSERT_EQ(a.objects.size(), b.objects.size());
	for (size_t i = 0; i < a.objects.size(); ++i) {
		EXPECT_EQ(memcmp(&a.objects[i], &b.objects[i], sizeof(SceneObject)), 0) << "object " << i;
	}
	EXPECT_EQ(a.boxCounts, b.boxCounts);
	for (size_t i = 0; i < a.boxes.size(); ++i) {
		EXPECT_TRUE(sameBox(a.boxes[i], b.boxes[i])) << "box " << i;
	}
	EXPECT_EQ(memcmp(a.status.data(), b.status.data(), a.status.size() * sizeof(SceneObjectStatus)), 0);
	EXPECT_EQ(a.bagPosX, b.bagPosX);
	EXPECT_EQ(a.bagPosY, b.bagPosY);
	EXPECT_EQ(a.bagObject, b.bagObject);
	EXPECT_EQ(a.bagAction, b.bagAction);
	EXPECT_EQ(a.bagNames, b.bagNames);
	EXPECT_EQ(a.bagData, b.bagData);
	EXPECT_EQ(a.music, b.music);
	EXPECT_EQ(a.musicTrack, b.musicTrack);
}

// The file read by hand, field after field, against the tables it was
// saved from.
void expectFileHolds(const Bytes &file, const SavedTables &t) {
	ByteReader r(file);
	const auto words = [&](const std::vector<int16_t> &expected, const char *what) {
		ASSERT_EQ(r.u16(), expected.size()) << what;
		for (size_t i = 0; i < expected.size(); ++i) {
			ASSERT_EQ(r.i16(), expected[i]) << what << " " << i;
		}
	};
	words(t.varsStart, "field 1");
	ASSERT_EQ(r.u16(), t.scene.size() + 1);
	EXPECT_EQ(std::string((const char *)r.take(t.scene.size() + 1), t.scene.size() + 1), t.scene + '\0');
	ASSERT_EQ(r.u16(), t.objects.size());
	for (const SceneObject &o : t.objects) {
		const int16_t expected[] = {o.xInit,        o.yInit,      o.x,          o.y,         o.xPrev,
									o.yPrev,        o.zInit,      o.zPrev,      o.z,         o.frameNum,
									o.frameNumPrev, o.flipInit,   o.flip,       o.flipPrev,  o.motionInit,
									o.motionFirst,  o.motionNum1, o.motionNum2, o.frameInit, o.mode,
									o.modeRndMul,   o.statePrev,  o.state};
		for (int16_t v : expected) {
			ASSERT_EQ(r.i16(), v) << o.name;
		}
		EXPECT_EQ(memcmp(r.take(20), o.name, 20), 0);
		EXPECT_EQ(memcmp(r.take(20), o.className, 20), 0);
		for (int16_t v : o.varsTable) {
			ASSERT_EQ(r.i16(), v) << o.name;
		}
	}
	ASSERT_EQ(r.u16(), 20);
	for (int c : t.boxCounts) {
		EXPECT_EQ(r.u16(), c);
	}
	ASSERT_EQ(r.u16(), 200);
	for (const Box &b : t.boxes) {
		Box f;
		f.x1 = r.i16(), f.x2 = r.i16(), f.y1 = r.i16(), f.y2 = r.i16(), f.state = r.u8();
		f.z = r.i16(), f.startColor = r.i16(), f.endColor = r.i16();
		ASSERT_TRUE(sameBox(f, b));
	}
	words(t.vars, "field 6");
	ASSERT_EQ(r.u16(), 200);
	for (const SceneObjectStatus &s : t.status) {
		const int16_t expected[] = {s.x, s.y, s.z, s.motionNum, s.frameNum, s.flip};
		for (int16_t v : expected) {
			ASSERT_EQ(r.i16(), v);
		}
	}
	EXPECT_EQ(r.i16(), t.bagPosX);
	EXPECT_EQ(r.i16(), t.bagPosY);
	EXPECT_EQ(r.i16(), t.bagObject);
	size_t total = 0;
	for (const Bytes &d : t.bagData) {
		total += d.size();
	}
	ASSERT_EQ(r.u16(), total);
	for (const Bytes &d : t.bagData) {
		const uint8_t *p = r.take(d.size());
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(Bytes(p, p + d.size()), d);
	}
	ASSERT_EQ(r.u16(), t.bagNames.size());
	size_t offset = 0;
	for (size_t i = 0; i < t.bagNames.size(); ++i) {
		EXPECT_EQ(r.u16(), offset);
		EXPECT_EQ(std::string((const char *)r.take(20)).substr(0, 20), t.bagNames[i]);
		offset += t.bagData[i].size();
	}
	EXPECT_EQ(r.i16(), t.bagAction);
	EXPECT_EQ(r.u32(), uint32_t(t.musicTrack));
	EXPECT_EQ(r.u32(), uint32_t(t.musicTrack));
	ASSERT_EQ(r.u16(), t.music.size());
	EXPECT_EQ(std::string((const char *)r.take(t.music.size()), t.music.size()), t.music);
	EXPECT_TRUE(r.ok() && r.atEnd());
}

const char *const kDoorScript = "statement\n"
								"\tcop_isKeyPressed 39\n"
								"do\n"
								"\toop_evalVar 6 = 1\n"
								"\toop_evalVar 8 += 3\n"
								"\toop_evalObjectX \"CAT\" += 5\n"
								"\toop_evalObjectVar 3 \"KITTEN\" += 2\n"
								"\toop_saveObjectStatus 4\n"
								"\toop_addObjectToBag \"KITTEN\"\n"
								"\toop_evalBoxesXPos += 1\n"
								"end\n"
								"statement\n"
								"\tcop_isKeyPressed 32\n"
								"do\n"
								"\toop_switchSceneClearBoxes 1\n"
								"end\n"
								"statement\n"
								"\tcop_isKeyPressed 16\n"
								"\tcop_testVar 6 == 0\n"
								"do\n"
								"\toop_switchSceneClearBoxes 1\n"
								"end\n";

// The tests start the game once SetUp has written it.
class SaveMainLoopTest : public testing::Test, protected GameRig {
protected:
	TempDir folders; // the saves and the music, outside the data directory
	uint16_t savedMask = g_debugMask;

	void SetUp() override {
		for (const char *title : {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"}) {
			dir.add(title, makeWgpBitmap(makePicture(640, 480, kPictureFlat, 40)));
		}
		dir.add("..\\wgp\\hall.wgp", makeWgpBitmap(makePicture(640, 480, kPictureFlat, 7)));
		dir.add("..\\wgp\\garden.wgp", makeWgpBitmap(makePicture(640, 480, kPictureFlat, 9)));
		dir.add("..\\bag\\leaf.raw", makeRawSprite(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
		addMov("door", {"DOOR"}, kDoorScript,
			   {{1, kBoxEnabled, 10, 20, 30, 40}, {1, kBoxEnabled, 50, 60, 70, 80}});
		addMov("cat", {"CAT", "KITTEN"}, "", {});
		addMov("bird", {"BIRD"}, "", {});
		addScene("-01.SCN", SceneText()
								.when({{7, "==", "0"}})
								.sceneNumber(1)
								.when({{7, "!=", "0"}})
								.sceneNumber(9)
								.movies({"..\\mov\\door.mov", "..\\mov\\cat.mov"})
								.screen("..\\wgp\\hall.wgp")
								.midi("..\\midi\\caves.mid", 0)
								.bag(400, 30, {{"LEAF", "..\\bag\\leaf.raw"}})
								.scenes({{1, "garden.scn"}})
								.boxes({{11, "Enable", 0, 400, 639, 479}})
								.end()
								.text());
		addScene("GARDEN.SCN", SceneText()
								   .sceneNumber(2)
								   .movies({"..\\mov\\door.mov", "..\\mov\\bird.mov"})
								   .screen("..\\wgp\\garden.wgp")
								   .midi("..\\midi\\jungle1.mid", 0)
								   .end()
								   .text());
		savePath = folders.mkdirs("save");
		musicPath = folders.mkdirs("MUSIC");
		addMusicTracks({3, 5});
		for (int i = 1; i <= 3; ++i) {
			stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
		}
	}
	void TearDown() override { g_debugMask = savedMask; }

	// At that frame the tables are kept in *tables and the game quits.
	void keepTablesAndQuitAt(int frame, Game &g, std::unique_ptr<SavedTables> *tables) {
		stub.at(frame, [&g, tables](SystemStub_Headless &s) {
			tables->reset(new SavedTables(g));
			s._quitRequested = true;
		});
	}
	// The main loop to its end, which warns of nothing.
	void runWithoutWarnings(Game &g) {
		testing::internal::CaptureStderr();
		g.mainLoop();
		const std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(err.find("WARNING"), std::string::npos) << err;
	}

	void addMov(const std::string &name, const std::vector<std::string> &objects, const std::string &script,
				const std::vector<MovBox> &boxes) {
		std::string upper = name;
		for (char &c : upper) {
			c = char(toupper((unsigned char)c));
		}
		MovWriter w(upper + ".SPR", "..\\wgp\\hall.wgp");
		w.boxes(boxes);
		for (size_t i = 0; i < objects.size(); ++i) {
			w.object(
				{objects[i],
				 {movtag::position(int16_t(100 + 40 * i), 50), movtag::depth(int16_t(i)), movtag::mode(1)}});
		}
		Bytes code;
		std::string why;
		EXPECT_TRUE(script.empty() || assembleScript(script, &code, &why)) << why;
		w.script(code);
		dir.add("..\\mov\\" + name + ".mov", w.bytes());
		dir.add("..\\mov\\" + upper + ".SPR",
				makeSpr({{makeSolidSprFrame(4, 4, 7)}, {makeSolidSprFrame(4, 4, 8)}}));
	}
	void addScene(const std::string &name, const std::string &text) {
		dir.add(name, Bytes(text.begin(), text.end()));
	}
	// One short track, encoded by oggenc, under each number.
	void addMusicTracks(const std::vector<int> &tracks) {
		REQUIRE_TOOL("oggenc", "vorbis-tools");
		std::vector<int16_t> samples(8000);
		for (size_t i = 0; i < samples.size(); ++i) {
			samples[i] = int16_t(9000 * std::sin(double(i) * (i % 2 ? 0.035 : 0.025)));
		}
		WavFormat wavFormat;
		wavFormat.channels = 2;
		const Bytes wav = makeWav(wavFormat, pcm16Bytes(samples));
		const std::string wavPath =
			folders.write("music.wav", std::vector<unsigned char>(wav.begin(), wav.end()));
		for (int t : tracks) {
			char name[32];
			snprintf(name, sizeof(name), "/track%02d.ogg", t);
			ASSERT_TRUE(runQuiet("oggenc -Q -o " + musicPath + name + " " + wavPath)) << name;
		}
	}
	// Holds a key down from one present to another.
	void hold(int from, int to, const std::function<void(InputState &, bool)> &key) {
		stub.at(from, [key](SystemStub_Headless &s) { key(s._input, true); });
		stub.at(to, [key](SystemStub_Headless &s) { key(s._input, false); });
	}
	static void right(InputState &in, bool down) {
		in.directionMask =
			down ? uint8_t(in.directionMask | kDirectionRight) : uint8_t(in.directionMask & ~kDirectionRight);
	}
	static void space(InputState &in, bool down) { in.spacePressed = down; }
	Bytes slotFile(int slot) const {
		char name[16];
		snprintf(name, sizeof(name), "/kavelto.%03d", slot);
		Bytes b;
		readFileBytes(savePath + name, &b);
		return b;
	}
	bool musicPlaying() { return g->_mixer->isSoundPlaying(g->_mixerMusicId); }
};

TEST_F(SaveMainLoopTest, ALoadBringsTheSavedHallBack) {
	Game &g = start();
	std::unique_ptr<SavedTables> saved, steady, changed, loaded;
	std::string gardenMusic;
	bool musicAfterLoad = false;
	hold(5, 8, right);
	stub.at(12, [&](SystemStub_Headless &s) {
		saved.reset(new SavedTables(g));
		s._input.saveRequested = true;
	});
	stub.at(13, [&](SystemStub_Headless &) { steady.reset(new SavedTables(g)); });
	hold(15, 17, right);
	stub.at(19, [&](SystemStub_Headless &) { changed.reset(new SavedTables(g)); });
	hold(20, 21, space);
	stub.at(25, [&](SystemStub_Headless &s) {
		gardenMusic = g._currentMusic;
		g_debugMask = kDebugInfo | kDebugGame;
		s._input.loadRequested = true;
	});
	stub.at(27, [&](SystemStub_Headless &s) {
		g_debugMask = savedMask;
		loaded.reset(new SavedTables(g));
		musicAfterLoad = musicPlaying();
		s._quitRequested = true;
	});
	g_debugMask = kDebugInfo;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	g.mainLoop();
	const std::string err = testing::internal::GetCapturedStderr();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(err.find("WARNING"), std::string::npos) << err;
	ASSERT_TRUE(saved && steady && changed && loaded);

	// What was saved: the hall as the script left it.
	EXPECT_EQ(saved->scene, "-01.SCN");
	EXPECT_EQ(saved->sceneNumber, 1);
	EXPECT_EQ(saved->vars[6], 1);
	EXPECT_EQ(saved->varsStart[6], 0);
	EXPECT_EQ(saved->bagNames, (std::vector<std::string>{"LEAF", "KITTEN"}));
	EXPECT_NE(saved->status[4].x, 0);
	expectSameTables(*saved, *steady); // nothing moves without keys
	EXPECT_NE(changed->vars, saved->vars);
	EXPECT_EQ(gardenMusic, "..\\midi\\jungle1.mid");
	EXPECT_NE(out.find("Saved state to slot 1\n"), std::string::npos) << out;

	// The hall came back whole, built with its scene-start variables (its
	// number would be 9 with the variables of the save), with the music.
	expectSameTables(*saved, *loaded);
	EXPECT_NE(out.find("Loaded state from slot 1 scene '-01.SCN'\n"), std::string::npos) << out;
	EXPECT_NE(out.find("playMusic('..\\midi\\caves.mid') track " + musicPath + "/track05.ogg\n"),
			  std::string::npos)
		<< out;
	EXPECT_TRUE(musicAfterLoad);

	expectFileHolds(slotFile(1), *saved);
}

// Load and save pressed in one frame: the load goes on with the file it
// read, and the save writes the game as it was before the load (the
// variables included, which the load's first pass has already replaced).
TEST_F(SaveMainLoopTest, SaveAndLoadInOneFrame) {
	Game &g = start();
	std::unique_ptr<SavedTables> first, second, loaded;
	hold(5, 8, right);
	stub.at(12, [&](SystemStub_Headless &s) {
		first.reset(new SavedTables(g));
		s._input.saveRequested = true;
	});
	hold(15, 17, right);
	stub.at(20, [&](SystemStub_Headless &s) {
		second.reset(new SavedTables(g));
		g.saveState(2); // the file the game as it is now makes
		s._input.saveRequested = s._input.loadRequested = true;
	});
	keepTablesAndQuitAt(23, g, &loaded);
	runWithoutWarnings(g);
	ASSERT_TRUE(first && second && loaded);
	ASSERT_NE(first->vars, second->vars);

	expectSameTables(*first, *loaded);
	EXPECT_EQ(slotFile(1), slotFile(2));
	expectFileHolds(slotFile(1), *second);
}

// A script takes a scene exit in the frame the load is asked for (Shift
// leads to the garden while variable 6 is 0, as it is among the scene-start
// values the load's first pass puts back, and no longer once the save is
// applied): the load wins, and the hall comes back as saved, not the garden
// entered with the saved variables.
TEST_F(SaveMainLoopTest, ALoadWinsOverAnExitOfTheSameFrame) {
	Game &g = start();
	std::unique_ptr<SavedTables> saved, loaded;
	hold(5, 8, right);
	stub.at(12, [&](SystemStub_Headless &s) {
		saved.reset(new SavedTables(g));
		s._input.saveRequested = true;
	});
	hold(15, 17, right);
	stub.at(20, [&](SystemStub_Headless &s) {
		s._input.loadRequested = true;
		s._input.shiftPressed = true;
	});
	stub.at(22, [](SystemStub_Headless &s) { s._input.shiftPressed = false; });
	keepTablesAndQuitAt(24, g, &loaded);
	runWithoutWarnings(g);
	ASSERT_TRUE(saved && loaded);
	expectSameTables(*saved, *loaded);
}

} // namespace
