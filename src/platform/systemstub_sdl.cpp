#include "platform/systemstub_sdl.h"

#include "common/util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static const int kAudioRate = 22050;
static const int kAudioFrames = 256;
static const int kPausedPollDelayMs = 100;

SystemStub *SystemStub_SDL_create(int scale, bool fullscreen) {
	return new SystemStub_SDL(scale, fullscreen);
}

// Calls into SDL that talk to the display in progress. When the display's
// connection breaks, its library ends the program from inside such a call;
// shutting SDL down from the exit handler would then wait for the display
// that is gone, for ever.
static int s_displayCallDepth = 0;

struct DisplayCall {
	DisplayCall() { ++s_displayCallDepth; }
	~DisplayCall() { --s_displayCallDepth; }
};

void SystemStub_SDL::init(const char *title, int w, int h) {
	KV_CHECK(_scale >= 1 && _scale <= 8);
	SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
	_sdlStarted = true;
	SDL_JoystickOpen(0);
	_screenW = w;
	_screenH = h;
	_quitRequested = false;
	_input = InputState();
	_unreadPresses = _pendingReleases = 0;
	if (!_offscreen.allocate(w, h, true)) {
		error("SystemStub_SDL::init() Unable to allocate offscreen buffer");
		endWithoutScreen();
	}
	if (_scale > 1 && !_offscreen.setScale(_scale)) {
		error("SystemStub_SDL::init() Unable to allocate offscreen buffer");
		endWithoutScreen();
	}
	memset(_offscreen._palette, 0, sizeof(_offscreen._palette));
	SDL_WM_SetCaption(title, title);
	if (!setupScreen()) {
		endWithoutScreen();
	}
	_outputRate = 0;
}

bool SystemStub_SDL::setupScreen() {
	_screen =
		SDL_SetVideoMode(_screenW / 2 * _scale, _screenH / 2 * _scale, 32, _fullscreen ? SDL_FULLSCREEN : 0);
	if (!_screen) {
		error("SystemStub_SDL::init() Unable to allocate _screen buffer");
		_pixelFormat = nullptr;
		return false;
	}
	_pixelFormat = _screen->format;
	_offscreen.setChannelMasks(_pixelFormat->Rmask, _pixelFormat->Gmask, _pixelFormat->Bmask);
	_offscreen.resetDirty();
	SDL_ShowCursor(SDL_DISABLE);
	return true;
}

void SystemStub_SDL::toggleFullscreen() {
	_fullscreen = !_fullscreen;
	if (_screen && SDL_WM_ToggleFullScreen(_screen)) {
		// The surface stays; what the window shows is shown whole again.
		_offscreen.resetDirty();
		return;
	}
	if (setupScreen()) {
		return;
	}
	_fullscreen = !_fullscreen;
	if (!setupScreen()) {
		endWithoutScreen();
	}
}

// Without a window nothing can be seen and no input, not even a quit
// request, can come: the program ends here, as after a failed fatal check
// (the exit handlers run), instead of waiting for input that never comes.
void SystemStub_SDL::endWithoutScreen() {
	shutdown();
	exit(EXIT_FAILURE);
}

void SystemStub_SDL::shutdown() {
	_offscreen.release();
	if (_yuvOverlay) {
		SDL_FreeYUVOverlay(_yuvOverlay);
		_yuvOverlay = nullptr;
	}
	_screen = nullptr;
	_pixelFormat = nullptr;
	if (_sdlStarted && s_displayCallDepth == 0) {
		SDL_Quit();
	}
	_sdlStarted = false;
}

void SystemStub_SDL::setPalette(const uint8_t *pal, int n) {
	KV_CHECK(n <= 256);
	if (!_pixelFormat) {
		return;
	}
	_offscreen._palette[0] = SDL_MapRGB(_pixelFormat, 0, 0, 0);
	for (int i = 1; i < n; ++i) {
		_offscreen._palette[i] = SDL_MapRGB(_pixelFormat, pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]);
	}
	_offscreen._fullRefresh = true;
}

void SystemStub_SDL::fillRect(int x, int y, int w, int h, uint8_t color) {
	_offscreen.fillRect(x, y, w, h, color);
}

void SystemStub_SDL::copyRect(int x, int y, int w, int h, const uint8_t *buf, int pitch, bool transparent) {
	_offscreen.copyRect(x, y, w, h, buf, pitch, transparent);
}

void SystemStub_SDL::darkenRect(int x, int y, int w, int h) {
	_offscreen.darkenRect(x, y, w, h);
}

