// Dialogue test data made with the kit, and a rig that runs handleDialogue
// on it through the headless platform.
//
// DialogueArt holds the frame drawn around the faces ("..\wgp\frame.spr"),
// a left and a right face and the closing animation ("..\wgp\kiss.spr"),
// every frame a different pattern, kept so that a test can compose the
// expected screen itself. DialogueRig builds a Game on a data directory with
// those files, a background, a dialogue file and speech sounds (each WAV
// holds one sample value, so the mixed output tells which line plays), and
// runs a dialogue while it records the state after every dialogue frame and
// mixes 50 ms of audio per frame, as the real device would.
#pragma once

#include "data_dir.h"
#include "dialogue_frame.h"
#include "game_rig.h"
#include "mov.h"
#include "picture.h"
#include "platform/systemstub_headless.h"
#include "scene_text.h"
#include "scene_world.h"
#include "script_asm.h"
#include "spr.h"
#include "wav.h"
#include "wgp.h"

#include "audio/mixer.h"
#include "dialogue/dialogue.h"
#include "dialogue/font.h"
#include "game/game.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

static const int kDialogueAudioFramesPerPoll = 1103; // 50 ms at 22050 Hz

inline WorldSprite dialoguePattern(int w, int h, int seed) {
	WorldSprite s{w, h, std::vector<uint8_t>(size_t(w) * h)};
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			s.pixels[size_t(y) * w + x] = uint8_t(1 + (x / 4 * 5 + y / 3 * 11 + seed * 37) % 254);
		}
	}
	return s;
}

struct DialogueArt {
	WorldSprite frame = dialoguePattern(120, 180, 1);
	std::vector<WorldSprite> left, right, kiss;
	static const int kFaceFrames = 3, kKissFrames = 4;

	DialogueArt() {
		for (int n = 0; n < kFaceFrames; ++n) {
			left.push_back(dialoguePattern(90, 140, 10 + n));
			right.push_back(dialoguePattern(100, 150, 20 + n));
		}
		for (int n = 0; n < kKissFrames; ++n) {
			kiss.push_back(dialoguePattern(110, 100, 30 + n));
		}
	}

	static Bytes sprOf(const std::vector<WorldSprite> &frames) {
		SprMotion m;
		for (const WorldSprite &s : frames) {
			m.push_back(makeSprFrame(s.w, s.h, s.pixels));
		}
		return makeSpr({m});
	}

	void addTo(DataDir &dir) const {
		dir.add("..\\wgp\\frame.spr", makeDialogueFrame(frame.w, frame.h, frame.pixels));
		dir.add("..\\wgp\\left.spr", sprOf(left));
		dir.add("..\\wgp\\right.spr", sprOf(right));
		dir.add("..\\wgp\\kiss.spr", sprOf(kiss));
	}
};

// A speech sound of the given length holding one sample value.
inline Bytes speechOf(int frames, int16_t value, int rate = 22050) {
	WavFormat wavFormat;
	wavFormat.rate = rate;
	return makeWav(wavFormat, pcm16Bytes(std::vector<int16_t>(size_t(frames), value)));
}

inline Bytes textBytes(const std::string &s) {
	return Bytes(s.begin(), s.end());
}

// Names the dialogue operator would have stored (they must outlive the run).
static const char *const kTalkFile = "..\\dlg\\talk.dlg";
static const char *const kLeftFace = "..\\wgp\\left.spr";
static const char *const kRightFace = "..\\wgp\\right.spr";

inline void setDialogueNames(Game &g, const char *node) {
	g._dialogueStartNode = node;
	g._dialogueFile = kTalkFile;
	g._dialogueSpriteFileLeft = kLeftFace;
	g._dialogueSpriteFileRight = kRightFace;
}

// The state of the dialogue after one of its frames.
struct DialogueStep {
	int choices, choiceNum, speaker;
	bool speaking, ended;
	int result;
	std::string firstText; // of the current node's first choice
	int16_t sample;        // the first sample mixed while the frame was shown
	uint32_t timeMs;
	std::vector<uint32_t> probes; // the screen at DialogueRig::probeAt
};

struct DialogueRig : GameRig {
	Picture room = makePicture(640, 480, kPictureScene, 5);
	DialogueArt art;
	std::vector<DialogueStep> trace;
	std::vector<std::pair<int, int>> probeAt; // screen pixels recorded after every frame

	// The dialogue file, then any further files (speech) the test adds.
	explicit DialogueRig(const DialogueText &dlg, const std::function<void(DataDir &)> &addFiles = nullptr) {
		dir.addStartupScene();
		dir.add("..\\wgp\\room.wgp", makeWgpBitmap(room));
		art.addTo(dir);
		dir.add(kTalkFile, textBytes(dlg.text()));
		if (addFiles) {
			addFiles(dir);
		}
		start(); // music in MUSIC of the data directory
		stub.init("Kavelto", kScreenWidth, kScreenHeight);
		g->allocateBuffers();
		g->loadWGP("..\\wgp\\room.wgp");
		stub.setPalette(g->_bitmapBuffer0 + kBitmapPaletteOffset, 256);
		g->_mixer->openAudio();
	}

