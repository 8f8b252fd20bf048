// A platform without devices, for kvtool render, the tests and the
// benchmarks (the library kvheadless; kv itself never links it).
//
// It composes the logical screen exactly as the SDL platform does (the same
// indexed software screen, with 0x00RRGGBB pixels), keeps the halved 320 x 240 frame
// of every present, counts what the game asked for, plays scripted input and
// runs a fake clock that only sleepMs advances, so a hundred frames take
// milliseconds. Audio runs only when the test pumps the callback.
//
// The clock also counts the time it was asked to sleep, which is what the
// game would have waited on a real machine: with a cap set, every sleep and
// poll from the one that reaches it on requests quit, so that a caller (a
// fuzz target) can bound the game time of a run and find a wait that would
// last for hours behind a clock that costs nothing.
#pragma once

#include "platform/offscreen.h"
#include "platform/systemstub.h"

#include <functional>
#include <vector>

class SystemStub_Headless : public SystemStub {
public:
	typedef std::function<void(SystemStub_Headless &)> Action;

	Offscreen _screen;
	std::vector<uint32_t> _halfFrame;    // 320 x 240, updated by presentScreen
	uint8_t _paletteBytes[256 * 4] = {}; // the last setPalette input
	uint32_t _timeMs = 0;
	uint64_t _sleptMs = 0;    // every positive sleepMs request, in total
	int _longestSleepMs = 0;  // the longest single request
	uint64_t _sleepCapMs = 0; // 0: no cap; otherwise quit is requested once _sleptMs reaches it
	int _initCount = 0, _shutdownCount = 0;
	int _presentCount = 0, _handleEventsCount = 0, _sleepCount = 0, _setPaletteCount = 0;
	int _outputRate = 0;
	int _deviceRate = 22050; // what startAudio obtains
	AudioCallback _audioCallback = nullptr;
	void *_audioParam = nullptr;
	int _audioLockDepth = 0;
	std::vector<uint8_t> _overlay;
	int _overlayW = 0, _overlayH = 0;
	bool _overlayLocked = false;
	int _overlayShownCount = 0;

	// Runs action in the first handleEvents after presents frames were shown.
	void at(int presents, Action action);
	// True once the sleeps have reached a set cap.
	bool sleepCapReached() const { return _sleepCapMs != 0 && _sleptMs >= _sleepCapMs; }
	// The composed screen, _screen's width x height pixels.
	std::vector<uint32_t> screenPixels() const;
	// Actions scheduled by at() that have not run yet.
	size_t pendingActions() const { return _scheduled.size(); }
	// Runs the audio callback for frames stereo frames on this thread.
	std::vector<int16_t> pumpAudio(int frames);

	void init(const char *title, int w, int h) override;
	void shutdown() override;
	void setPalette(const uint8_t *pal, int n) override;
	void fillRect(int x, int y, int w, int h, uint8_t color) override;
	void copyRect(int x, int y, int w, int h, const uint8_t *buf, int pitch, bool transparent) override;
	void darkenRect(int x, int y, int w, int h) override;
	void presentScreen() override;
	void setYuvOverlay(bool enable, int w, int h) override;
	uint8_t *lockYuvOverlay(int *pitch) override;
	void unlockYuvOverlay() override;
	void handleEvents() override;
	void sleepMs(int ms) override;
	uint32_t getTimeMs() override;
	void lockAudio() override;
	void unlockAudio() override;
	void startAudio(AudioCallback callback, void *param) override;
	void stopAudio() override;
	int getOutputRate() override;
	void setWindow(int scale, bool fullscreen) override {
		_windowScale = scale;
		_fullscreen = fullscreen;
	}
	bool getWindow(int *scale, bool *fullscreen) override {
		*scale = _windowScale;
		*fullscreen = _fullscreen;
		return true;
	}
	int _windowScale = 1; // as last set, for the tests
	bool _fullscreen = false;

private:
	struct Scheduled {
		int presents;
		Action action;
	};
	std::vector<Scheduled> _scheduled;
};
