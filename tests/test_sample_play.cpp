// The sample game played through on the headless platform with a player's
// taps, from the opening movies and the title pictures to "END.SCN" and the
// end of the game: the scenes entered, the walls, the talk with the keeper
// on the dialogue screen, the bag screen, the danger and the game over with
// its restart, the music of each scene, the final movie. SampleScreens
// looks closer at the dialogue, the bag, a saved game and the overlays.

#include "test_sample_player.h"
#include "test_save_roundtrip.h"

#include "common/file.h"
#include "movies/avi_demuxer.h"
#include "temp_dir.h"

#include "saveload/save_file.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

const std::vector<std::string> kBothWays = {"-01.SCN",    "MARKET.SCN", "CLIFF.SCN", "-01.SCN",
											"MARKET.SCN", "CLIFF.SCN",  "LIGHT.SCN", "END.SCN"};

int movieFrames(const char *name) {
	File f;
	AVI_Demuxer demux;
	const std::string path = std::string(KV_SAMPLE_DIR) + "/DATA/DATA/" + name;
	const int n = f.open(path.c_str(), "rb") && demux.open(&f) ? demux._framesCount : -1;
	demux.close();
	return n;
}

const SamplePlayer::Key kReturn = SamplePlayer::key(&InputState::returnPressed);
const SamplePlayer::Key kDown = SamplePlayer::direction(kDirectionDown);
const SamplePlayer::Key kRight = SamplePlayer::direction(kDirectionRight);

// Tessa's three choices wait on the dialogue screen.
bool choosing(const Game &g) {
	return g._dialogueDataState == kDialogueDataLoaded && g._dialogueChoiceCounter == 3 &&
		   !g._dialogueSpeechPlaying;
}

bool inScene(const SamplePlayer &p, const char *name) {
	return strcmp(p.game._currentSceneScn, name) == 0;
}

// Quay to market, the oil can into the bag.
void toTheMarket(SamplePlayer &p) {
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "MARKET.SCN"));
	ASSERT_TRUE(p.walk(kDirectionRight, [&] { return p.var(12) == 1; })) << "the oil can was not taken";
	EXPECT_EQ(p.bag(), (std::vector<std::string>{"MATCHES", "OILCAN"}));
	const SceneObject *can = p.object("OILCAN");
	ASSERT_NE(can, nullptr);
	EXPECT_LE(can->state, 0) << "the oil can is still in the scene";
}

// Space beside the keeper: he greets her; at her three choices Down and
// Return ask about the oil can, he answers, and at the three again Return
// asks for the key; he gives it, the talk ends with 1, and the key is in
// the bag.
void talkToTheKeeper(SamplePlayer &p) {
	ASSERT_TRUE(p.walk(kDirectionRight, [&] { return p.heroX() >= 330; }));
	const size_t said = p.linesSaid.size();
	// By value: a talk that goes otherwise leaves these waiting after the return.
	p.tapsWhen([&p, said] { return choosing(p.game) && p.linesSaid.size() == said + 1; }, {kDown, kReturn});
	p.tapsWhen([&p, said] { return choosing(p.game) && p.linesSaid.size() == said + 3; }, {kReturn});
	p.tap(&InputState::spacePressed);
	EXPECT_STREQ(p.game._dialogueFile, "..\\dlg\\keeper.dlg");
	EXPECT_STREQ(p.game._dialogueStartNode, "k1");
	EXPECT_EQ(std::vector<std::string>(p.linesSaid.begin() + long(said), p.linesSaid.end()),
			  (std::vector<std::string>{"..\\wav\\k1.wav", "..\\wav\\j1b.wav", "..\\wav\\k3.wav",
										"..\\wav\\j1a.wav", "..\\wav\\k2.wav"}));
	EXPECT_EQ(p.var(10), 1) << "the talk's result 1 gave no key";
	// The key leaves the stall for the bag.
	p.frame();
	EXPECT_EQ(p.bag(), (std::vector<std::string>{"MATCHES", "OILCAN", "KEY"}));
	const SceneObject *key = p.object("KEY");
	ASSERT_NE(key, nullptr);
	EXPECT_LE(key->state, 0) << "the key still hangs at the stall";
}

