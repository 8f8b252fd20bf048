// The platform interface: everything the game asks of the machine.
//
// The game draws 8-bit palette-indexed pictures on a logical 640 x 480 screen
// (any number of fillRect, copyRect and darkenRect calls, then one
// presentScreen), polls the input members through handleEvents, reads a
// millisecond clock, and hands an audio callback to the device. Every loop
// that reads _input (a frame's input step, a title picture, the dialogue, the
// bag, the movie player) calls consumeTaps once it has read it, so that a key
// pressed and released between two reads is seen exactly once. All calls
// come from the game thread; only the audio callback runs on another one, and
// whatever it reads is changed only between lockAudio and unlockAudio.
#pragma once

#include <cstdint>

struct ControlTable;

// Fills len bytes of interleaved signed 16-bit stereo samples.
typedef void (*AudioCallback)(void *param, uint8_t *stream, int len);

// Bits of InputState::directionMask.
enum {
	kDirectionUp = 1,
	kDirectionDown = 2,
	kDirectionLeft = 4,
	kDirectionRight = 8,
};

struct InputState {
	uint8_t directionMask;
	bool returnPressed;
	bool spacePressed;
	bool shiftPressed;
	bool ctrlPressed;
	bool tabPressed;
	bool escapePressed;
	bool mouseLeftPressed;
	bool mouseRightPressed;
	int mouseX, mouseY; // on the 640 x 480 logical screen
	bool saveRequested;
	bool loadRequested;
	int slotStep; // -1 or +1 when a slot key was pressed
	bool fastMode;
	bool menuRequested; // F5 or joystick button 8 was pressed; the player's layer clears it
};

class SystemStub {
public:
	bool _quitRequested = false;
	InputState _input = {};
	// While the player's menu is open, the button that quits the game (9)
	// only goes back in the menu.
	bool _menuOpen = false;
	// The last key (SDL key symbol) and joystick button pressed, -1 before
	// any: the player's menu takes a new control from them.
	int _lastRawKey = -1, _lastRawButton = -1;

	// Does no platform work: shutdown is called before destruction.
	virtual ~SystemStub() {}

	// Starts the platform with a w x h logical screen; clears the input.
	virtual void init(const char *title, int w, int h) = 0;
	// Releases the platform; a second call does no harm.
	virtual void shutdown() = 0;
	// Sets entries 0 .. n-1 from 4-byte blue, green, red, reserved entries.
	virtual void setPalette(const uint8_t *pal, int n) = 0;
	// Fills a screen rectangle with one palette index.
	virtual void fillRect(int x, int y, int w, int h, uint8_t color) = 0;
	// Draws a bottom-up 8-bit picture at (x, y); transparent skips index 0.
	virtual void copyRect(int x, int y, int w, int h, const uint8_t *buf, int pitch, bool transparent) = 0;
	// Halves every colour channel inside the rectangle.
	virtual void darkenRect(int x, int y, int w, int h) = 0;
	// Shows what was drawn since the last call.
	virtual void presentScreen() = 0;
	// Creates (enable) or frees a w x h packed UYVY overlay for movie frames.
	virtual void setYuvOverlay(bool enable, int w, int h) = 0;
	// The overlay's pixels and bytes per row, or null when it cannot be locked.
	virtual uint8_t *lockYuvOverlay(int *pitch) = 0;
	// Releases the overlay and shows it.
	virtual void unlockYuvOverlay() = 0;
	// Takes the pending input events into _quitRequested and _input.
	virtual void handleEvents() = 0;
	// Waits ms milliseconds.
	virtual void sleepMs(int ms) = 0;
	// Milliseconds since the platform started.
	virtual uint32_t getTimeMs() = 0;
	// Keeps the audio callback from running until unlockAudio.
	virtual void lockAudio() = 0;
	// Lets the audio callback run again.
	virtual void unlockAudio() = 0;
	// Opens the audio device with the callback, which fills the stream with
	// signed 16-bit stereo samples (int16_t) in the machine's byte order.
	virtual void startAudio(AudioCallback callback, void *param) = 0;
	// Closes the audio device.
	virtual void stopAudio() = 0;
	// Sample rate of the opened device, 0 before any successful open.
	virtual int getOutputRate() = 0;
	// The caller has read _input: a key or button that went down and up since
	// the previous call reads as released from now on. Until then such a tap
	// stays set, so a press shorter than a poll still counts once; held keys
	// and flags the game cleared itself are left as they are. Input written
	// straight into _input (a test platform) has no taps to release.
	virtual void consumeTaps() {}
	// Moves the game's inputs to other keys and buttons (platform/controls.h).
	virtual void setControls(const ControlTable &) {}
	// Full screen: the picture at whole multiples (sharp) or filtered to fill
	// the display's height (smooth).
	virtual void setScaling(bool) {}
	// The window at scale times 320 x 240 (1 to 8), or the full screen, now.
	virtual void setWindow(int, bool) {}
	// The window as it is now (Alt+Return changes it behind the menu's
	// back); false where the platform has no window of its own.
	virtual bool getWindow(int *, bool *) { return false; }
	// A key's name for the player, "" where the platform has no keys.
	virtual const char *keyName(int) { return ""; }
};

// Allocates the SDL platform; makes no device call yet. Its window is scale
// times 320 x 240 (1 to 8; 1 is the handheld's), in full screen if asked.
SystemStub *SystemStub_SDL_create(int scale = 1, bool fullscreen = false);
