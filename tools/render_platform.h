// The headless platform as kvtool render runs the game on it: it notices when
// the game waits for input that will never come, so that a render always
// ends.
//
// Scheduled taps fire on presented pictures, so a game that for kWaitLimitMs
// of its own clock neither starts a frame of the game (markFrame), shows a
// movie frame, nor gets a tap waits for good. While the game starts up that
// can only be a title picture waiting for Return: the platform then passes
// the picture as a tap of Return would and notes where the tap was missing,
// so that one run finds every tap the title pictures need. In a frame of the
// game it asks the game to quit instead.
#pragma once

#include "platform/systemstub_headless.h"

#include <vector>

class RenderPlatform : public SystemStub_Headless {
public:
	// Half a minute of the game's clock; the fake clock makes it cost
	// nothing but the polls.
	static const uint32_t kWaitLimitMs = 30000;

	struct MissedTap {
		int presents;     // the pictures shown when the game began to wait
		int titlePicture; // 1 for the first title picture shown
	};

	// Between these the game is starting up (movies, title pictures).
	void beginStartUp() { _startingUp = true; }
	void endStartUp() { _startingUp = false; }
	// The game begins a frame of its frame loop.
	void markFrame() { markProgress(); }

	// The taps of Return that the title pictures waited for, in order.
	const std::vector<MissedTap> &missedTaps() const { return _missedTaps; }
	// True when a frame of the game waited for good and was made to quit.
	bool frameWaitedOut() const { return _frameWaitedOut; }

	void setPalette(const uint8_t *pal, int n) override;
	void presentScreen() override;
	void unlockYuvOverlay() override;
	void handleEvents() override;

private:
	// More than the three title pictures: whatever waits, the start ends.
	static const size_t kMaxMissedTaps = 8;

	void markProgress() { _progressMs = _timeMs; }
	void waitedOut();

	uint32_t _progressMs = 0;
	bool _startingUp = false;
	bool _newPalette = false;
	int _pictures = 0; // presents of a picture with its own palette
	std::vector<MissedTap> _missedTaps;
	bool _frameWaitedOut = false;
};