// Whether the 640 x 480 screen differs from the scene's background inside
// a rectangle.
bool screenDiffersFromBackground(SamplePlayer &p, int x0, int y0, int w, int h) {
	const SceneBitmap &bg = p.game._bitmapBuffer3;
	const uint8_t *pal = p.stub._paletteBytes;
	for (int y = y0; y < y0 + h; ++y) {
		for (int x = x0; x < x0 + w; ++x) {
			const uint8_t c = bg.bits[(bg.h - y) * bg.pitch + x];
			const uint32_t rgb = c ? uint32_t(pal[4 * c + 2]) << 16 | pal[4 * c + 1] << 8 | pal[4 * c] : 0;
			if (p.stub._screen.pixel(x, y) != rgb) {
				return true;
			}
		}
	}
	return false;
}

// THE END is a picture without the game's overlays: neither the life bar
// (Ctrl shows it elsewhere) nor the object still chosen in the bag.
void theLastPictureShowsNoOverlays(SamplePlayer &p) {
	if (!p.game._lifeBarDisplayed) {
		p.tap(&InputState::ctrlPressed);
	}
	p.frame();
	ASSERT_TRUE(p.game._lifeBarDisplayed);
	ASSERT_EQ(p.game._currentBagAction, 3);
	ASSERT_GE(p.game._currentBagObject, 0) << "no object left chosen to show";
	// The life bar's panel above the beam, and the chosen object's frame.
	EXPECT_FALSE(screenDiffersFromBackground(p, 386, 19, 110, 16)) << "the life bar shows on THE END";
	EXPECT_FALSE(screenDiffersFromBackground(p, p.game._bagPosX, p.game._bagPosY, 40, 44))
		<< "the chosen bag object shows on THE END";
}

// The opcode names that the sample's scripts (sample/scripts/*.asm) use.
std::set<std::string> opcodesOfTheSampleScripts() {
	std::set<std::string> names;
	const std::regex opcode("^\\s*((cop|oop)_\\w+)");
	for (const auto &e : std::filesystem::directory_iterator(KV_SAMPLE_SOURCE_DIR "/scripts")) {
		const std::vector<unsigned char> bytes = readFileBytes(e.path().string());
		std::istringstream lines(std::string(bytes.begin(), bytes.end()));
		std::smatch m;
		for (std::string line; std::getline(lines, line);) {
			if (std::regex_search(line, m, opcode)) {
				names.insert(m[1]);
			}
		}
	}
	return names;
}

// A play-through runs every condition and operator the sample's scripts
// hold: each condition is tested at least once, each operator run.
void expectEverySampleOpcodeRan(const SamplePlayer &p) {
	const std::set<std::string> used = opcodesOfTheSampleScripts();
	ASSERT_GT(used.size(), 20u) << "no scripts read from " KV_SAMPLE_SOURCE_DIR "/scripts";
	for (const std::string &name : used) {
		EXPECT_TRUE(p.opcodesRun.count(name)) << name << " is in the sample's scripts but never ran";
	}
}

