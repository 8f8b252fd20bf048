// The player's options as the menu changes them: applied at once (the
// mixer's volumes, the platform's controls, window and full-screen scaling)
// and kept in the options file.

#include "ui/player_layer.h"

#include "audio/mixer.h"
#include "game/game.h"
#include "platform/systemstub.h"

void PlayerLayer::useOptions(const std::string &path, const PlayerOptions &o) {
	_optionsPath = path;
	_options = o;
	_windowScale = o.scale;
	_windowFullscreen = o.fullscreen;
	_g._mixer->setVolumes(o.musicVolume, o.soundVolume);
	stub()->setControls(o.controls);
	stub()->setScaling(o.smoothScaling);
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

void PlayerLayer::scalingChanged(bool smooth) {
	_options.smoothScaling = smooth;
	stub()->setScaling(smooth);
	if (!_optionsPath.empty()) {
		saveOptionsFile(_optionsPath, _options);
	}
}

void PlayerLayer::readWindow() {
	stub()->getWindow(&_windowScale, &_windowFullscreen);
}

void PlayerLayer::windowChanged(int scale, bool fullscreen) {
	_windowScale = _options.scale = scale;
	_windowFullscreen = _options.fullscreen = fullscreen;
	stub()->setWindow(scale, fullscreen);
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
