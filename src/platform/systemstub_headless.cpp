/*
 * Drawing calls go straight to an indexed software screen, and presentScreen halves what changed
 * into a frame buffer that callers read directly. The present count also drives the script:
 * handleEvents runs the actions whose count has been reached, and these may change input or any
 * other public state. Time moves only through sleepMs, whose running total can raise the quit
 * request there or in handleEvents.
 */
#include "platform/systemstub_headless.h"

#include "common/util.h"

#include <cstring>

void SystemStub_Headless::at(int presents, Action action) {
	_scheduled.push_back({presents, action});
}

std::vector<int16_t> SystemStub_Headless::pumpAudio(int frames) {
	// Two samples per stereo frame, four bytes: 100 frames give 200 samples and a 400-byte
	// request. Without a callback the result stays silent.
	std::vector<int16_t> out(frames * 2, 0);
	if (_audioCallback) {
		_audioCallback(_audioParam, (uint8_t *)out.data(), frames * 4);
	}
	return out;
}

void SystemStub_Headless::init(const char *, int w, int h) {
	// Counters, the clock and scheduled actions carry over a repeated init.
	++_initCount;
	_quitRequested = false;
	_input = InputState();
	if (!_screen.allocate(w, h, true)) {
		error("SystemStub_Headless::init() Unable to allocate offscreen buffer");
	}
	_screen.setChannelMasks(0xFF0000, 0x00FF00, 0x0000FF);
	memset(_screen._palette, 0, sizeof(_screen._palette));
	_screen.resetDirty();
	_halfFrame.assign(size_t(w / 2) * (h / 2), 0);
	_outputRate = 0;
}

void SystemStub_Headless::shutdown() {
	++_shutdownCount;
}

void SystemStub_Headless::setPalette(const uint8_t *pal, int n) {
	KV_CHECK(n <= 256);
	++_setPaletteCount;
	memcpy(_paletteBytes, pal, n * 4);
	// Entry 0 is black whatever pal holds, though _paletteBytes keeps the bytes as given. Entries
	// from n on keep their former colours.
	_screen._palette[0] = 0;
	for (int i = 1; i < n; ++i) {
		// Bytes 0x10, 0x20, 0x30 (blue, green, red) become 0x302010.
		_screen._palette[i] = (pal[4 * i + 2] << 16) | (pal[4 * i + 1] << 8) | pal[4 * i];
	}
	_screen._fullRefresh = true;
}

void SystemStub_Headless::fillRect(int x, int y, int w, int h, uint8_t color) {
	_screen.fillRect(x, y, w, h, color);
}

void SystemStub_Headless::copyRect(int x, int y, int w, int h, const uint8_t *buf, int pitch,
								   bool transparent) {
	_screen.copyRect(x, y, w, h, buf, pitch, transparent);
}

void SystemStub_Headless::darkenRect(int x, int y, int w, int h) {
	_screen.darkenRect(x, y, w, h);
}

std::vector<uint32_t> SystemStub_Headless::screenPixels() const {
	std::vector<uint32_t> px(size_t(_screen._screenW) * _screen._screenH);
	_screen.readPixels(px.data());
	return px;
}

void SystemStub_Headless::presentScreen() {
	++_presentCount;
	_screen.halveInto((uint8_t *)_halfFrame.data(), (_screen._screenW / 2) * 4);
}

void SystemStub_Headless::setYuvOverlay(bool enable, int w, int h) {
	if (enable) {
		// Enabling again keeps the existing overlay and its size; only disabling first lets a new
		// size in.
		if (_overlay.empty()) {
			_overlay.assign(size_t(w) * h * 2, 0);
			_overlayW = w;
			_overlayH = h;
		}
	} else {
		_overlay.clear();
		_overlayW = _overlayH = 0;
	}
	_overlayLocked = false;
}

uint8_t *SystemStub_Headless::lockYuvOverlay(int *pitch) {
	if (_overlay.empty() || _overlayLocked) {
		return nullptr;
	}
	_overlayLocked = true;
	if (pitch) {
		*pitch = _overlayW * 2;
	}
	return _overlay.data();
}

void SystemStub_Headless::unlockYuvOverlay() {
	if (!_overlay.empty() && _overlayLocked) {
		_overlayLocked = false;
		++_overlayShownCount;
	}
}

void SystemStub_Headless::handleEvents() {
	++_handleEventsCount;
	// Actions may schedule further actions: take the due ones out first.
	std::vector<Action> due;
	for (size_t i = 0; i < _scheduled.size();) {
		// After an erase, i already names the next entry, so it advances only past entries that
		// stay. Due actions thus run in the order they were scheduled.
		if (_scheduled[i].presents <= _presentCount) {
			due.push_back(_scheduled[i].action);
			_scheduled.erase(_scheduled.begin() + i);
		} else {
			++i;
		}
	}
	// An action added here waits for the next call, even if already due.
	for (Action &a : due) {
		a(*this);
	}
	if (sleepCapReached()) {
		_quitRequested = true;
	}
}

void SystemStub_Headless::sleepMs(int ms) {
	++_sleepCount;
	_timeMs += ms;
	if (ms > 0) {
		_sleptMs += uint64_t(ms);
		_longestSleepMs = ms > _longestSleepMs ? ms : _longestSleepMs;
	}
	if (sleepCapReached()) {
		_quitRequested = true;
	}
}

uint32_t SystemStub_Headless::getTimeMs() {
	return _timeMs;
}

void SystemStub_Headless::lockAudio() {
	++_audioLockDepth;
}

void SystemStub_Headless::unlockAudio() {
	--_audioLockDepth;
}

void SystemStub_Headless::startAudio(AudioCallback callback, void *param) {
	_audioCallback = callback;
	_audioParam = param;
	// The rate stays set after stopAudio; only init returns it to 0.
	_outputRate = _deviceRate;
}

void SystemStub_Headless::stopAudio() {
	_audioCallback = nullptr;
	_audioParam = nullptr;
}

int SystemStub_Headless::getOutputRate() {
	return _outputRate;
}
