// Plays the sample game (build*/sample, made by kv-sample-build) on the
// headless platform, one frame at a time: keys are held or tapped between
// frames the way the platform's input members would carry them, the audio
// callback is pumped for each frame's 50 ms so that sounds end as they
// would, and every scene entered is recorded.
#pragma once

#include "systemstub_headless.h"

#include "audio/mixer.h"
#include "game/game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
	std::vector<std::string> scenes; // every scene entered, in order
	bool running = true;
	int framesRun = 0;

	explicit SamplePlayer(const std::string &saves)
		: savePath(saves), game(&stub, KV_SAMPLE_DIR "/DATA", savePath.c_str(), KV_SAMPLE_DIR "/MUSIC") {}
	~SamplePlayer() {
		if (_started) {
			game.tearDown();
		}
	}

	// The movies and the title pictures: Return skips the opening movie
	// after skipIntroAfter of its pictures (-1 lets it play) and then
	// dismisses the three titles.
	bool startUp(int skipIntroAfter) {
		// The screen is blanked (presented) before each movie: the logo's is
		// present 1, the opening movie's present 2, the titles 3 to 5.
		if (skipIntroAfter >= 0) {
			stub.at(2, [this, skipIntroAfter](SystemStub_Headless &s) { tapIntro(s, skipIntroAfter); });
		}
		stub.at(1, [this](SystemStub_Headless &s) { _logoPictures = s._overlayShownCount; });
		for (int n = 3; n <= 5; ++n) {
			stub.at(n, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
		}
		stub._input.fastMode = true;
		_started = true;
		testing::internal::CaptureStderr();
		const bool ok = game.startUp();
		_log += testing::internal::GetCapturedStderr();
		return ok;
	}

	// One frame of the main loop with the input as it is now.
	bool frame() {
		if (!running) {
			return false;
		}
		testing::internal::CaptureStderr();
		running = game.runFrame();
		_log += testing::internal::GetCapturedStderr();
		stub.pumpAudio(22050 / 20);
		++framesRun;
		if (running && (scenes.empty() || scenes.back() != game._currentSceneScn)) {
			scenes.push_back(game._currentSceneScn);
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
	// A key that a frame sees held, then released.
	void tap(bool InputState::*key) {
		stub._input.*key = true;
		frame();
		stub._input.*key = false;
		frame();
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

private:
	void tapIntro(SystemStub_Headless &s, int after) {
		if (s._overlayShownCount >= _logoPictures + after) {
			s._input.returnPressed = true;
		} else {
			s.at(2, [this, after](SystemStub_Headless &again) { tapIntro(again, after); });
		}
	}

	bool _started = false;
	int _logoPictures = 0;
	std::string _log;
};
