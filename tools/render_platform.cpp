#include "render_platform.h"

// A title picture sets its palette before it is presented; the black screen
// presented before a movie does not. That tells the title pictures apart.
void RenderPlatform::setPalette(const uint8_t *pal, int n) {
	SystemStub_Headless::setPalette(pal, n);
	_newPalette = true;
}

void RenderPlatform::presentScreen() {
	SystemStub_Headless::presentScreen();
	_pictures += _newPalette ? 1 : 0;
	_newPalette = false;
}

void RenderPlatform::unlockYuvOverlay() {
	SystemStub_Headless::unlockYuvOverlay();
	markProgress();
}

void RenderPlatform::handleEvents() {
	const size_t pending = pendingActions();
	SystemStub_Headless::handleEvents();
	if (pendingActions() != pending) {
		markProgress();
	} else if (_timeMs - _progressMs >= kWaitLimitMs) {
		waitedOut();
	}
}

void RenderPlatform::waitedOut() {
	markProgress();
	if (!_startingUp) {
		_frameWaitedOut = true;
		_quitRequested = true;
	} else if (_missedTaps.size() < kMaxMissedTaps) {
		_missedTaps.push_back({_presentCount, _pictures});
		_input.returnPressed = true;
	} else {
		_quitRequested = true;
	}
}
