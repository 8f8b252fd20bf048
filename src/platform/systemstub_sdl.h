// The platform on SDL 1.2: a 320 x 240 software video surface fed by halving
// the 640 x 480 logical screen, a UYVY overlay for movies, keyboard, mouse
// and joystick buttons as the game's input members, SDL's millisecond clock,
// and the audio device at 22050 Hz, signed 16-bit stereo, 256 frames.
//
// On a desktop the window can be larger: at scale N it is 320N x 240N, and
// from scale 2 on it shows the whole logical screen (at 2 as it is, above by
// nearest neighbour) rather than the halved one; movies and the mouse follow
// the same scale, so a click lands on the logical pixel it shows. Scale 1 is
// the handheld's window, drawn as ever. The full screen takes the display's
// size and shows the whole 640 x 480 picture at the largest whole multiple
// that fits, centred on black (the halved picture on a display smaller than
// that); with smooth scaling, the picture filtered to fill the display's
// height instead. Alt+Return switches between a window and the full screen by
// setting the video mode again, with or without a window manager; the
// window's caption is the title given to init.
//
// A key or button released before the game read it stays set until
// consumeTaps, so that every tap counts once. Without a screen (no display,
// a video driver that fails) init reports it and ends the program with a
// failure status: the game could neither be seen nor be given any input.
#pragma once

#include "platform/controls.h"
#include "platform/offscreen.h"
#include "platform/systemstub.h"

#include <SDL.h>

#include <vector>

class SystemStub_SDL : public SystemStub {
public:
	Offscreen _offscreen;
	SDL_Surface *_screen = nullptr;
	SDL_PixelFormat *_pixelFormat = nullptr;
	int _screenW = 0, _screenH = 0;
	int _outputRate = 0;
	SDL_Overlay *_yuvOverlay = nullptr;
	bool _yuvLocked = false;
	int _scale = 1; // the window is _scale times 320 x 240
	bool _fullscreen = false;
	int _desktopW = 0, _desktopH = 0; // the display's size at init, 0 when SDL cannot tell
	// The picture on the surface: its scale (as _scale) and top-left corner;
	// in a window _scale and (0, 0), in full screen fitted to the display.
	int _pictureScale = 1, _pictureX = 0, _pictureY = 0;
	// The smooth full screen: the picture filtered to _smoothW x _smoothH
	// from the whole 640 x 480 picture kept in _smoothSource.
	bool _smoothScaling = false;
	int _smoothW = 0, _smoothH = 0;
	std::vector<uint32_t> _smoothSource;
	bool smoothPicture() const { return _fullscreen && _smoothScaling && _smoothW > 0 && _desktopW > 0; }

	explicit SystemStub_SDL(int scale = 1, bool fullscreen = false)
		: _scale(scale), _fullscreen(fullscreen) {}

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
	void consumeTaps() override;
	void setControls(const ControlTable &controls) override { _controls = controls; }
	const char *keyName(int key) override;

	ControlTable _controls = defaultControls();

	// Sets the video mode again: same size and scale, full refresh, empty
	// dirty list; false (after its message) when no video surface could be had.
	bool setupScreen();
	// Alt+Return: between a window and the full screen, in place where SDL
	// can, else by setting the video mode again (back as it was when the
	// other one cannot be had).
	void toggleFullscreen();
	// The player's menu: another window scale or full screen, by setting the
	// video mode again as Alt+Return does (back as it was when refused).
	void setWindow(int scale, bool fullscreen) override;
	bool getWindow(int *scale, bool *fullscreen) override {
		*scale = _scale;
		*fullscreen = _fullscreen;
		return true;
	}
	// The surface's size and the picture's place on it, for the mode asked.
	void chooseGeometry(int *surfaceW, int *surfaceH);
	void setWindowIcon();
	void presentSmooth(bool whole);
	void setScaling(bool smooth) override;
	// Where an ow x oh overlay is shown on the surface of scale 1: doubled
	// when that fits, centred either way; at a larger scale, that place on
	// the larger surface.
	static SDL_Rect overlayDisplayRect(int ow, int oh, int surfaceW, int surfaceH, int scale = 1);

private:
	void onKey(SDLKey sym, SDLMod mod, bool pressed);
	void setMouse(int x, int y);
	void onJoystickButton(int button, bool pressed);
	void onControlPressed(int control);
	void onMouseButton(const SDL_MouseButtonEvent &ev, bool pressed);
	void press(int input);
	void release(int input);
	void setHeld(int input, bool held);
	[[noreturn]] void endWithoutScreen();

	bool _sdlStarted = false;
	// Bits 1 << input (the held inputs of systemstub_sdl.cpp): pressed since
	// the last consumeTaps, and released before the game read them.
	uint32_t _unreadPresses = 0;
	uint32_t _pendingReleases = 0;
};
