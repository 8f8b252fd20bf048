// Plays the sample game (build*/sample, made by kv-sample-build) on the
// headless platform, one frame at a time: keys are held between frames, or
// tapped the way a player taps them (down at one poll of the platform's
// events, up at the next), in the frame loop and inside the dialogue and
// bag loops alike; the audio callback is pumped for the time the fake clock
// has gone on, so that sounds end as they would, and every scene entered is
// recorded. A game that waits for input the player never gives quits after
// maxPictures pictures and fails the test, rather than waiting forever.
// With traceOpcodes(), the frames note every script opcode they run.
#pragma once

#include "platform/systemstub_headless.h"

#include "audio/mixer.h"
#include "common/util.h"
#include "game/game.h"
#include "ui/player_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef KV_SAMPLE_DIR
#error "KV_SAMPLE_DIR names the built sample game"
#endif

class SamplePlayer {
public:
	const std::string savePath; // the Game keeps the pointer
	SystemStub_Headless stub;
	Game game;
	std::vector<std::string> scenes;    // every scene entered, in order
	std::vector<std::string> linesSaid; // the speech of every dialogue line begun, in order
	bool running = true;
	int framesRun = 0;
	// Twice the pictures a whole play-through shows, and more.
	int maxPictures = 3000;
	// Runs after every frame that the game goes on from.
	std::function<void()> afterFrame;

	// A key of InputState as a tap sets it: down or up.
	typedef std::function<void(InputState &, bool)> Key;
	static Key key(bool InputState::*k) {
		return [k](InputState &in, bool down) { in.*k = down; };
	}
	static Key direction(uint8_t bit) {
		return [bit](InputState &in, bool down) {
			in.directionMask = uint8_t(down ? in.directionMask | bit : in.directionMask & ~bit);
		};
	}

	explicit SamplePlayer(const std::string &saves)
		: savePath(saves), game(&stub, KV_SAMPLE_DIR "/DATA", savePath.c_str(), KV_SAMPLE_DIR "/MUSIC") {
		stub.at(0, [this](SystemStub_Headless &s) { pumpAudio(s); });
	}
	~SamplePlayer() {
		if (_started) {
			game.tearDown();
		}
		g_debugMask = _debugMaskBefore;
	}

	// From now on every frame notes the handler names of the conditions
	// tested and the operators run (the engine's opcode channel writes
	// "Game::NAME" to the standard output) in opcodesRun.
	void traceOpcodes() {
		g_debugMask = uint16_t(g_debugMask | kDebugOpcodes);
		_tracing = true;
	}
	std::set<std::string> opcodesRun;