	// The key goes down for the poll of dialogue frame k (counted from 0)
	// and comes up for the next one.
	void tap(int k, const std::function<void(InputState &, bool)> &key) {
		stub.at(k, [key](SystemStub_Headless &s) { key(s._input, true); });
		stub.at(k + 1, [key](SystemStub_Headless &s) { key(s._input, false); });
	}
	typedef void (*Key)(InputState &, bool);
	void taps(const std::vector<std::pair<int, Key>> &keys) {
		for (const auto &k : keys) {
			tap(k.first, k.second);
		}
	}
	static void down(InputState &in, bool on) { direction(in, kDirectionDown, on); }
	static void up(InputState &in, bool on) { direction(in, kDirectionUp, on); }
	static void enter(InputState &in, bool on) { in.returnPressed = on; }
	static void escape(InputState &in, bool on) { in.escapePressed = on; }
	static void direction(InputState &in, uint8_t bit, bool on) {
		in.directionMask = on ? uint8_t(in.directionMask | bit) : uint8_t(in.directionMask & ~bit);
	}

	// Runs the dialogue from node; a dialogue still on screen after
	// maxFrames frames is ended with a quit request.
	void run(const char *node, int maxFrames = 200) {
		setDialogueNames(*g, node);
		trace.clear();
		if (!_recording) {
			record(maxFrames);
			_recording = true;
		}
		g->handleDialogue();
	}

	// Pixels of the composed screen.
	uint32_t pixel(int x, int y) const { return stub._screen.pixel(x, y); }
	uint32_t paletteColour(uint8_t index) const { return stub._screen._palette[index]; }

private:
	bool _recording = false;

	void record(int maxFrames) {
		stub.at(stub._presentCount + 1, [this, maxFrames](SystemStub_Headless &s) {
			const Game &game = *g;
			DialogueStep step = {game._dialogueChoiceCounter,
								 game._dialogueChoiceNum,
								 game._dialogueSpeaker,
								 game._dialogueSpeechPlaying,
								 game._dialogueEnded,
								 game._dialogueResult,
								 game._dialogueChoiceCounter ? game._dialogueChoicesTable[0].text : "",
								 s.pumpAudio(kDialogueAudioFramesPerPoll)[0],
								 s._timeMs,
								 {}};
			for (const auto &p : probeAt) {
				step.probes.push_back(s._screen.pixel(p.first, p.second));
			}
			trace.push_back(step);
			if (int(trace.size()) >= maxFrames) {
				s._quitRequested = true;
			}
			record(maxFrames);
		});
	}
};

// A small game for the main loop: three title pictures, a room (-01.SCN)
// whose hero runs heroScript and whose exit 1 leads to GARDEN.SCN, a still
// garden, the dialogue art and the given dialogue file.
inline void writeDialogueGame(DataDir &dir, const std::string &heroScript, const DialogueText &dlg) {
	static const char *const kTitles[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"};
	for (int i = 0; i < 3; ++i) {
		dir.add(kTitles[i], makeWgpBitmap(makePicture(640, 480, kPictureScene, 80 + i)));
	}
	dir.add("..\\wgp\\room.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 5)));
	dir.add("..\\wgp\\garden.wgp", makeWgpBitmap(makePicture(640, 480, kPictureScene, 6)));
	const WorldSprite hero = dialoguePattern(40, 60, 7);
	dir.add("..\\mov\\HERO.SPR", makeSpr({{makeSprFrame(hero.w, hero.h, hero.pixels)}}));
	Bytes code;
	std::string why;
	EXPECT_TRUE(assembleScript(heroScript, &code, &why)) << why;
	MovWriter room("HERO.SPR", "..\\wgp\\room.wgp");
	room.object({"HERO", {movtag::position(300, 250), movtag::depth(10), movtag::mode(1)}}).script(code);
	dir.add("..\\mov\\hero.mov", room.bytes());
	MovWriter garden("HERO.SPR", "..\\wgp\\garden.wgp");
	garden.object({"STATUE", {movtag::position(100, 150), movtag::depth(10), movtag::mode(3)}})
		.script(Bytes());
	dir.add("..\\mov\\garden.mov", garden.bytes());
	dir.add("-01.SCN", textBytes(SceneText()
									 .movies({"..\\mov\\hero.mov"})
									 .screen("..\\wgp\\room.wgp")
									 .scenes({{1, "GARDEN.SCN"}})
									 .end()
									 .text()));
	dir.add(
		"GARDEN.SCN",
		textBytes(SceneText().movies({"..\\mov\\garden.mov"}).screen("..\\wgp\\garden.wgp").end().text()));
	DialogueArt().addTo(dir);
	dir.add(kTalkFile, textBytes(dlg.text()));
}

// The entry of the palette (4-byte blue, green, red entries) nearest to the
// colour, the first on a tie.
inline uint8_t nearestEntry(const uint8_t *bgr0, int r, int g, int b) {
	int best = 0, bestD = INT_MAX;
	for (int i = 0; i < 256; ++i) {
		const int d = (bgr0[4 * i + 2] - r) * (bgr0[4 * i + 2] - r) +
					  (bgr0[4 * i + 1] - g) * (bgr0[4 * i + 1] - g) + (bgr0[4 * i] - b) * (bgr0[4 * i] - b);
		if (d < bestD) {
			best = i;
			bestD = d;
		}
	}
	return uint8_t(best);
}