// Puts the tiles of the surface that changed on the window: each run of
// changed tiles in a row of tiles, joined with the same run in the rows
// below up to kMaxJoinedRows surface rows. SDL takes about twice as long
// for one rectangle of the whole surface as for the same pixels in bands.
// At scale N the tiles are N times as large in either direction.
static void showChangedTiles(SDL_Surface *screen, Offscreen &o, int scale) {
	const int tileW = Offscreen::kTileW * scale, tileH = Offscreen::kTileH * scale;
	const int kMaxJoinedRows = 64 * scale;
	static const int kMaxRects = 128; // more are shown in several calls
	SDL_Rect rects[kMaxRects];
	int count = 0, rowStart = 0;
	for (int ty = 0; ty < o.tilesH(); ++ty) {
		const int y = ty * tileH, h = std::min(tileH, screen->h - y);
		const int prevStart = rowStart;
		rowStart = count;
		for (int tx = 0; tx < o.tilesW(); ++tx) {
			if (!o.tileChanged(tx, ty)) {
				continue;
			}
			const int first = tx;
			while (tx + 1 < o.tilesW() && o.tileChanged(tx + 1, ty)) {
				++tx;
			}
			const int x = first * tileW;
			const int w = std::min((tx + 1) * tileW, int(screen->w)) - x;
			SDL_Rect *above = nullptr;
			for (int i = prevStart; i < rowStart; ++i) {
				if (rects[i].x == x && rects[i].w == w && rects[i].y + rects[i].h == y &&
					rects[i].h + h <= kMaxJoinedRows) {
					above = &rects[i];
				}
			}
			if (above) {
				above->h = Uint16(above->h + h);
				continue;
			}
			if (count == kMaxRects) {
				DisplayCall call;
				SDL_UpdateRects(screen, count, rects);
				count = rowStart = 0;
			}
			rects[count++] = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
		}
	}
	if (count > 0) {
		DisplayCall call;
		SDL_UpdateRects(screen, count, rects);
	}
	o.clearChangedTiles();
}

void SystemStub_SDL::presentScreen() {
	if (!_screen) {
		_offscreen.halveInto(nullptr, 0);
		return;
	}
	// A full refresh may follow a new surface or a movie's overlay: the
	// window is then all shown again, changed or not.
	const bool whole = _offscreen._fullRefresh;
	SDL_LockSurface(_screen);
	// The surface's own pitch is honoured, whatever padding it has.
	if (_scale == 1) {
		_offscreen.halveInto((uint8_t *)_screen->pixels, _screen->pitch);
	} else {
		_offscreen.scaleInto((uint8_t *)_screen->pixels, _screen->pitch);
	}
	SDL_UnlockSurface(_screen);
	if (whole) {
		_offscreen.markAllTilesChanged();
	}
	showChangedTiles(_screen, _offscreen, _scale);
}

void SystemStub_SDL::setYuvOverlay(bool enable, int w, int h) {
	if (enable) {
		if (!_yuvOverlay && _screen) {
			_yuvOverlay = SDL_CreateYUVOverlay(w, h, SDL_UYVY_OVERLAY, _screen);
		}
	} else if (_yuvOverlay) {
		SDL_FreeYUVOverlay(_yuvOverlay);
		_yuvOverlay = nullptr;
	}
	_yuvLocked = false;
}

uint8_t *SystemStub_SDL::lockYuvOverlay(int *pitch) {
	if (!_yuvOverlay || _yuvLocked || SDL_LockYUVOverlay(_yuvOverlay) != 0) {
		return nullptr;
	}
	_yuvLocked = true;
	if (pitch) {
		*pitch = _yuvOverlay->pitches[0];
	}
	return _yuvOverlay->pixels[0];
}

SDL_Rect SystemStub_SDL::overlayDisplayRect(int ow, int oh, int surfaceW, int surfaceH, int scale) {
	int w = ow, h = oh;
	if (2 * w <= surfaceW && 2 * h <= surfaceH) {
		w *= 2;
		h *= 2;
	}
	SDL_Rect r;
	r.x = Sint16((surfaceW - w) / 2 * scale);
	r.y = Sint16((surfaceH - h) / 2 * scale);
	r.w = Uint16(w * scale);
	r.h = Uint16(h * scale);
	return r;
}