TEST(SamplePlayThrough, FromTheMoviesToTheEnd) {
	TempDir saves;
	SamplePlayer p(saves.path());
	const int logoFrames = movieFrames("LOGO.AVI"), introFrames = movieFrames("INTRO.AVI");
	ASSERT_GT(introFrames, 10) << "the sample's movies are missing: build the target sample";

	// A file kv writes, kv loads: every state of the play-through saves,
	// and the file loads into the same state in a Game of its own.
	SaveRoundTrip roundTrip(KV_SAMPLE_DIR "/DATA", p.savePath.c_str(), KV_SAMPLE_DIR "/MUSIC");
	int roundTrips = 0;
	p.afterFrame = [&] {
		if (p.game._loadDataState == kLoadDataObjects) {
			EXPECT_TRUE(roundTrip.check(p.game))
				<< "frame " << p.framesRun << " in " << p.game._currentSceneScn;
			++roundTrips;
		}
	};

	// The logo plays whole, Return skips the opening movie after three of
	// its pictures, Return passes each title picture.
	ASSERT_TRUE(p.startUp(3));
	EXPECT_EQ(p.logoPictures, logoFrames);
	EXPECT_GE(p.introPictures, 3);
	EXPECT_LT(p.introPictures, introFrames);
	EXPECT_EQ(p.stub._presentCount, 5);
	EXPECT_FALSE(p.stub._input.returnPressed) << "the last title picture did not take its Return";
	p.traceOpcodes();

	// The quay: the matches from its Bag section, its music; the water's
	// edge stops Tessa, who walks mirrored to the left.
	ASSERT_TRUE(p.frame());
	EXPECT_TRUE(inScene(p, "-01.SCN"));
	EXPECT_EQ(p.bag(), std::vector<std::string>{"MATCHES"});
	EXPECT_STREQ(p.game._currentMusic, "..\\midi\\jungle1.mid");
	EXPECT_TRUE(p.musicPlaying()) << "no MUSIC/track03.ogg";
	p.walk(
		kDirectionLeft, [] { return false; }, 20);
	EXPECT_EQ(p.heroX(), 54);
	EXPECT_EQ(p.object("TESSA")->flipPrev, kFlipMirrored);

	// First time through: the oil can, but no key; the gate stops her.
	toTheMarket(p);
	EXPECT_STREQ(p.game._currentMusic, "..\\midi\\merian1.mid");
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "CLIFF.SCN"));
	EXPECT_EQ(p.heroX(), 60);
	EXPECT_EQ(p.object("TESSA")->flipPrev, 0);
	p.walk(
		kDirectionRight, [] { return false; }, 100);
	EXPECT_TRUE(inScene(p, "CLIFF.SCN")) << "the locked gate let her through";
	EXPECT_EQ(p.heroX(), 504);
	EXPECT_EQ(p.var(0), 0) << "walking on at a steady pace, the rocks miss her";

	// She waits under the falling rocks: two points a hit, game over above 9.
	ASSERT_TRUE(p.walk(kDirectionLeft, [&] { return p.heroX() <= 300; }));
	int hits = 0;
	for (int n = 0; n < 400 && !p.game._gameOver; ++n) {
		const int16_t before = p.var(0);
		p.frame();
		hits += p.var(0) > before;
		EXPECT_LE(p.game._soundPriority, 9);
	}
	ASSERT_TRUE(p.game._gameOver);
	EXPECT_EQ(hits, 5);
	EXPECT_EQ(p.var(0), 10);
	EXPECT_STREQ(p.game._currentMusic, "..\\midi\\gameover.mid");
	EXPECT_TRUE(p.musicPlaying()) << "no MUSIC/track11.ogg";
	EXPECT_EQ(p.game._soundPriority, 1) << "the crash did not take the sound over";
	const int x = p.heroX();
	p.walk(
		kDirectionRight, [] { return false; }, 10);
	EXPECT_EQ(p.heroX(), x) << "she walks on after the game is over";
	p.tap(&InputState::ctrlPressed);
	EXPECT_TRUE(p.game._lifeBarDisplayed);

	// Return starts again from the quay, with only the matches.
	p.tap(&InputState::returnPressed);
	EXPECT_TRUE(inScene(p, "-01.SCN"));
	EXPECT_FALSE(p.game._gameOver);
	EXPECT_EQ(p.var(0), 0);
	EXPECT_EQ(p.bag(), std::vector<std::string>{"MATCHES"});

	// Second time: the oil can and the key, through the gate to the lamp.
	toTheMarket(p);
	talkToTheKeeper(p);
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "CLIFF.SCN"));
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "LIGHT.SCN"));
	EXPECT_EQ(p.var(0), 0);
	EXPECT_STREQ(p.game._currentMusic, "..\\midi\\telquad.mid");
	ASSERT_TRUE(p.walk(kDirectionRight, [&] { return p.heroX() >= 320; }));

	// Space with nothing chosen in the bag: the lamp stays dark.
	p.tap(&InputState::spacePressed);
	EXPECT_EQ(p.var(40), 0);
	// Tab opens the bag: Right three times goes from the first action to
	// the object row (the matches), once more to the oil can, and Return
	// closes it. With the oil can chosen the lamp burns, the can is used
	// up, and the end follows: the final movie, then END.SCN.
	p.taps({kRight, kRight, kRight, kRight, kReturn});
	const int atTheLamp = p.heroX(), framesBeforeBag = p.framesRun;
	p.tap(&InputState::tabPressed);
	EXPECT_EQ(p.framesRun - framesBeforeBag, 2);
	EXPECT_EQ(p.game._currentBagAction, 3);
	EXPECT_EQ(p.game._currentBagObject, 1);
	EXPECT_EQ(p.heroX(), atTheLamp) << "the Right taps in the bag walked her";
	EXPECT_EQ(p.stub.pendingActions(), 1u) << "taps left over after the bag closed";
	const int shownBefore = p.stub._overlayShownCount;
	p.tap(&InputState::spacePressed);
	EXPECT_EQ(p.var(40), 1);
	EXPECT_EQ(p.bag(), (std::vector<std::string>{"MATCHES", "KEY"}));
	for (int n = 0; n < 100 && !inScene(p, "END.SCN") && p.frame(); ++n) {
	}
	ASSERT_TRUE(inScene(p, "END.SCN"));
	EXPECT_EQ(p.var(241), 2);
	EXPECT_EQ(p.stub._overlayShownCount - shownBefore, movieFrames("FINAL.AVI"));
	EXPECT_STREQ(p.game._currentMusic, "..\\midi\\complete.mid");
	EXPECT_EQ(p.scenes, kBothWays);

	theLastPictureShowsNoOverlays(p);

	// Return on the last picture ends the game.
	p.frames(5);
	EXPECT_TRUE(p.running);
	p.tap(&InputState::returnPressed);
	EXPECT_FALSE(p.running);
	EXPECT_FALSE(p.stub._quitRequested);
	EXPECT_EQ(p.log().find("ERROR"), std::string::npos) << p.log();
	EXPECT_LT(p.framesRun, 2000);
	expectEverySampleOpcodeRan(p);
	EXPECT_GT(roundTrips, p.framesRun / 2);
}

