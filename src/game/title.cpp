#include "game/game.h"

#include "game/fixed_names.h"
#include "platform/systemstub.h"

// Each picture stays until Return; quitting ends the sequence at once. Other
// keys tapped meanwhile are read, and dropped, here. A picture that cannot
// be loaded (reported by the loader) is passed over, and one smaller than
// the screen is drawn at its own size.
void Game::displayTitleBitmaps() {
	for (const char *name : kTitleBitmaps) {
		if (!loadBackground(name)) {
			continue;
		}
		_stub->setPalette(_bitmapBuffer0 + kBitmapPaletteOffset, 256);
		const int w = _bitmapBuffer1.w + 1 < kScreenWidth ? _bitmapBuffer1.w + 1 : kScreenWidth;
		const int h = _bitmapBuffer1.h + 1 < kScreenHeight ? _bitmapBuffer1.h + 1 : kScreenHeight;
		_stub->copyRect(0, 0, w, h, _bitmapBuffer1.bits, _bitmapBuffer1.pitch, false);
		_stub->presentScreen();
		bool next = false;
		while (!next) {
			_stub->sleepMs(kFrameSleepMs);
			_stub->handleEvents();
			if (_stub->_quitRequested) {
				return;
			}
			next = _stub->_input.returnPressed;
			_stub->_input.returnPressed = false;
			_stub->consumeTaps();
		}
	}
}
