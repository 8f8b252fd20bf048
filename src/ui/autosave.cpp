// The autosave: kavelto.auto in the save folder, the same layout and the
// same atomic write as a slot, with its sidecar.

#include "ui/player_layer.h"

#include "game/game.h"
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