// A fresh game at the market with the oil can in the bag.
void startAtTheMarket(SamplePlayer &p) {
	ASSERT_TRUE(p.startUp(0));
	ASSERT_TRUE(p.frame());
	toTheMarket(p);
}

// The length of a sound of the sample's data in 50 ms pictures.
int picturesOf(const char *wav) {
	const std::vector<unsigned char> bytes = readFileBytes(std::string(KV_SAMPLE_DIR) + "/DATA/wav/" + wav);
	return bytes.size() > 44 ? int((bytes.size() - 44) / 2 * 20 / 22050) : 0;
}

TEST(SampleScreens, TheKeepersTalkEndsWithTheKey) {
	TempDir saves;
	SamplePlayer p(saves.path());
	startAtTheMarket(p);
	ASSERT_TRUE(p.walk(kDirectionRight, [&] { return p.heroX() >= 330; }));
	// The keeper's first line is said at once and Return cuts it short; at
	// Tessa's three choices Return takes the first ("I need the key"), the
	// keeper answers, and the talk ends with 1. The dialogue's music plays
	// meanwhile, the market's comes back after it.
	Game &g = p.game;
	int greeted = -1, choicesShown = -1;
	bool musicMeanwhile = false;
	const int marketMusic = g._mixerMusicId;
	int dialogueMusic = -1;
	p.when([&] { return !p.linesSaid.empty(); }, [&] { greeted = p.stub._presentCount; });
	p.tapsWhen([&] { return greeted >= 0 && p.stub._presentCount >= greeted + 5; }, {kReturn});
	p.when([&] { return choosing(g); },
		   [&] {
			   choicesShown = p.stub._presentCount;
			   // Another track than the market's, which it does not forget.
			   musicMeanwhile = strcmp(g._currentMusic, "..\\midi\\merian1.mid") == 0 && p.musicPlaying();
			   dialogueMusic = g._mixerMusicId;
			   p.taps({kReturn});
		   });
	p.tap(&InputState::spacePressed);
	ASSERT_GE(choicesShown, 0) << "the three choices never showed";
	EXPECT_LT(choicesShown - greeted, picturesOf("k1.wav") / 2) << "Return did not cut the greeting short";
	EXPECT_TRUE(musicMeanwhile);
	EXPECT_NE(dialogueMusic, marketMusic) << "the dialogue's music did not start";
	EXPECT_EQ(p.linesSaid,
			  (std::vector<std::string>{"..\\wav\\k1.wav", "..\\wav\\j1a.wav", "..\\wav\\k2.wav"}));
	EXPECT_EQ(p.var(10), 1) << "the talk did not end with the key";
	EXPECT_TRUE(p.musicPlaying()) << "the market's music did not come back";
	EXPECT_NE(g._mixerMusicId, dialogueMusic);
	// Escape at the choices of a second talk leaves it at once, without a
	// result for the scripts.
	p.tapsWhen([&] { return choosing(g); }, {SamplePlayer::key(&InputState::escapePressed)});
	p.tap(&InputState::spacePressed);
	EXPECT_EQ(p.linesSaid.size(), 4u);
	EXPECT_EQ(g._dialogueDataState, kDialogueDataNone) << "the second talk did not end";
	EXPECT_FALSE(g._dialogueEnded);
	EXPECT_TRUE(p.musicPlaying());
}

