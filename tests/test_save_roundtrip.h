// The rule of saved games, as a check: a file kv writes, kv loads, into the
// same state. SaveRoundTrip saves a running Game, loads the file into a
// Game of its own on the same data the way the load key does (the first
// pass, the scene switch, the second pass) and saves that one again: the
// load must say nothing and the second file must hold the same bytes.
#pragma once

#include "bytes.h"
#include "game/game.h"
#include "message_lines.h"
#include "platform/systemstub_headless.h"

#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

class SaveRoundTrip {
public:
	// The loading Game uses the save folder of the one it checks.
	SaveRoundTrip(const char *dataPath, const char *savePath, const char *musicPath)
		: _b(new Game(&_stub, dataPath, savePath, musicPath)), _savePath(savePath) {
		_stub.init("Kavelto", kScreenWidth, kScreenHeight);
		_b->allocateBuffers();
		_b->loadGlobalResources();
		_b->_mixer->openAudio();
	}
	~SaveRoundTrip() { _b->tearDown(); }

	Game &loaded() { return *_b; }

	testing::AssertionResult check(Game &a) {
		testing::internal::CaptureStderr();
		a.saveState(kSlotA);
		std::string err = testing::internal::GetCapturedStderr();
		if (!err.empty()) {
			return testing::AssertionFailure() << "the save said: " << err;
		}
		testing::internal::CaptureStderr();
		_b->resetGameState();
		_b->_switchScene = false;
		_b->_stateSlot = kSlotA;
		_b->requestLoad(kSlotA);
		const bool switched = _b->_switchScene;
		if (switched) {
			_b->_switchScene = false;
			_b->switchScene();
		}
		_b->saveState(kSlotB);
		err = testing::internal::GetCapturedStderr();
		if (!switched) {
			return testing::AssertionFailure() << "the load was refused: " << err;
		}
		if (!withoutMusicWarnings(err).empty()) {
			return testing::AssertionFailure() << "the load said: " << err;
		}
		const Bytes saved = slot(kSlotA), again = slot(kSlotB);
		if (saved != again) {
			size_t at = 0;
			while (at < saved.size() && at < again.size() && saved[at] == again[at]) {
				++at;
			}
			return testing::AssertionFailure()
				   << "the loaded game saves other bytes, first at " << at << " of " << saved.size() << " ("
				   << again.size() << " the second time)";
		}
		return testing::AssertionSuccess();
	}

private:
	// A music name the game has no track for is told at every start of it,
	// the load's too.
	static std::string withoutMusicWarnings(const std::string &err) {
		return linesWithout(err, "Unable to find mapping for midi music");
	}
	static const int kSlotA = 901, kSlotB = 902;
	Bytes slot(int n) const {
		char name[512];
		snprintf(name, sizeof(name), "%s/kavelto.%03d", _savePath.c_str(), n);
		Bytes b;
		readFileBytes(name, &b);
		return b;
	}

	SystemStub_Headless _stub;
	std::unique_ptr<Game> _b;
	std::string _savePath;
};