	// The movies and the title pictures: Return skips the opening movie
	// after skipIntroAfter of its pictures (-1 lets it play) and then
	// dismisses the three titles.
	bool startUp(int skipIntroAfter) {
		// The screen is blanked (presented) before each movie: the logo's is
		// present 1, the opening movie's present 2, the titles 3 to 5.
		stub.at(2, [this](SystemStub_Headless &s) { logoPictures = s._overlayShownCount; });
		if (skipIntroAfter >= 0) {
			stub.at(2, [this, skipIntroAfter](SystemStub_Headless &s) { tapIntro(s, skipIntroAfter); });
		}
		stub.at(3, [this](SystemStub_Headless &s) { introPictures = s._overlayShownCount - logoPictures; });
		for (int n = 3; n <= 5; ++n) {
			stub.at(n, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
		}
		const bool ok = startUpLogged();
		// After the platform's init, which clears the input: the frames then
		// wait no frame time out. The player pressed no f: the layer has
		// nothing to announce.
		stub._input.fastMode = true;
		game._ui->_fastModeShown = true;
		return ok;
	}
	// Straight into a save, as --load=auto|N starts.
	bool startInSave(int slot) {
		game._startLoadSlot = slot;
		const bool ok = startUpLogged();
		stub._input.fastMode = true;
		game._ui->_fastModeShown = true;
		return ok;
	}

	// One frame of the main loop with the input as it is now.
	bool frame() {
		if (!running) {
			return false;
		}
		testing::internal::CaptureStderr();
		if (_tracing) {
			testing::internal::CaptureStdout();
		}
		running = game.runFrame();
		if (_tracing) {
			noteOpcodes(testing::internal::GetCapturedStdout());
		}
		_log += testing::internal::GetCapturedStderr();
		++framesRun;
		if (running && game._currentSceneScn[0] &&
			(scenes.empty() || scenes.back() != game._currentSceneScn)) {
			scenes.push_back(game._currentSceneScn);
		}
		if (running && afterFrame) {
			afterFrame();
		}
		return running;
	}
	void frames(int n) {
		for (int i = 0; i < n && frame(); ++i) {
		}
	}
	// Holds the direction until done() holds or maxFrames have run;
	// whether done() held.
	bool walk(uint8_t direction, const std::function<bool()> &done, int maxFrames = 400) {
		stub._input.directionMask = direction;
		bool ok = false;
		for (int i = 0; i < maxFrames && !(ok = done()) && frame(); ++i) {
		}
		stub._input.directionMask = 0;
		frame();
		return ok || done();
	}
	bool walkToScene(uint8_t direction, const char *scene) {
		return walk(direction, [this, scene] { return strcmp(game._currentSceneScn, scene) == 0; });
	}
	// A tap the next frame sees: down now (as if the last poll had seen it),
	// up at the next poll; then one frame more.
	void tap(bool InputState::*k) {
		key(k)(stub._input, true);
		releaseAtNextPoll(key(k));
		frame();
		frame();
	}
	// Taps at the polls to come, in whatever loop they happen: each key
	// down at one poll and up at the next, one after the other.
	void taps(const std::vector<Key> &keys, size_t first = 0) {
		if (first < keys.size()) {
			stub.at(0, [this, keys, first](SystemStub_Headless &) { tapNow(keys, first); });
		}
	}
	// The taps, from the first poll at which cond holds.
	void tapsWhen(const std::function<bool()> &cond, const std::vector<Key> &keys) {
		when(cond, [this, keys] { tapNow(keys, 0); });
	}

	// Runs act in the first poll of events (in any loop: a frame, the
	// dialogue, the bag) at which cond holds.
	void when(const std::function<bool()> &cond, const std::function<void()> &act) {
		stub.at(0, [this, cond, act](SystemStub_Headless &) {
			if (cond()) {
				act();
			} else {
				when(cond, act);
			}
		});
	}

	const SceneObject *object(const char *name) const {
		for (int i = 0; i < game._sceneObjectsCount; ++i) {
			if (strcmp(game._sceneObjectsTable[i].name, name) == 0) {
				return &game._sceneObjectsTable[i];
			}
		}
		return nullptr;
	}
	int heroX() const {
		const SceneObject *t = object("TESSA");
		return t ? t->xPrev : -1000;
	}
	std::vector<std::string> bag() const {
		std::vector<std::string> names;
		for (int i = 0; i < game._bagObjectsCount; ++i) {
			names.push_back(game._bagObjectsTable[i].name);
		}
		return names;
	}
	int16_t var(int n) const { return game._varsTable[n]; }
	bool musicPlaying() { return game._mixer->isSoundPlaying(game._mixerMusicId); }
	// What the engine wrote to the standard error stream so far.
	const std::string &log() const { return _log; }

	int logoPictures = 0, introPictures = 0; // movie pictures shown

private:
	// The game's start-up with what it writes to the error output kept in
	// the log.
	bool startUpLogged() {
		_started = true;
		testing::internal::CaptureStderr();
		const bool ok = game.startUp();
		_log += testing::internal::GetCapturedStderr();
		return ok;
	}
	// At every poll: the audio callback runs for as long as the fake clock
	// has gone on, so that sounds end as they would, inside the modal loops
	// too; and a game still waiting after maxPictures quits.
	void pumpAudio(SystemStub_Headless &s) {
		const uint32_t ms = s._timeMs - _audioTimeMs;
		if (ms > 0) {
			s.pumpAudio(int(ms * 22050 / 1000));
			_audioTimeMs += ms;
		}
		noteLineSaid();
		if (s._presentCount > maxPictures && !s._quitRequested) {
			ADD_FAILURE() << "the game still waits for input after " << maxPictures << " pictures, in "
						  << game._currentSceneScn
						  << (game._dialogueDataState == kDialogueDataLoaded ? ", in a dialogue" : "");
			s._quitRequested = true;
		}
		s.at(0, [this](SystemStub_Headless &again) { pumpAudio(again); });
	}
	void noteLineSaid() {
		const char *line = game._dialogueSpeechPlaying && game._dialogueChoiceCounter > 0
							   ? game._dialogueChoicesTable[game._dialogueChoiceNum].speechSoundFile
							   : nullptr;
		if (line && (!_saying || _saying != line)) {
			linesSaid.push_back(line);
		}
		_saying = line;
	}
	// keys[first] down now and up at the next poll; the rest after it.
	void tapNow(const std::vector<Key> &keys, size_t first) {
		keys[first](stub._input, true);
		stub.at(0, [this, keys, first](SystemStub_Headless &s) {
			keys[first](s._input, false);
			taps(keys, first + 1);
		});
	}
	// The opcode names of the trace; any other line goes on to the output.
	void noteOpcodes(const std::string &out) {
		std::istringstream lines(out);
		for (std::string line; std::getline(lines, line);) {
			if (line.compare(0, 10, "Game::cop_") == 0 || line.compare(0, 10, "Game::oop_") == 0) {
				opcodesRun.insert(line.substr(6, line.find('(') == std::string::npos ? std::string::npos
																					 : line.find('(') - 6));
			} else {
				printf("%s\n", line.c_str());
			}
		}
	}
	void releaseAtNextPoll(const Key &k) {
		stub.at(0, [k](SystemStub_Headless &s) { k(s._input, false); });
	}

	void tapIntro(SystemStub_Headless &s, int after) {
		if (s._overlayShownCount >= logoPictures + after) {
			s._input.returnPressed = true;
		} else {
			s.at(2, [this, after](SystemStub_Headless &again) { tapIntro(again, after); });
		}
	}

	bool _started = false;
	bool _tracing = false;
	const uint16_t _debugMaskBefore = g_debugMask;
	uint32_t _audioTimeMs = 0;
	const char *_saying = nullptr; // the line being said at the last poll
	std::string _log;
};