TEST(SampleScreens, TheBagChoosesTheOilCanForTheLamp) {
	TempDir saves;
	SamplePlayer p(saves.path());
	startAtTheMarket(p);
	talkToTheKeeper(p);
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "CLIFF.SCN"));
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "LIGHT.SCN"));
	ASSERT_TRUE(p.walk(kDirectionRight, [&] { return p.heroX() >= 320; }));
	// The sample's bag panel of 400 x 70 lies at (120, 102): a click on its
	// second slot takes the oil can, Tab closes the bag, and the scene view
	// shows the can in its frame at the scene's bag position.
	EXPECT_FALSE(screenDiffersFromBackground(p, p.game._bagPosX, p.game._bagPosY, 40, 44));
	const SamplePlayer::Key click = [](InputState &in, bool down) {
		in.mouseX = 120 + 261 + 32 + 16;
		in.mouseY = 102 + 4 + 20;
		in.mouseLeftPressed = down;
	};
	p.taps({click, SamplePlayer::key(&InputState::tabPressed)});
	p.tap(&InputState::tabPressed);
	EXPECT_EQ(p.game._currentBagAction, 3);
	EXPECT_EQ(p.game._currentBagObject, 1);
	EXPECT_TRUE(screenDiffersFromBackground(p, p.game._bagPosX, p.game._bagPosY, 40, 44))
		<< "the chosen object is not shown over the scene";
	p.tap(&InputState::spacePressed);
	EXPECT_EQ(p.var(40), 1) << "the oil can chosen in the bag did not fill the lamp";
}

TEST(SampleScreens, ASaveAtTheMarketIsLoadedFromTheCliff) {
	TempDir saves;
	SamplePlayer p(saves.path());
	startAtTheMarket(p);
	const int x = p.heroX();
	p.tap(&InputState::saveRequested);
	EXPECT_FALSE(readFileBytes(saves.path() + "/kavelto.001").empty()) << "no saved game in slot 1";
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "CLIFF.SCN"));
	EXPECT_EQ(p.bag().size(), 2u);
	p.tap(&InputState::loadRequested);
	EXPECT_TRUE(inScene(p, "MARKET.SCN"));
	EXPECT_EQ(p.heroX(), x);
	EXPECT_EQ(p.var(12), 1);
	EXPECT_EQ(p.bag(), (std::vector<std::string>{"MATCHES", "OILCAN"}));
	EXPECT_STREQ(p.game._currentMusic, "..\\midi\\merian1.mid");
	EXPECT_TRUE(p.musicPlaying());
	const SceneObject *can = p.object("OILCAN");
	ASSERT_NE(can, nullptr);
	EXPECT_LE(can->state, 0) << "the oil can came back into the scene";
	// The loaded game goes on from there.
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "CLIFF.SCN"));
	EXPECT_EQ(p.bag(), (std::vector<std::string>{"MATCHES", "OILCAN"}));
	EXPECT_EQ(p.log().find("ERROR"), std::string::npos) << p.log();
}