void SystemStub_SDL::unlockYuvOverlay() {
	if (!_yuvOverlay || !_yuvLocked) {
		return;
	}
	SDL_UnlockYUVOverlay(_yuvOverlay);
	_yuvLocked = false;
	SDL_Rect r = overlayDisplayRect(_yuvOverlay->w, _yuvOverlay->h, _screenW / 2, _screenH / 2, _scale);
	SDL_DisplayYUVOverlay(_yuvOverlay, &r);
	if (_screen) {
		DisplayCall call;
		SDL_Flip(_screen);
	}
	// The window shows the movie now: the next picture is shown whole.
	_offscreen._fullRefresh = true;
}

// The inputs that are set while their key or button is held. Each one
// pressed stays set until the game has read it (consumeTaps), even when it
// was released first.
enum {
	kHeldUp,
	kHeldDown,
	kHeldLeft,
	kHeldRight,
	kHeldReturn,
	kHeldSpace,
	kHeldShift,
	kHeldCtrl,
	kHeldTab,
	kHeldEscape,
	kHeldSave,
	kHeldLoad,
	kHeldMouseLeft,
	kHeldMouseRight,
	NUM_HELD_INPUTS
};

static const uint8_t kHeldDirections[] = {kDirectionUp, kDirectionDown, kDirectionLeft, kDirectionRight};
// From kHeldReturn on.
static bool InputState::*const kHeldFlags[] = {
	&InputState::returnPressed,     &InputState::spacePressed,  &InputState::shiftPressed,
	&InputState::ctrlPressed,       &InputState::tabPressed,    &InputState::escapePressed,
	&InputState::saveRequested,     &InputState::loadRequested, &InputState::mouseLeftPressed,
	&InputState::mouseRightPressed,
};

static const struct {
	SDLKey sym;
	int input;
} kHeldKeys[] = {
	{SDLK_UP, kHeldUp},        {SDLK_DOWN, kHeldDown},     {SDLK_LEFT, kHeldLeft},
	{SDLK_RIGHT, kHeldRight},  {SDLK_RETURN, kHeldReturn}, {SDLK_SPACE, kHeldSpace},
	{SDLK_TAB, kHeldTab},      {SDLK_ESCAPE, kHeldEscape}, {SDLK_LSHIFT, kHeldShift},
	{SDLK_RSHIFT, kHeldShift}, {SDLK_LCTRL, kHeldCtrl},    {SDLK_RCTRL, kHeldCtrl},
};

// Joystick buttons of the handheld.
static const struct {
	int button;
	int input;
} kHeldButtons[] = {
	{0, kHeldUp},     {4, kHeldDown}, {2, kHeldLeft},   {6, kHeldRight}, {12, kHeldReturn}, {13, kHeldSpace},
	{14, kHeldShift}, {15, kHeldTab}, {9, kHeldEscape}, {11, kHeldSave}, {10, kHeldLoad},
};

void SystemStub_SDL::setHeld(int input, bool held) {
	if (input < kHeldReturn) {
		const uint8_t dir = kHeldDirections[input];
		_input.directionMask = held ? (_input.directionMask | dir) : (_input.directionMask & ~dir);
	} else {
		_input.*kHeldFlags[input - kHeldReturn] = held;
	}
}

void SystemStub_SDL::press(int input) {
	setHeld(input, true);
	_unreadPresses |= 1u << input;
	_pendingReleases &= ~(1u << input);
}

void SystemStub_SDL::release(int input) {
	if (_unreadPresses & (1u << input)) {
		_pendingReleases |= 1u << input;
	} else {
		setHeld(input, false);
	}
}

void SystemStub_SDL::consumeTaps() {
	for (int input = 0; input < NUM_HELD_INPUTS; ++input) {
		if (_pendingReleases & (1u << input)) {
			setHeld(input, false);
		}
	}
	_unreadPresses = _pendingReleases = 0;
}

void SystemStub_SDL::onKey(SDLKey sym, SDLMod mod, bool pressed) {
	// Alt+Return is the window's, not the game's: no Return press.
	if (sym == SDLK_RETURN && (mod & KMOD_ALT) && pressed) {
		toggleFullscreen();
		return;
	}
	for (const auto &k : kHeldKeys) {
		if (k.sym == sym) {
			pressed ? press(k.input) : release(k.input);
			return;
		}
	}
	if (!pressed) {
		return;
	}
	InputState &in = _input;
	switch (sym) {
	case SDLK_q: _quitRequested = true; break;
	case SDLK_s: in.saveRequested = true; break;
	case SDLK_l: in.loadRequested = true; break;
	case SDLK_PAGEUP:
	case SDLK_KP_PLUS: in.slotStep = +1; break;
	case SDLK_PAGEDOWN:
	case SDLK_KP_MINUS: in.slotStep = -1; break;
	case SDLK_f: in.fastMode = !in.fastMode; break;
	case SDLK_w:
		if (!setupScreen()) {
			endWithoutScreen();
		}
		break;
	default: break;
	}
}

