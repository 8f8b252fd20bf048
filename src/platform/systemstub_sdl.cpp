#include "platform/systemstub_sdl.h"

#include "common/util.h"
#include "platform/window_icon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static const int kAudioRate = 22050;
static const int kAudioFrames = 256;
static const int kPausedPollDelayMs = 100;
static const char *const kWindowClass = "kv";
static const int kMaxFullscreenScale = 8;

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
	// The window's class is the desktop entry's StartupWMClass, so that a
	// desktop puts the window under the entry's icon (unless the player's
	// environment names another).
	setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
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
	memset(_offscreen._palette, 0, sizeof(_offscreen._palette));
	SDL_WM_SetCaption(title, title);
	setWindowIcon();
	// The display's own size, before a video mode changes what SDL reports.
	if (const SDL_VideoInfo *info = SDL_GetVideoInfo()) {
		_desktopW = info->current_w;
		_desktopH = info->current_h;
	}
	if (!setupScreen()) {
		endWithoutScreen();
	}
	_outputRate = 0;
}

// Before the first video mode, as SDL asks.
void SystemStub_SDL::setWindowIcon() {
	uint32_t pixels[kWindowIconSize * kWindowIconSize];
	drawWindowIcon(pixels);
	SDL_Surface *icon =
		SDL_CreateRGBSurfaceFrom(pixels, kWindowIconSize, kWindowIconSize, 32, kWindowIconSize * 4,
								 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
	if (icon) {
		SDL_WM_SetIcon(icon, nullptr);
		SDL_FreeSurface(icon);
	}
}

// A window is _scale times 320 x 240. The full screen is the display's own
// size and shows the 640 x 480 picture at the largest whole multiple that
// fits (up to 4: scale 8 of the half-size picture), centred on black; on a
// display smaller than 640 x 480, the halved picture, centred.
void SystemStub_SDL::chooseGeometry(int *surfaceW, int *surfaceH) {
	_pictureScale = _scale;
	_pictureX = _pictureY = 0;
	*surfaceW = _screenW / 2 * _scale;
	*surfaceH = _screenH / 2 * _scale;
	if (!_fullscreen || _desktopW <= 0 || _desktopH <= 0) {
		return;
	}
	*surfaceW = _desktopW;
	*surfaceH = _desktopH;
	if (_smoothScaling) {
		// The 640 x 480 picture filtered to fill the display's height (its
		// width where the display is narrower than 4:3), centred.
		_pictureScale = 2;
		_smoothH = std::min(_desktopH, _desktopW * 3 / 4);
		_smoothW = _smoothH * 4 / 3;
		_pictureX = (_desktopW - _smoothW) / 2;
		_pictureY = (_desktopH - _smoothH) / 2;
		return;
	}
	const int m = std::min(std::min(_desktopW / _screenW, _desktopH / _screenH), kMaxFullscreenScale / 2);
	_pictureScale = m >= 1 ? 2 * m : 1;
	*surfaceW = std::max(_desktopW, _screenW / 2 * _pictureScale);
	*surfaceH = std::max(_desktopH, _screenH / 2 * _pictureScale);
	_pictureX = (*surfaceW - _screenW / 2 * _pictureScale) / 2;
	_pictureY = (*surfaceH - _screenH / 2 * _pictureScale) / 2;
}

bool SystemStub_SDL::setupScreen() {
	int w = 0, h = 0;
	chooseGeometry(&w, &h);
	_smoothSource.clear();
	if (smoothPicture()) {
		_smoothSource.assign(size_t(_screenW) * _screenH, 0);
	}
	if (_pictureScale > 1 && !_offscreen.setScale(_pictureScale)) {
		error("SystemStub_SDL::init() Unable to allocate offscreen buffer");
		endWithoutScreen();
	}
	_screen = SDL_SetVideoMode(w, h, 32, _fullscreen ? SDL_FULLSCREEN : 0);
	if (!_screen) {
		error("SystemStub_SDL::init() Unable to allocate _screen buffer");
		_pixelFormat = nullptr;
		return false;
	}
	_pixelFormat = _screen->format;
	// The border around a centred picture stays black.
	if (_pictureX > 0 || _pictureY > 0) {
		SDL_FillRect(_screen, nullptr, 0);
		DisplayCall call;
		SDL_UpdateRect(_screen, 0, 0, 0, 0);
	}
	_offscreen.setChannelMasks(_pixelFormat->Rmask, _pixelFormat->Gmask, _pixelFormat->Bmask);
	_offscreen.resetDirty();
	SDL_ShowCursor(SDL_DISABLE);
	return true;
}

// The video mode is set again, not toggled in place: the full screen has
// its own size and picture, and this works without a window manager too.
void SystemStub_SDL::toggleFullscreen() {
	setWindow(_scale, !_fullscreen);
}

void SystemStub_SDL::setWindow(int scale, bool fullscreen) {
	if (scale < 1 || scale > 8 || (scale == _scale && fullscreen == _fullscreen)) {
		return;
	}
	const int oldScale = _scale;
	const bool oldFullscreen = _fullscreen;
	_scale = scale;
	_fullscreen = fullscreen;
	if (!_screen || setupScreen()) {
		return;
	}
	_scale = oldScale;
	_fullscreen = oldFullscreen;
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

// The rectangles of the window to show again, kMaxRects at a time: each is
// added at the end of the rows above it, and one that continues a rectangle
// of the row just above (same columns) makes it taller instead, up to
// maxJoinedRows surface rows.
class ChangedRects {
public:
	ChangedRects(SDL_Surface *screen, int maxJoinedRows) : _screen(screen), _maxJoinedRows(maxJoinedRows) {}
	// The rectangles added from now on are those of the next row.
	void beginRow() {
		_prevStart = _rowStart;
		_rowStart = _count;
	}
	void add(int x, int y, int w, int h) {
		if (SDL_Rect *above = rectAbove(x, y, w, h)) {
			above->h = Uint16(above->h + h);
			return;
		}
		if (_count == kMaxRects) {
			show();
			_rowStart = 0;
		}
		_rects[_count++] = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
	}
	void show() {
		if (_count > 0) {
			DisplayCall call;
			SDL_UpdateRects(_screen, _count, _rects);
		}
		_count = 0;
	}

private:
	static const int kMaxRects = 128;

	SDL_Rect *rectAbove(int x, int y, int w, int h) {
		SDL_Rect *above = nullptr;
		for (int i = _prevStart; i < _rowStart; ++i) {
			const SDL_Rect &r = _rects[i];
			if (r.x == x && r.w == w && r.y + r.h == y && r.h + h <= _maxJoinedRows) {
				above = &_rects[i];
			}
		}
		return above;
	}

	SDL_Surface *_screen;
	const int _maxJoinedRows;
	SDL_Rect _rects[kMaxRects];
	int _count = 0, _rowStart = 0, _prevStart = 0;
};

// Puts the tiles of the surface that changed on the window: each run of
// changed tiles in a row of tiles, joined with the same run in the rows
// below up to 64 × scale surface rows. SDL takes about twice as long
// for one rectangle of the whole surface as for the same pixels in bands.
// At scale N the tiles are N times as large in either direction; the
// picture lies at (offsetX, offsetY) of the surface.
static void showChangedTiles(SDL_Surface *screen, Offscreen &o, int scale, int offsetX, int offsetY) {
	const int tileW = Offscreen::kTileW * scale, tileH = Offscreen::kTileH * scale;
	ChangedRects rects(screen, 64 * scale);
	for (int ty = 0; ty < o.tilesH(); ++ty) {
		const int y = offsetY + ty * tileH, h = std::min(tileH, screen->h - y);
		rects.beginRow();
		for (int tx = 0; tx < o.tilesW(); ++tx) {
			if (!o.tileChanged(tx, ty)) {
				continue;
			}
			const int first = tx;
			while (tx + 1 < o.tilesW() && o.tileChanged(tx + 1, ty)) {
				++tx;
			}
			const int x = offsetX + first * tileW;
			rects.add(x, y, std::min(offsetX + (tx + 1) * tileW, int(screen->w)) - x, h);
		}
	}
	rects.show();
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
	if (smoothPicture()) {
		presentSmooth(whole);
		return;
	}
	SDL_LockSurface(_screen);
	// The surface's own pitch is honoured, whatever padding it has.
	uint8_t *picture = (uint8_t *)_screen->pixels + _pictureY * _screen->pitch + _pictureX * 4;
	if (_pictureScale == 1) {
		_offscreen.halveInto(picture, _screen->pitch);
	} else {
		_offscreen.scaleInto(picture, _screen->pitch);
	}
	SDL_UnlockSurface(_screen);
	if (whole) {
		_offscreen.markAllTilesChanged();
	}
	showChangedTiles(_screen, _offscreen, _pictureScale, _pictureX, _pictureY);
}

// Each channel of a surface pixel is the bilinear mean of the four picture
// pixels around the place it shows, in 1/256 steps.
static uint32_t blend(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy) {
	uint32_t out = 0;
	for (int shift = 0; shift < 32; shift += 8) {
		const uint32_t top = ((a >> shift) & 255) * (256 - fx) + ((b >> shift) & 255) * fx;
		const uint32_t bottom = ((c >> shift) & 255) * (256 - fx) + ((d >> shift) & 255) * fx;
		out |= ((top * (256 - fy) + bottom * fy) >> 16) << shift;
	}
	return out;
}

// The smooth full screen: the whole picture into the 640 x 480 source (only
// what changed), then, when anything did, the filtered picture over the
// whole of its place; a desktop has the time for it.
void SystemStub_SDL::presentSmooth(bool whole) {
	_offscreen.scaleInto((uint8_t *)_smoothSource.data(), _screenW * 4);
	bool changed = whole;
	for (int ty = 0; ty < _offscreen.tilesH() && !changed; ++ty) {
		for (int tx = 0; tx < _offscreen.tilesW() && !changed; ++tx) {
			changed = _offscreen.tileChanged(tx, ty);
		}
	}
	_offscreen.clearChangedTiles();
	if (!changed) {
		return;
	}
	SDL_LockSurface(_screen);
	const int sw = _screenW, sh = _screenH;
	for (int y = 0; y < _smoothH; ++y) {
		// Source position of the pixel's centre, in 1/256.
		const int fyAll = std::max(0, ((2 * y + 1) * sh * 128) / _smoothH - 128);
		const int y0 = std::min(fyAll >> 8, sh - 1), y1 = std::min(y0 + 1, sh - 1);
		uint32_t *dst =
			(uint32_t *)((uint8_t *)_screen->pixels + (_pictureY + y) * _screen->pitch) + _pictureX;
		const uint32_t *r0 = &_smoothSource[size_t(y0) * sw], *r1 = &_smoothSource[size_t(y1) * sw];
		for (int x = 0; x < _smoothW; ++x) {
			const int fxAll = std::max(0, ((2 * x + 1) * sw * 128) / _smoothW - 128);
			const int x0 = std::min(fxAll >> 8, sw - 1), x1 = std::min(x0 + 1, sw - 1);
			dst[x] = blend(r0[x0], r0[x1], r1[x0], r1[x1], uint32_t(fxAll & 255), uint32_t(fyAll & 255));
		}
	}
	SDL_UnlockSurface(_screen);
	DisplayCall call;
	SDL_UpdateRect(_screen, _pictureX, _pictureY, _smoothW, _smoothH);
}

void SystemStub_SDL::setScaling(bool smooth) {
	if (smooth == _smoothScaling) {
		return;
	}
	_smoothScaling = smooth;
	if (_screen && _fullscreen && !setupScreen()) {
		endWithoutScreen();
	}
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
	SDL_Rect r =
		overlayDisplayRect(_yuvOverlay->w, _yuvOverlay->h, _screenW / 2, _screenH / 2, _pictureScale);
	if (smoothPicture()) { // the 640 x 480 place, stretched as the picture is
		r = {Sint16(r.x * _smoothW / _screenW), Sint16(r.y * _smoothH / _screenH),
			 Uint16(r.w * _smoothW / _screenW), Uint16(r.h * _smoothH / _screenH)};
	}
	r.x = Sint16(r.x + _pictureX);
	r.y = Sint16(r.y + _pictureY);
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

// The held inputs are the controls of the same number.
static_assert(int(kHeldUp) == int(kControlUp) && int(kHeldEscape) == int(kControlEscape) &&
				  int(kHeldSave) == int(kControlSave) && int(kHeldLoad) == int(kControlLoad),
			  "held inputs and controls share their numbers");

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
	if (pressed) {
		_lastRawKey = sym;
	}
	const int c = controlOfKey(_controls, sym);
	if (c < 0) {
		return;
	}
	if (c <= kControlEscape) {
		pressed ? press(c) : release(c);
		return;
	}
	if (pressed) {
		onControlPressed(c);
	}
}

// A control's press that sets a request, not a held input.
void SystemStub_SDL::onControlPressed(int control) {
	InputState &in = _input;
	switch (control) {
	case kControlQuit: _quitRequested = true; break;
	case kControlSave: in.saveRequested = true; break;
	case kControlLoad: in.loadRequested = true; break;
	case kControlSlotUp: in.slotStep = +1; break;
	case kControlSlotDown: in.slotStep = -1; break;
	case kControlFastMode: in.fastMode = !in.fastMode; break;
	case kControlMenu: in.menuRequested = true; break;
	case kControlVideoMode:
		if (!setupScreen()) {
			endWithoutScreen();
		}
		break;
	default: break;
	}
}

void SystemStub_SDL::onJoystickButton(int button, bool pressed) {
	if (pressed) {
		_lastRawButton = button;
	}
	const int c = controlOfButton(_controls, button);
	if (c < 0) {
		return;
	}
	// Buttons hold save and load too: a release withdraws what the game has
	// not taken yet.
	if (c <= kControlLoad) {
		pressed ? press(c) : release(c);
	} else if (pressed) {
		onControlPressed(c);
	}
	if (c == kControlEscape && pressed && !_menuOpen) {
		_quitRequested = true;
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
	if (smoothPicture()) {
		_input.mouseX = std::min(std::max(0, x - _pictureX) * _screenW / _smoothW, _screenW - 1);
		_input.mouseY = std::min(std::max(0, y - _pictureY) * _screenH / _smoothH, _screenH - 1);
		return;
	}
	_input.mouseX = std::max(0, x - _pictureX) * 2 / _pictureScale;
	_input.mouseY = std::max(0, y - _pictureY) * 2 / _pictureScale;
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
		case SDL_KEYDOWN: onKey(ev.key.keysym.sym, SDLMod(ev.key.keysym.mod), true); break;
		case SDL_KEYUP: onKey(ev.key.keysym.sym, SDLMod(ev.key.keysym.mod), false); break;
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

const char *SystemStub_SDL::keyName(int key) {
	return SDL_GetKeyName(SDLKey(key));
}
