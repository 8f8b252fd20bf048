// The player's layer on the headless platform, in the walking scene: a
// message changes the picture in its band alone and goes without a trace;
// the engine's keys announce what they did; the menu freezes the game (the
// objects, the frame clock, the mixer) and saves, asks before overwriting,
// loads (the autosave first) and quits; a save's sidecar holds the picture
// the player saw while the save file stays what the game alone writes; the
// autosave comes on the timer of play (not of the menu) and on quit, and
// --load=auto starts where the game was left; the player's volumes scale
// the mixer's output (100 % unchanged, 50 % halved).

#include "game_rig.h"
#include "global_files.h"
#include "run_process.h"
#include "scene_world.h"
#include "temp_dir.h"
#include "wav.h"

#include "audio/mixer.h"
#include "common/file.h"
#include "saveload/save_file.h"
#include "ui/player_layer.h"
#include "ui/sidecar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

bool fileExists(const std::string &path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

std::vector<uint32_t> screenOf(const SystemStub_Headless &s) {
	std::vector<uint32_t> out(640 * 480);
	for (int y = 0; y < 480; ++y) {
		for (int x = 0; x < 640; ++x) {
			out[y * 640 + x] = s._screen.pixel(x, y);
		}
	}
	return out;
}

// The first and last rows where two screens differ; -1, -1 when they do not.
std::pair<int, int> differingRows(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
	int first = -1, last = -1;
	for (int y = 0; y < 480; ++y) {
		if (!std::equal(a.begin() + y * 640, a.begin() + (y + 1) * 640, b.begin() + y * 640)) {
			first = first < 0 ? y : first;
			last = y;
		}
	}
	return {first, last};
}

// A game of the walking scene past its title pictures, on its own platform.
struct WalkingGame {
	SceneWorld &world;
	GameRig rig;
	Game *g = nullptr;

	// A menu that never closes ends the test at a cap of game time.
	explicit WalkingGame(SceneWorld &w) : world(w), rig(w.dir) { rig.stub._sleepCapMs = 24 * 3600 * 1000; }

	Game &start(int frames) {
		for (int i = 1; i <= 3; ++i) {
			rig.stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
			rig.stub.at(i + 1, [](SystemStub_Headless &s) { s._input.returnPressed = false; });
		}
		g = &rig.start();
		EXPECT_TRUE(g->startUp());
		run(frames);
		return *g;
	}
	void run(int frames) {
		for (int i = 0; i < frames; ++i) {
			ASSERT_TRUE(g->runFrame());
		}
	}
	std::string savePath(const char *file) const { return rig.savePath + "/" + file; }

	// Inputs for the menu, one a present apart: each sets its input at one
	// present and clears it at the next, as a tap.
	void taps(const std::vector<std::function<void(InputState &, bool)>> &inputs) {
		int at = rig.stub._presentCount + 1;
		for (const auto &input : inputs) {
			rig.stub.at(at, [input](SystemStub_Headless &s) { input(s._input, true); });
			rig.stub.at(at + 1, [input](SystemStub_Headless &s) { input(s._input, false); });
			at += 2;
		}
	}
};

void down(InputState &in, bool on) {
	in.directionMask = on ? kDirectionDown : 0;
}
void up(InputState &in, bool on) {
	in.directionMask = on ? kDirectionUp : 0;
}
void ok(InputState &in, bool on) {
	in.returnPressed = on;
}
void back(InputState &in, bool on) {
	in.escapePressed = on;
}
void menuKey(InputState &in, bool on) {
	in.menuRequested = in.menuRequested || on;
}

class PlayerLayerTest : public testing::Test {
protected:
	SceneWorld world;
	void SetUp() override { addGlobalFiles(world.dir, drawGlobalFiles(false), false); }
};

TEST_F(PlayerLayerTest, AMessageChangesOnlyItsBandAndLeavesNoTrace) {
	WalkingGame shown(world), plain(world);
	shown.start(4);
	plain.start(4);
	ASSERT_EQ(screenOf(shown.rig.stub), screenOf(plain.rig.stub));
	shown.g->_ui->showMessage("Saved to slot 1");
	shown.run(1);
	plain.run(1);
	const auto rows = differingRows(screenOf(shown.rig.stub), screenOf(plain.rig.stub));
	// One line of text (32 rows) with 16 rows above and below it, at the
	// foot of the screen.
	EXPECT_EQ(rows.first, 480 - 64);
	EXPECT_EQ(rows.second, 479);
	// The band darkens the picture under it: every band pixel is at most a
	// quarter of the plain one's channels, or the text.
	const auto a = screenOf(shown.rig.stub), b = screenOf(plain.rig.stub);
	EXPECT_EQ(a[(480 - 2) * 640 + 3], ((b[(480 - 2) * 640 + 3] >> 2) & 0x3F3F3F));
	// The message lasts two seconds of frames, then the pictures agree again
	// and the game's bitmaps never held it.
	shown.run(kMessageMs / kFrameDurationMs);
	plain.run(kMessageMs / kFrameDurationMs);
	EXPECT_FALSE(shown.g->_ui->_messageShown);
	EXPECT_EQ(screenOf(shown.rig.stub), screenOf(plain.rig.stub));
	EXPECT_EQ(memcmp(shown.g->_bitmapBuffer1.bits, plain.g->_bitmapBuffer1.bits, 640 * 480), 0);
}

TEST_F(PlayerLayerTest, TheEnginesKeysSayWhatTheyDid) {
	struct Case {
		const char *what;
		std::function<void(InputState &)> press;
		std::string message;
	};
	const std::vector<Case> cases = {
		{"slot up, empty", [](InputState &in) { in.slotStep = +1; }, "Slot 2 \x97 empty"},
		{"save", [](InputState &in) { in.saveRequested = true; }, "Saved to slot 1"},
		{"load of a missing slot",
		 [](InputState &in) {
			 in.slotStep = +1;
			 in.loadRequested = true;
		 },
		 "Load failed: Unable to load game state to file 'kavelto.002': no saved game in slot 2"},
		{"fast mode", [](InputState &in) { in.fastMode = true; }, "Fast mode on"},
	};
	for (const Case &c : cases) {
		WalkingGame w(world);
		w.start(2);
		c.press(w.rig.stub._input);
		testing::internal::CaptureStderr();
		w.run(1);
		testing::internal::GetCapturedStderr();
		EXPECT_TRUE(w.g->_ui->_messageShown) << c.what;
		EXPECT_EQ(w.g->_ui->messageText(), c.message) << c.what;
	}
	// A filled slot names its scene and time.
	WalkingGame w(world);
	w.start(2);
	w.rig.stub._input.saveRequested = true;
	w.run(1);
	char text[160];
	w.g->_ui->describeSlot(1, text, sizeof(text));
	EXPECT_EQ(std::string(text).substr(0, 14), "Slot 1 \x97 -01, ") << text;
	EXPECT_GT(strlen(text), 20u) << text; // and a day, a month and a time
}

TEST_F(PlayerLayerTest, TheSidecarHoldsThePictureAndTheSaveStaysTheGames) {
	WalkingGame keyed(world), plain(world);
	keyed.start(5);
	plain.start(5);
	const std::vector<uint32_t> seen = world.expectedFrame(*keyed.g, true);
	keyed.rig.stub._input.saveRequested = true;
	keyed.run(1);
	plain.g->saveState(1);
	plain.run(1);
	const Bytes saved = readFileBytes(keyed.savePath("kavelto.001"));
	ASSERT_FALSE(saved.empty());
	EXPECT_EQ(saved, readFileBytes(plain.savePath("kavelto.001")));
	// The game goes on as if nothing had been taken from it.
	EXPECT_EQ(
		memcmp(keyed.g->_sceneObjectsTable, plain.g->_sceneObjectsTable, sizeof(plain.g->_sceneObjectsTable)),
		0);
	EXPECT_EQ(memcmp(keyed.g->_bitmapBuffer1.bits, plain.g->_bitmapBuffer1.bits, 640 * 480), 0);

	Sidecar side;
	ASSERT_TRUE(readSidecar(keyed.savePath("kavelto.001.png").c_str(), &side));
	EXPECT_EQ(side.scene, "-01.SCN");
	EXPECT_EQ(side.time.size(), 16u) << side.time; // YYYY-MM-DD HH:MM
	// Each thumbnail pixel is the mean of its 4 x 4 block of what was seen.
	for (int ty : {0, 37, 75, 119}) {
		for (int tx : {0, 10, 50, 159}) {
			for (int c = 0; c < 3; ++c) {
				int sum = 0;
				for (int y = 4 * ty; y < 4 * ty + 4; ++y) {
					for (int x = 4 * tx; x < 4 * tx + 4; ++x) {
						sum += (seen[y * 640 + x] >> (16 - 8 * c)) & 255;
					}
				}
				EXPECT_EQ(side.rgb[(ty * 160 + tx) * 3 + c], sum / 16) << tx << "," << ty << " channel " << c;
			}
		}
	}
	EXPECT_FALSE(fileExists(plain.savePath("kavelto.001.png")));
}

// A save made elsewhere, without its picture: its number, the scene it
// holds and the file's time, and no picture.
TEST_F(PlayerLayerTest, ASaveWithoutItsPictureIsStillDescribed) {
	WalkingGame w(world);
	w.start(2);
	ASSERT_TRUE(w.g->saveState(7));
	const PlayerLayer::SlotSummary sum = w.g->_ui->summarizeSlot(7);
	EXPECT_TRUE(sum.filled);
	EXPECT_FALSE(sum.pictured);
	EXPECT_EQ(sum.scene, "-01");
	EXPECT_FALSE(sum.when.empty());
	w.rig.dir.write("save/kavelto.007.png", "not a picture");
	EXPECT_FALSE(w.g->_ui->summarizeSlot(7).pictured);
	EXPECT_FALSE(w.g->_ui->summarizeSlot(8).filled);
}

TEST(Sidecar, RefusesWhatKvNeverWrites) {
	Sidecar s;
	s.rgb.assign(160 * 120 * 3, 7);
	s.scene = "MARKET.SCN";
	s.time = "2027-01-02 14:03";
	const std::vector<uint8_t> good = encodeSidecar(s);
	Sidecar back;
	ASSERT_TRUE(decodeSidecar(good.data(), good.size(), &back));
	EXPECT_EQ(back.rgb, s.rgb);
	EXPECT_EQ(back.scene, s.scene);
	EXPECT_EQ(back.time, s.time);
	std::vector<uint8_t> flipped = good;
	flipped[good.size() / 2] ^= 0xFF; // a data chunk's checksum fails
	const struct {
		const char *what;
		std::vector<uint8_t> bytes;
	} bad[] = {
		{"empty", {}},
		{"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
		{"a damaged byte", flipped},
		{"no PNG", std::vector<uint8_t>(100, 'x')},
	};
	for (const auto &b : bad) {
		EXPECT_FALSE(decodeSidecar(b.bytes.data(), b.bytes.size(), &back)) << b.what;
	}
	Sidecar wrongSize;
	wrongSize.rgb.assign(100 * 3, 1);
	EXPECT_TRUE(encodeSidecar(wrongSize).empty());
}

// The sound a test plays through the game's mixer: a slow ramp, so that
// any sample tells how far the sound has gone.
int playRamp(Game &g, const TempDir &dir) {
	std::vector<int16_t> samples(20000);
	for (size_t i = 0; i < samples.size(); ++i) {
		samples[i] = int16_t(i);
	}
	WavFormat wavFormat;
	const std::vector<uint8_t> bytes = makeWav(wavFormat, pcm16Bytes(samples));
	File f;
	EXPECT_TRUE(f.open(dir.write("ramp.wav", Bytes(bytes.begin(), bytes.end())).c_str(), "rb"));
	int id = -1;
	g._mixer->playSoundWav(&f, &id);
	return id;
}

TEST_F(PlayerLayerTest, TheMenuFreezesTheGame) {
	WalkingGame w(world), twin(world);
	TempDir dir;
	w.start(4);
	twin.start(4);
	ASSERT_NE(playRamp(*w.g, dir), -1);
	ASSERT_NE(playRamp(*twin.g, dir), -1);
	w.rig.stub.pumpAudio(256);
	twin.rig.stub.pumpAudio(256);
	const std::vector<SceneObject> objects(w.g->_sceneObjectsTable, w.g->_sceneObjectsTable + 50);
	const uint32_t sinceFrame = w.rig.stub._timeMs - w.g->_lastFrameTimeStamp;
	std::vector<int16_t> heardInMenu;
	w.rig.stub.at(w.rig.stub._presentCount + 5, [&](SystemStub_Headless &s) {
		s._timeMs += 60000; // a minute in the menu
		heardInMenu = s.pumpAudio(256);
		s._input.escapePressed = true;
	});
	w.g->_ui->runMenu();
	EXPECT_FALSE(w.rig.stub._menuOpen);
	EXPECT_EQ(heardInMenu, std::vector<int16_t>(512, 0));
	EXPECT_EQ(memcmp(objects.data(), w.g->_sceneObjectsTable, sizeof(SceneObject) * 50), 0);
	EXPECT_EQ(w.rig.stub._timeMs - w.g->_lastFrameTimeStamp, sinceFrame);
	EXPECT_FALSE(w.rig.stub._input.escapePressed);
	// The sound goes on from where it stood, and the game from its frame.
	EXPECT_EQ(w.rig.stub.pumpAudio(256), twin.rig.stub.pumpAudio(256));
	w.run(3);
	twin.run(3);
	EXPECT_EQ(memcmp(w.g->_sceneObjectsTable, twin.g->_sceneObjectsTable, sizeof(SceneObject) * 50), 0);
	EXPECT_EQ(screenOf(w.rig.stub), screenOf(twin.rig.stub));
}

TEST_F(PlayerLayerTest, F5OpensTheMenuBetweenFramesAndF5ClosesIt) {
	WalkingGame w(world);
	w.start(3);
	const int16_t x = w.g->_sceneObjectsTable[0].x;
	w.rig.stub._input.menuRequested = true;
	w.taps({down, down, menuKey});
	const int presents = w.rig.stub._presentCount;
	w.run(1);
	EXPECT_EQ(w.rig.stub._presentCount, presents + 5 + 1); // five polls of the menu, then the frame
	EXPECT_EQ(w.g->_sceneObjectsTable[0].x, x + SceneWorld::kWalkerStep); // one frame ran after it
	EXPECT_FALSE(w.rig.stub._input.menuRequested);
}

TEST_F(PlayerLayerTest, TheMenuSavesAsksBeforeOverwritingAndLoads) {
	WalkingGame w(world);
	w.start(3);
	// Save, the second slot.
	w.taps({down, ok, down, ok});
	w.g->_ui->runMenu();
	EXPECT_TRUE(fileExists(w.savePath("kavelto.002")));
	EXPECT_TRUE(fileExists(w.savePath("kavelto.002.png")));
	EXPECT_EQ(std::string(w.g->_ui->messageText()), "Saved to slot 2");
	const Bytes first = readFileBytes(w.savePath("kavelto.002"));
	w.run(5);
	// The same slot again: No (the default) keeps it, Yes replaces it.
	w.taps({down, ok, down, ok, ok, back, back});
	w.g->_ui->runMenu();
	EXPECT_EQ(readFileBytes(w.savePath("kavelto.002")), first);
	w.taps({down, ok, down, ok, up, ok});
	w.g->_ui->runMenu();
	EXPECT_NE(readFileBytes(w.savePath("kavelto.002")), first);
	// Load lists the autosave first, then the filled slots.
	ASSERT_TRUE(w.g->saveState(kAutosaveSlot));
	w.taps({down, down, ok, down, ok});
	w.g->_ui->runMenu();
	EXPECT_EQ(std::string(w.g->_ui->messageText()), "Loaded slot 2");
	EXPECT_TRUE(w.g->_switchScene);
	EXPECT_EQ(w.g->_loadSlot, 2);
	w.run(2);
	w.taps({down, down, ok, ok});
	w.g->_ui->runMenu();
	EXPECT_EQ(std::string(w.g->_ui->messageText()), "Loaded the autosave");
	EXPECT_EQ(w.g->_loadSlot, kAutosaveSlot);
}

void left(InputState &in, bool on) {
	in.directionMask = on ? kDirectionLeft : 0;
}

// The options page: Left lowers the music by ten; leaving the page writes
// the options file, and the mixer plays at the new volume at once.
TEST_F(PlayerLayerTest, TheMenusVolumesGoToTheMixerAndTheOptionsFile) {
	WalkingGame w(world);
	w.start(2);
	const std::string path = w.rig.dir.path() + "/config/kv/kv.conf";
	w.g->_ui->useOptions(path, PlayerOptions());
	w.taps({down, down, down, ok, left, left, down, left, back, back});
	w.g->_ui->runMenu();
	EXPECT_EQ(w.g->_mixer->_musicVolume, 80);
	EXPECT_EQ(w.g->_mixer->_soundVolume, 90);
	PlayerOptions o;
	ASSERT_TRUE(loadOptionsFile(path, &o));
	EXPECT_EQ(o.musicVolume, 80);
	EXPECT_EQ(o.soundVolume, 90);
}

void right(InputState &in, bool on) {
	in.directionMask = on ? kDirectionRight : 0;
}

// The window rows: Left and Right stop at 1 and 8, Return goes round from 8
// to 1; full screen turns on and off. Each change reaches the platform at
// once and the options file, the rest of which stays as it was.
TEST_F(PlayerLayerTest, TheMenusWindowRowsGoToThePlatformAndTheOptionsFile) {
	WalkingGame w(world);
	w.start(2);
	const std::string path = w.rig.dir.path() + "/config/kv/kv.conf";
	PlayerOptions start;
	start.scale = 7;
	start.musicVolume = 40;
	w.g->_ui->useOptions(path, start);
	w.rig.stub._windowScale = start.scale; // the window kv opened from the file
	w.taps({down, down, down, ok, down, down, right, right, ok, left, right, right, down, ok, back, back});
	w.g->_ui->runMenu();
	EXPECT_EQ(w.rig.stub._windowScale, 3);
	EXPECT_TRUE(w.rig.stub._fullscreen);
	PlayerOptions o;
	ASSERT_TRUE(loadOptionsFile(path, &o));
	EXPECT_EQ(o.scale, 3);
	EXPECT_TRUE(o.fullscreen);
	EXPECT_EQ(o.musicVolume, 40);

	w.taps({down, down, down, ok, down, down, down, right, back, back});
	w.g->_ui->runMenu();
	EXPECT_FALSE(w.rig.stub._fullscreen);
	EXPECT_EQ(w.rig.stub._windowScale, 3);
	ASSERT_TRUE(loadOptionsFile(path, &o));
	EXPECT_FALSE(o.fullscreen);
	EXPECT_EQ(o.scale, 3);

	// Alt+Return went to full screen behind the menu's back: the row reads
	// "on", and choosing it turns full screen off.
	w.rig.stub._fullscreen = true;
	w.taps({down, down, down, ok, down, down, down, right, back, back});
	w.g->_ui->runMenu();
	EXPECT_FALSE(w.rig.stub._fullscreen);
	ASSERT_TRUE(loadOptionsFile(path, &o));
	EXPECT_FALSE(o.fullscreen);
}

// Controls: Return on a control, then the first key pressed takes it;
// Escape keeps it. The move reaches the options file.
TEST_F(PlayerLayerTest, TheMenuMovesAControlToTheKeyPressed) {
	WalkingGame w(world);
	w.start(2);
	const std::string path = w.rig.dir.path() + "/kv.conf";
	w.g->_ui->useOptions(path, PlayerOptions());
	// Options, Controls, then down to the save control and Return.
	std::vector<std::function<void(InputState &, bool)>> steps = {down, down, down, ok,   down,
																  down, down, down, down, ok};
	steps.insert(steps.end(), kControlSave, down);
	steps.push_back(ok);
	w.taps(steps);
	// The key, once the menu waits for it; then Escape on the next control.
	int at = w.rig.stub._presentCount + 2 * int(steps.size()) + 2;
	w.rig.stub.at(at, [](SystemStub_Headless &s) { s._lastRawKey = 283; }); // F2
	w.rig.stub.at(at + 2, [](SystemStub_Headless &s) { s._input.directionMask = kDirectionDown; });
	w.rig.stub.at(at + 3, [](SystemStub_Headless &s) { s._input.directionMask = 0; });
	w.rig.stub.at(at + 4, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
	w.rig.stub.at(at + 5, [](SystemStub_Headless &s) {
		s._input.returnPressed = false;
		s._lastRawKey = 27;
	});
	for (int i = 0; i < 3; ++i) {
		w.rig.stub.at(at + 7 + 2 * i, [](SystemStub_Headless &s) { s._input.escapePressed = true; });
		w.rig.stub.at(at + 8 + 2 * i, [](SystemStub_Headless &s) { s._input.escapePressed = false; });
	}
	w.g->_ui->runMenu();
	const ControlTable &t = w.g->_ui->_options.controls;
	EXPECT_EQ(t.bindings[kControlSave].key, 283);
	EXPECT_EQ(t.bindings[kControlLoad].key, defaultControls().bindings[kControlLoad].key);
	PlayerOptions o;
	ASSERT_TRUE(loadOptionsFile(path, &o));
	EXPECT_EQ(o.controls.bindings[kControlSave].key, 283);
}

TEST_F(PlayerLayerTest, QuitFromTheMenuAsksFirst) {
	WalkingGame w(world);
	w.start(2);
	w.taps({down, down, down, down, ok, ok, back});
	w.g->_ui->runMenu();
	EXPECT_FALSE(w.rig.stub._quitRequested); // No is the default
	w.taps({down, down, down, down, ok, up, ok});
	w.g->_ui->runMenu();
	EXPECT_TRUE(w.rig.stub._quitRequested);
}

TEST_F(PlayerLayerTest, TheAutosaveCountsPlayNotTheMenu) {
	WalkingGame w(world);
	w.start(3);
	EXPECT_FALSE(w.g->_ui->_autosaves); // only kv itself autosaves unless asked
	w.rig.stub._timeMs += kAutosaveIntervalMs;
	w.run(1);
	EXPECT_FALSE(fileExists(w.savePath("kavelto.auto")));
	w.g->_ui->_autosaves = true;
	w.run(1); // the timer starts again from here
	EXPECT_FALSE(fileExists(w.savePath("kavelto.auto")));
	const std::string autosave = w.savePath("kavelto.auto");
	w.rig.stub._timeMs += kAutosaveIntervalMs - 1000; // a second of play left
	w.run(1);
	EXPECT_FALSE(fileExists(autosave));
	// Five minutes in the menu are no play.
	w.rig.stub.at(w.rig.stub._presentCount + 2, [](SystemStub_Headless &s) {
		s._timeMs += kAutosaveIntervalMs;
		s._input.escapePressed = true;
	});
	w.g->_ui->runMenu();
	w.run(10);
	EXPECT_FALSE(fileExists(autosave));
	w.run(15);
	ASSERT_TRUE(fileExists(autosave));
	EXPECT_TRUE(fileExists(autosave + ".png"));
	SaveFile s;
	char why[160] = "";
	EXPECT_EQ(loadSaveFile(autosave.c_str(), &s, why, sizeof(why)), kSaveLoaded) << why;
	EXPECT_STREQ(s.sceneName, "-01.SCN");
}

TEST_F(PlayerLayerTest, QuittingAutosavesAndLoadAutoStartsThere) {
	GameRig rig(world.dir);
	for (int i = 1; i <= 3; ++i) {
		rig.stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
		rig.stub.at(i + 1, [](SystemStub_Headless &s) { s._input.returnPressed = false; });
	}
	rig.stub.at(12, [](SystemStub_Headless &s) { s._quitRequested = true; });
	Game &g = rig.start();
	g._ui->_autosaves = true;
	g.mainLoop();
	const int16_t x = g._sceneObjectsTable[0].x;
	ASSERT_TRUE(fileExists(rig.savePath + "/kavelto.auto"));

	GameRig again(world.dir);
	again.savePath = rig.savePath;
	std::unique_ptr<Game> g2 = again.newGame();
	g2->_startLoadSlot = kAutosaveSlot;
	ASSERT_TRUE(g2->startUp());
	EXPECT_EQ(again.stub._presentCount, 0); // no title picture
	ASSERT_TRUE(g2->runFrame());
	EXPECT_STREQ(g2->_currentSceneScn, "-01.SCN");
	EXPECT_EQ(g2->_sceneObjectsTable[0].x, x + SceneWorld::kWalkerStep); // the saved one, one frame on
	EXPECT_EQ(g2->_stateSlot, 1);
	g2->tearDown();
}

// kv itself, started in a save on SDL's dummy drivers: SIGTERM (a quit
// request through SDL) leaves an autosave that loads, of the same scene.
TEST_F(PlayerLayerTest, SigtermLeavesALoadableAutosave) {
	TempDir saves("kv-saves");
	{
		WalkingGame w(world);
		w.rig.savePath = saves.path();
		w.start(3);
		ASSERT_TRUE(w.g->saveState(3));
	}
	const std::string log = saves.path() + "/kv.log";
	const std::string script = std::string("\"$0\" --datapath='") + world.dir.path() + "' --savepath='" +
							   saves.path() + "' --load=3 >'" + log +
							   "' 2>&1 & pid=$!; "
							   "for i in $(seq 400); do grep -q 'Loaded state from slot 3' '" +
							   log +
							   "' && break; sleep 0.05; done; sleep 0.5; kill -TERM $pid; wait $pid; echo $?";
	const ProcessResult r =
		runProcess({"/bin/sh", "-c", script, KV_BINARY},
				   {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + saves.path()}, 30000);
	EXPECT_EQ(r.out, "0\n") << r.err << readFileBytes(log).size();
	const std::string autosave = saves.path() + "/kavelto.auto";
	SaveFile s;
	char why[160] = "";
	ASSERT_EQ(loadSaveFile(autosave.c_str(), &s, why, sizeof(why)), kSaveLoaded) << why;
	EXPECT_STREQ(s.sceneName, "-01.SCN");
	EXPECT_TRUE(fileExists(autosave + ".png"));
}

TEST(PlayerVolumes, FullVolumeIsUnchangedAndHalfHalves) {
	TempDir dir;
	std::vector<int16_t> samples(4000);
	for (size_t i = 0; i < samples.size(); ++i) {
		samples[i] = int16_t((i * 7919) % 60000 - 30000);
	}
	WavFormat wavFormat;
	const std::vector<uint8_t> bytes = makeWav(wavFormat, pcm16Bytes(samples));
	const std::string path = dir.write("s.wav", Bytes(bytes.begin(), bytes.end()));
	auto output = [&](int soundPercent) {
		SystemStub_Headless stub;
		Mixer mixer(&stub);
		mixer.openAudio();
		mixer.setVolumes(100, soundPercent);
		File f;
		EXPECT_TRUE(f.open(path.c_str(), "rb"));
		int id = -1;
		mixer.playSoundWav(&f, &id);
		return stub.pumpAudio(3000);
	};
	const std::vector<int16_t> full = output(100), half = output(50), none = output(0);
	for (size_t i = 0; i < 6000; ++i) {
		ASSERT_EQ(full[i], samples[i / 2]) << i; // mono on both sides, as it was
		ASSERT_EQ(half[i], samples[i / 2] >> 1) << i;
		ASSERT_EQ(none[i], 0) << i;
	}
}

} // namespace
