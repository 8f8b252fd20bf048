// The autosave: kavelto.auto in the save folder, the same layout and the
// same atomic write as a slot, with its sidecar.

#include "ui/player_layer.h"

#include "audio/mixer.h"
#include "game/game.h"
#include "platform/systemstub.h"
#include "saveload/save_file.h"

// The first scene frame only starts the count: the interval is of play.
void PlayerLayer::autosaveOnTimer(uint32_t now) {
	if (_autosaveArmed && _autosaves) {
		saveSlot(kAutosaveSlot);
	}
	_autosaveArmed = true;
	_autosaveDueMs = now + kAutosaveIntervalMs;
}

// Before the first scene there is no game to keep.
void PlayerLayer::autosaveOnQuit() {
	if (_autosaves && _autosaveArmed && _g._sceneObjectsCount > 0) {
		saveSlot(kAutosaveSlot);
	}
}

void PlayerLayer::clockStopped(uint32_t ms) {
	_g._lastFrameTimeStamp += ms;
	_autosaveDueMs += ms;
}

void PlayerLayer::useOptions(const std::string &path, const PlayerOptions &o) {
	_optionsPath = path;
	_options = o;
	_g._mixer->setVolumes(o.musicVolume, o.soundVolume);
	stub()->setControls(o.controls);
}

// The menu's options page, left: what changed is kept for the next start.
void PlayerLayer::volumesChanged(int music, int sound) {
	if (music == _options.musicVolume && sound == _options.soundVolume) {
		return;
	}
	_options.musicVolume = music;
	_options.soundVolume = sound;
	if (!_optionsPath.empty()) {
		saveOptionsFile(_optionsPath, _options);
	}
}

void PlayerLayer::controlMoved(int control, int key, int button) {
	if (key != kNoInput) {
		assignKey(&_options.controls, control, key);
	}
	if (button != kNoInput) {
		assignButton(&_options.controls, control, button);
	}
	stub()->setControls(_options.controls);
	if (!_optionsPath.empty()) {
		saveOptionsFile(_optionsPath, _options);
	}
}