// The menu's way: F5, Save, slot 1; then F5, Quit, Yes, and the autosave
// the main loop writes on its way out; kv started again with --load=auto
// finds Tessa where she was, with the oil can in the bag.
TEST(SampleScreens, SavedFromTheMenuQuitAndStartedAgainInTheAutosave) {
	TempDir saves;
	int x = 0;
	{
		SamplePlayer p(saves.path());
		startAtTheMarket(p);
		x = p.heroX();
		const SamplePlayer::Key menu = [](InputState &in, bool down) {
			in.menuRequested = in.menuRequested || down;
		};
		const SamplePlayer::Key up = SamplePlayer::direction(kDirectionUp);
		p.taps({menu, kDown, kReturn, kReturn});
		p.frames(2);
		EXPECT_FALSE(readFileBytes(saves.path() + "/kavelto.001").empty()) << "no save in slot 1";
		EXPECT_FALSE(readFileBytes(saves.path() + "/kavelto.001.png").empty()) << "no picture of slot 1";
		EXPECT_EQ(p.heroX(), x) << "the game went on in the menu";
		p.taps({menu, kDown, kDown, kDown, kDown, kReturn, up, kReturn});
		p.frames(3);
		EXPECT_FALSE(p.running);
		ASSERT_TRUE(p.stub._quitRequested);
		p.game._ui->_autosaves = true; // as kv's
		p.game._ui->autosaveOnQuit();  // as the main loop does on its way out
	}
	ASSERT_FALSE(readFileBytes(saves.path() + "/kavelto.auto").empty());
	SamplePlayer again(saves.path());
	ASSERT_TRUE(again.startInSave(kAutosaveSlot));
	EXPECT_EQ(again.stub._overlayShownCount, 0) << "the movies played";
	again.frames(1);
	EXPECT_TRUE(inScene(again, "MARKET.SCN"));
	EXPECT_EQ(again.heroX(), x);
	EXPECT_EQ(again.bag(), (std::vector<std::string>{"MATCHES", "OILCAN"}));
	EXPECT_TRUE(again.musicPlaying());
	ASSERT_TRUE(again.walkToScene(kDirectionRight, "CLIFF.SCN"));
	EXPECT_EQ(again.log().find("ERROR"), std::string::npos) << again.log();
}

TEST(SampleScreens, TheLifeBarAndTheGameOverPictureShow) {
	TempDir saves;
	SamplePlayer p(saves.path());
	ASSERT_TRUE(p.startUp(0));
	ASSERT_TRUE(p.frame());
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "MARKET.SCN"));
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "CLIFF.SCN"));
	ASSERT_TRUE(p.walk(kDirectionRight, [&] { return p.heroX() >= 270; }));
	p.tap(&InputState::ctrlPressed);
	EXPECT_TRUE(screenDiffersFromBackground(p, 386, 19, 110, 40)) << "no life bar";
	for (int n = 0; n < 400 && !p.game._gameOver; ++n) {
		p.frame();
	}
	ASSERT_TRUE(p.game._gameOver);
	p.frame();
	EXPECT_TRUE(screenDiffersFromBackground(p, 93, 111, 454, 120)) << "no game-over picture";
}

// The waves take the quay's boat along its mooring; when Tessa comes back
// from the market (from the right, facing left) the quay puts the boat
// back where it was when she left, from the status its script kept.
TEST(SampleScreens, BackOnTheQuayTheBoatIsWhereTheWavesLeftIt) {
	TempDir saves;
	SamplePlayer p(saves.path());
	ASSERT_TRUE(p.startUp(0));
	p.frames(110);
	const SceneObject *boat = p.object("BOAT");
	ASSERT_NE(boat, nullptr);
	EXPECT_EQ(boat->xPrev, 158) << "five seconds on, a wave took the boat from 150 to the next place";
	ASSERT_TRUE(p.walkToScene(kDirectionRight, "MARKET.SCN"));
	const SceneObjectStatus kept = p.game._sceneObjectStatusTable[0];
	EXPECT_GE(kept.x, 158);
	ASSERT_TRUE(p.walkToScene(kDirectionLeft, "-01.SCN"));
	boat = p.object("BOAT");
	ASSERT_NE(boat, nullptr);
	EXPECT_EQ(boat->xPrev, kept.x);
	EXPECT_EQ(boat->yPrev, kept.y);
	// Mirrored, her Coord (580,300) is her right edge: 580 - 48 + 1.
	EXPECT_EQ(p.heroX(), 533);
	EXPECT_EQ(p.object("TESSA")->flipPrev, kFlipMirrored);
	EXPECT_EQ(p.log().find("ERROR"), std::string::npos) << p.log();
}

// A player who never answers: the test fails instead of waiting forever.
TEST(SampleScreens, ATalkNobodyAnswersFailsTheTest) {
	TempDir saves;
	SamplePlayer p(saves.path());
	startAtTheMarket(p);
	ASSERT_TRUE(p.walk(kDirectionRight, [&] { return p.heroX() >= 330; }));
	p.maxPictures = p.stub._presentCount + 200;
	EXPECT_NONFATAL_FAILURE(p.tap(&InputState::spacePressed), "still waits for input");
	EXPECT_FALSE(p.running);
}

} // namespace
