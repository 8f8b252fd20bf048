#include "game/game.h"

#include "common/util.h"
#include "platform/systemstub.h"
#include "ui/player_layer.h"

// Windows virtual-key codes of the keys the scripts can test.
enum {
	kVkReturn = 13,
	kVkShift = 16,
	kVkSpace = 32,
	kVkLeft = 37,
	kVkUp = 38,
	kVkRight = 39,
	kVkDown = 40,
};

static const int kMinStateSlot = 1, kMaxStateSlot = 999;

void Game::updateKeysPressedTable() {
	debug(kDebugGame, "Game::updateKeysPressedTable()");
	fillKeysPressedTable();
	handleHotKeys();
}

// The seven keys the scripts can test, as they are held now.
void Game::fillKeysPressedTable() {
	const InputState &in = _stub->_input;
	_keysPressed[kVkReturn] = in.returnPressed ? 1 : 0;
	_keysPressed[kVkShift] = in.shiftPressed ? 1 : 0;
	_keysPressed[kVkSpace] = in.spacePressed ? 1 : 0;
	_keysPressed[kVkLeft] = (in.directionMask & kDirectionLeft) ? 1 : 0;
	_keysPressed[kVkUp] = (in.directionMask & kDirectionUp) ? 1 : 0;
	_keysPressed[kVkRight] = (in.directionMask & kDirectionRight) ? 1 : 0;
	_keysPressed[kVkDown] = (in.directionMask & kDirectionDown) ? 1 : 0;
}

// The keys the engine owns. Each result is also shown to the player on the
// picture (the layer's message) besides the line printed as ever.
void Game::handleHotKeys() {
	InputState &in = _stub->_input;
	if (in.tabPressed) {
		in.tabPressed = false;
		handleBag();
	}
	if (in.ctrlPressed) {
		in.ctrlPressed = false;
		_lifeBarDisplayed = !_lifeBarDisplayed;
	}
	if (in.slotStep != 0) {
		const int slot = _stateSlot + in.slotStep;
		if (slot >= kMinStateSlot && slot <= kMaxStateSlot) {
			_stateSlot = slot;
			debug(kDebugInfo, "Current game state slot is %d", slot);
			_ui->slotChanged(slot);
		}
		in.slotStep = 0;
	}
	// Load comes before save: both in one frame start the load, then save the
	// game as it was before the load into the same slot; the load goes on
	// with the file it has already read.
	if (in.loadRequested) {
		in.loadRequested = false;
		_ui->loadSlot(_stateSlot);
	}
	if (in.saveRequested) {
		in.saveRequested = false;
		_ui->saveSlot(_stateSlot);
	}
	if (in.fastMode != _ui->_fastModeShown) {
		_ui->fastModeChanged(in.fastMode);
	}
	if (_gameOver && in.returnPressed) {
		in.returnPressed = false;
		resetGameState();
	}
}

void Game::updateMouseButtonsMask() {
	InputState &in = _stub->_input;
	_mouseButtonsMask = 0;
	if (in.mouseLeftPressed) {
		_mouseButtonsMask = 1;
		in.mouseLeftPressed = false;
	}
	if (in.mouseRightPressed) {
		_mouseButtonsMask |= 2;
		in.mouseRightPressed = false;
	}
	// The last of the frame's two input steps: a tap both have now seen
	// drops out before the next frame.
	_stub->consumeTaps();
}

bool Game::requestLoad(int slot) {
	_loadSlot = slot;
	loadState(slot, true);
	_loadState = _switchScene;
	return _stagedLoad && _stagedLoadSlot == slot && _loadState;
}