void SystemStub_SDL::onJoystickButton(int button, bool pressed) {
	for (const auto &b : kHeldButtons) {
		if (b.button == button) {
			pressed ? press(b.input) : release(b.input);
		}
	}
	if (!pressed) {
		return;
	}
	switch (button) {
	case 9: _quitRequested = true; break;
	case 16: _input.slotStep = +1; break;
	case 17: _input.slotStep = -1; break;
	default: break;
	}
}

void SystemStub_SDL::onMouseButton(const SDL_MouseButtonEvent &ev, bool pressed) {
	const int input = (ev.button == SDL_BUTTON_LEFT)    ? kHeldMouseLeft
					  : (ev.button == SDL_BUTTON_RIGHT) ? kHeldMouseRight
														: -1;
	if (input >= 0) {
		pressed ? press(input) : release(input);
	}
	setMouse(ev.x, ev.y);
}

// The logical pixel that the surface shows at (x, y), at every scale.
void SystemStub_SDL::setMouse(int x, int y) {
	_input.mouseX = x * 2 / _scale;
	_input.mouseY = y * 2 / _scale;
}

void SystemStub_SDL::handleEvents() {
	bool paused = false;
	for (;;) {
		SDL_Event ev;
		bool got;
		{
			DisplayCall call;
			got = SDL_PollEvent(&ev) != 0;
		}
		if (!got) {
			// Without input focus the game stands still until it returns, but
			// a quit request (closing the window, SIGTERM) ends the pause.
			if (!paused || _quitRequested) {
				return;
			}
			SDL_Delay(kPausedPollDelayMs);
			continue;
		}
		switch (ev.type) {
		case SDL_ACTIVEEVENT:
			if (ev.active.state & SDL_APPINPUTFOCUS) {
				paused = (ev.active.gain == 0);
				SDL_PauseAudio(paused ? 1 : 0);
			}
			break;
		case SDL_KEYDOWN: onKey(ev.key.keysym.sym, ev.key.keysym.mod, true); break;
		case SDL_KEYUP: onKey(ev.key.keysym.sym, ev.key.keysym.mod, false); break;
		case SDL_MOUSEMOTION: setMouse(ev.motion.x, ev.motion.y); break;
		case SDL_MOUSEBUTTONDOWN: onMouseButton(ev.button, true); break;
		case SDL_MOUSEBUTTONUP: onMouseButton(ev.button, false); break;
		case SDL_JOYBUTTONDOWN: onJoystickButton(ev.jbutton.button, true); break;
		case SDL_JOYBUTTONUP: onJoystickButton(ev.jbutton.button, false); break;
		case SDL_QUIT: _quitRequested = true; break;
		default: break;
		}
	}
}

void SystemStub_SDL::sleepMs(int ms) {
	SDL_Delay(ms);
}

uint32_t SystemStub_SDL::getTimeMs() {
	return SDL_GetTicks();
}

void SystemStub_SDL::lockAudio() {
	SDL_LockAudio();
}

void SystemStub_SDL::unlockAudio() {
	SDL_UnlockAudio();
}

void SystemStub_SDL::startAudio(AudioCallback callback, void *param) {
	SDL_AudioSpec desired;
	memset(&desired, 0, sizeof(desired));
	desired.freq = kAudioRate;
	// The stream is int16_t samples as the mixer and the movies write them:
	// the machine's own byte order, whatever the machine.
	desired.format = AUDIO_S16SYS;
	desired.channels = 2;
	desired.samples = kAudioFrames;
	desired.callback = callback;
	desired.userdata = param;
	// Without an obtained format SDL converts to the device's format itself, so
	// the callback always gets signed 16-bit stereo; desired then holds what
	// was opened.
	if (SDL_OpenAudio(&desired, nullptr) == 0) {
		_outputRate = desired.freq;
		SDL_PauseAudio(0);
	} else {
		error("SystemStub_SDL::startAudio() Unable to open sound device");
	}
}

void SystemStub_SDL::stopAudio() {
	SDL_CloseAudio();
}

int SystemStub_SDL::getOutputRate() {
	return _outputRate;
}
