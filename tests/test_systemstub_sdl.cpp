// The SDL platform on SDL's dummy video and audio drivers: palette, copy,
// clip, darken, the dirty-rectangle limit, the halving into the 320 x 240
// surface, the YUV overlay, input from pushed SDL events (taps shorter than a
// poll included), the focus pause and the audio device's callback. Then the
// larger windows, scale by scale: their size and caption, the whole screen
// shown by nearest neighbour, the mouse landing on the pixel it points at,
// the video mode key and Alt+Return keeping the scale, and where a movie
// goes.

#include "platform/systemstub_sdl.h"
#include "sdl_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

class SystemStubSDLTest : public testing::Test {
protected:
	SystemStub_SDL stub;

	explicit SystemStubSDLTest(int scale = 1, bool fullscreen = false) : stub(scale, fullscreen) {}

	void SetUp() override {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		stub.init("Kavelto", 640, 480);
		ASSERT_NE(stub._screen, nullptr);
	}
	void TearDown() override { stub.shutdown(); }

	// A palette whose entry i is (i, 255 - i, i / 2) as red, green, blue.
	void setRampPalette() {
		uint8_t pal[256 * 4];
		for (int i = 0; i < 256; ++i) {
			pal[4 * i] = uint8_t(i / 2);
			pal[4 * i + 1] = uint8_t(255 - i);
			pal[4 * i + 2] = uint8_t(i);
			pal[4 * i + 3] = 0;
		}
		stub.setPalette(pal, 256);
	}
	uint32_t mapped(int i) {
		return SDL_MapRGB(stub._pixelFormat, uint8_t(i), uint8_t(255 - i), uint8_t(i / 2));
	}
	uint32_t screenPixel(int x, int y) { return stub._offscreen.pixel(x, y); }
	uint32_t surfacePixel(int x, int y) {
		return *(const uint32_t *)((const uint8_t *)stub._screen->pixels + y * stub._screen->pitch + x * 4);
	}
	void pushKey(SDLKey sym, bool down, SDLMod mod = KMOD_NONE) { ASSERT_TRUE(::pushKey(sym, down, mod)); }
	void pushJoystickButton(int button, bool down) { ASSERT_TRUE(::pushJoystickButton(button, down)); }
	void pushMouseButton(int button, bool down, int x, int y) {
		ASSERT_TRUE(::pushMouseButton(button, down, x, y));
	}
	void pushFocus(bool gain) { ASSERT_TRUE(::pushFocus(gain)); }
};

TEST_F(SystemStubSDLTest, InitSetsUpTheHalfSizeSurface) {
	EXPECT_EQ(stub._screen->w, 320);
	EXPECT_EQ(stub._screen->h, 240);
	EXPECT_EQ(stub._screen->format->BitsPerPixel, 32);
	EXPECT_EQ(stub.getOutputRate(), 0);
	EXPECT_TRUE(stub._offscreen._fullRefresh);
	EXPECT_FALSE(stub._quitRequested);
}

TEST_F(SystemStubSDLTest, PaletteEntryZeroIsAlwaysBlack) {
	setRampPalette();
	uint8_t pal[256 * 4];
	memset(pal, 0xFF, sizeof(pal));
	stub.setPalette(pal, 256);
	EXPECT_EQ(stub._offscreen._palette[0], SDL_MapRGB(stub._pixelFormat, 0, 0, 0));
	EXPECT_EQ(stub._offscreen._palette[1], SDL_MapRGB(stub._pixelFormat, 255, 255, 255));
	setRampPalette();
	for (int i = 1; i < 256; ++i) {
		ASSERT_EQ(stub._offscreen._palette[i], mapped(i)) << i;
	}
	// A picture of zeros, not transparent, paints black.
	stub.fillRect(0, 0, 640, 480, 200);
	std::vector<uint8_t> zeros(16 * 16, 0);
	stub.copyRect(100, 100, 16, 16, zeros.data(), 16, false);
	EXPECT_EQ(screenPixel(100, 100), SDL_MapRGB(stub._pixelFormat, 0, 0, 0));
	EXPECT_EQ(screenPixel(99, 100), mapped(200));
}

TEST_F(SystemStubSDLTest, CopyRectDrawsBottomUpAndClips) {
	setRampPalette();
	// 100 rows; source row i holds the value i + 1 in every column.
	std::vector<uint8_t> bitmap(100 * 8);
	for (int i = 0; i < 100; ++i) {
		memset(&bitmap[i * 8], i + 1, 8);
	}
	stub.copyRect(10, 430, 8, 100, bitmap.data(), 8, false);
	EXPECT_EQ(stub._offscreen._blitRects[0].h, 50);
	EXPECT_EQ(screenPixel(10, 430), mapped(50)); // source row 49
	EXPECT_EQ(screenPixel(10, 479), mapped(1));  // source row 0
	EXPECT_EQ(screenPixel(10, 429), 0u);

	// Off the left edge: drawn from its own first column at column 0.
	std::vector<uint8_t> columns(2 * 700);
	for (int x = 0; x < 700; ++x) {
		columns[x] = columns[700 + x] = uint8_t(1 + x % 200);
	}
	stub.copyRect(-10, 0, 700, 2, columns.data(), 700, false);
	EXPECT_EQ(stub._offscreen._blitRects[1].x, 0);
	EXPECT_EQ(stub._offscreen._blitRects[1].w, 640);
	EXPECT_EQ(screenPixel(0, 0), mapped(1));
	EXPECT_EQ(screenPixel(639, 1), mapped(1 + 639 % 200));

	// Nothing left after clipping: no dirty rectangle either.
	stub.copyRect(640, 0, 8, 8, bitmap.data(), 8, false);
	stub.copyRect(0, -20, 8, 10, bitmap.data(), 8, false);
	EXPECT_EQ(stub._offscreen._blitRectsCount,
			  3); // the second one is kept: top edge clipping moves no source
}

TEST_F(SystemStubSDLTest, TransparentCopySkipsIndexZero) {
	setRampPalette();
	stub.fillRect(0, 0, 4, 1, 9);
	const uint8_t row[4] = {0, 5, 0, 6};
	stub.copyRect(0, 0, 4, 1, row, 4, true);
	EXPECT_EQ(screenPixel(0, 0), mapped(9));
	EXPECT_EQ(screenPixel(1, 0), mapped(5));
	EXPECT_EQ(screenPixel(2, 0), mapped(9));
	EXPECT_EQ(screenPixel(3, 0), mapped(6));
}

TEST_F(SystemStubSDLTest, DarkenHalvesEveryChannel) {
	uint8_t pal[256 * 4] = {};
	pal[4 * 3 + 2] = 201; // red
	pal[4 * 3 + 1] = 100; // green
	pal[4 * 3 + 0] = 51;  // blue
	stub.setPalette(pal, 256);
	stub.fillRect(0, 0, 10, 10, 3);
	stub.darkenRect(2, 2, 4, 4);
	EXPECT_EQ(screenPixel(2, 2), SDL_MapRGB(stub._pixelFormat, 100, 50, 25));
	EXPECT_EQ(screenPixel(1, 1), SDL_MapRGB(stub._pixelFormat, 201, 100, 51));
	stub.darkenRect(2, 2, 1, 1);
	EXPECT_EQ(screenPixel(2, 2), SDL_MapRGB(stub._pixelFormat, 50, 25, 12));
}

TEST_F(SystemStubSDLTest, FiftyDirtyRectanglesAFrame) {
	for (int i = 0; i < 50; ++i) {
		stub.fillRect(i, 0, 1, 1, 1);
	}
	ASSERT_EQ(stub._offscreen._blitRectsCount, 50);
	const uint8_t px = 7;
	testing::internal::CaptureStderr();
	stub.fillRect(100, 100, 5, 5, 2);
	stub.copyRect(100, 100, 1, 1, &px, 1, false);
	stub.darkenRect(100, 100, 1, 1);
	EXPECT_EQ(
		testing::internal::GetCapturedStderr(),
		"WARNING: SystemStub_SDL::copyRect() Too many blit rects, you may experience graphical glitches!\n"
		"WARNING: SystemStub_SDL::darkenRect() Too many blit rects, you may experience graphical "
		"glitches!\n");
	EXPECT_EQ(screenPixel(100, 100), 0u); // all three were dropped
	stub.presentScreen();
	EXPECT_EQ(stub._offscreen._blitRectsCount, 0);
	stub.fillRect(100, 100, 5, 5, 2);
	EXPECT_EQ(stub._offscreen._blitRectsCount, 1);
}

TEST_F(SystemStubSDLTest, PresentHalvesByPointSampling) {
	setRampPalette();
	// Every pixel of the logical screen gets its own value pattern.
	std::vector<uint8_t> picture(640 * 480);
	for (int y = 0; y < 480; ++y) {
		for (int x = 0; x < 640; ++x) {
			picture[y * 640 + x] = uint8_t(1 + (x * 3 + y * 7) % 250);
		}
	}
	stub.copyRect(0, 0, 640, 480, picture.data(), 640, false);
	stub.presentScreen(); // the first present shows the whole screen
	for (int y = 0; y < 240; y += 7) {
		for (int x = 0; x < 320; x += 5) {
			ASSERT_EQ(surfacePixel(x, y), screenPixel(2 * x, 2 * y)) << x << "," << y;
		}
	}
	EXPECT_FALSE(stub._offscreen._fullRefresh);

	// A rectangle with odd origin samples odd columns and rows of its own.
	stub.fillRect(0, 0, 640, 480, 3);
	stub.presentScreen();
	const uint8_t block[4 * 4] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
	stub.copyRect(101, 51, 4, 4, block, 4, false);
	stub.presentScreen();
	EXPECT_EQ(surfacePixel(50, 25), screenPixel(101, 51));
	EXPECT_EQ(surfacePixel(51, 25), screenPixel(103, 51));
	EXPECT_EQ(surfacePixel(50, 26), screenPixel(101, 53));
}

TEST_F(SystemStubSDLTest, ThinRectanglesChangeNothingOnTheSurface) {
	stub.fillRect(0, 0, 640, 480, 0);
	stub.presentScreen();
	setRampPalette();
	stub.presentScreen(); // after setPalette the whole screen is shown once more
	const uint32_t before = surfacePixel(10, 10);
	stub.fillRect(20, 20, 1, 50, 77);
	stub.fillRect(20, 20, 50, 1, 77);
	stub.presentScreen();
	EXPECT_EQ(surfacePixel(10, 10), before);
	EXPECT_NE(screenPixel(20, 20), mapped(0));
	EXPECT_NE(surfacePixel(10, 10), mapped(77));
}

TEST_F(SystemStubSDLTest, PaletteChangeRefreshesTheWholeScreen) {
	stub.fillRect(0, 0, 640, 480, 5);
	stub.presentScreen();
	setRampPalette();
	stub.fillRect(0, 0, 640, 480, 5); // drawn again after the palette change, as the game does
	stub._offscreen._blitRectsCount = 0;
	EXPECT_TRUE(stub._offscreen._fullRefresh);
	stub.presentScreen();
	EXPECT_EQ(surfacePixel(319, 239), mapped(5));
	EXPECT_EQ(surfacePixel(0, 0), mapped(5));
}

TEST_F(SystemStubSDLTest, YuvOverlayLifecycle) {
	int pitch = 0;
	EXPECT_EQ(stub.lockYuvOverlay(&pitch), nullptr);
	stub.setYuvOverlay(true, 320, 200);
	ASSERT_NE(stub._yuvOverlay, nullptr);
	EXPECT_EQ(stub._yuvOverlay->format, uint32_t(SDL_UYVY_OVERLAY));
	SDL_Overlay *first = stub._yuvOverlay;
	stub.setYuvOverlay(true, 160, 120); // an overlay present is kept
	EXPECT_EQ(stub._yuvOverlay, first);
	uint8_t *pixels = stub.lockYuvOverlay(&pitch);
	ASSERT_NE(pixels, nullptr);
	EXPECT_GE(pitch, 640);
	EXPECT_EQ(stub.lockYuvOverlay(&pitch), nullptr); // already locked
	stub.unlockYuvOverlay();
	EXPECT_FALSE(stub._yuvLocked);
	stub.unlockYuvOverlay(); // not locked: nothing happens
	stub.setYuvOverlay(false, 0, 0);
	EXPECT_EQ(stub._yuvOverlay, nullptr);
	EXPECT_EQ(stub.lockYuvOverlay(nullptr), nullptr);
}

TEST_F(SystemStubSDLTest, OverlayIsCentredAndDoubledWhenItFits) {
	const struct {
		int w, h, x, y, dw, dh;
	} cases[] = {
		{160, 120, 0, 0, 320, 240},
		{320, 200, 0, 20, 320, 200},
		{100, 50, 60, 70, 200, 100},
		{161, 120, 79, 60, 161, 120},
	};
	for (const auto &c : cases) {
		const SDL_Rect r = SystemStub_SDL::overlayDisplayRect(c.w, c.h, 320, 240);
		EXPECT_EQ(r.x, c.x) << c.w << "x" << c.h;
		EXPECT_EQ(r.y, c.y) << c.w << "x" << c.h;
		EXPECT_EQ(r.w, c.dw) << c.w << "x" << c.h;
		EXPECT_EQ(r.h, c.dh) << c.w << "x" << c.h;
	}
}

TEST_F(SystemStubSDLTest, KeyboardMapping) {
	const struct {
		SDLKey sym;
		bool InputState::*flag;
	} held[] = {
		{SDLK_RETURN, &InputState::returnPressed}, {SDLK_SPACE, &InputState::spacePressed},
		{SDLK_ESCAPE, &InputState::escapePressed}, {SDLK_LSHIFT, &InputState::shiftPressed},
		{SDLK_RSHIFT, &InputState::shiftPressed},  {SDLK_LCTRL, &InputState::ctrlPressed},
		{SDLK_RCTRL, &InputState::ctrlPressed},    {SDLK_TAB, &InputState::tabPressed},
	};
	for (const auto &k : held) {
		pushKey(k.sym, true);
		stub.handleEvents();
		EXPECT_TRUE(stub._input.*k.flag) << k.sym;
		stub.consumeTaps(); // the game has read it: a release now counts at once
		pushKey(k.sym, false);
		stub.handleEvents();
		EXPECT_FALSE(stub._input.*k.flag) << k.sym;
	}
	const struct {
		SDLKey sym;
		uint8_t bit;
	} arrows[] = {{SDLK_UP, 1}, {SDLK_DOWN, 2}, {SDLK_LEFT, 4}, {SDLK_RIGHT, 8}};
	for (const auto &a : arrows) {
		pushKey(a.sym, true);
	}
	stub.handleEvents();
	EXPECT_EQ(stub._input.directionMask, 15);
	stub.consumeTaps();
	pushKey(SDLK_LEFT, false);
	stub.handleEvents();
	EXPECT_EQ(stub._input.directionMask, 11);

	// Press and release of Tab before a poll is seen until it was read; s
	// stays requested until the game acts on it.
	pushKey(SDLK_TAB, true);
	pushKey(SDLK_TAB, false);
	pushKey(SDLK_s, true);
	pushKey(SDLK_s, false);
	pushKey(SDLK_l, true);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.tabPressed);
	stub.consumeTaps();
	EXPECT_FALSE(stub._input.tabPressed);
	EXPECT_TRUE(stub._input.saveRequested);
	EXPECT_TRUE(stub._input.loadRequested);

	pushKey(SDLK_PAGEUP, true);
	pushKey(SDLK_PAGEUP, true);
	stub.handleEvents();
	EXPECT_EQ(stub._input.slotStep, 1);
	pushKey(SDLK_KP_MINUS, true);
	stub.handleEvents();
	EXPECT_EQ(stub._input.slotStep, -1);

	pushKey(SDLK_f, true);
	pushKey(SDLK_f, false);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.fastMode);
	pushKey(SDLK_f, true);
	stub.handleEvents();
	EXPECT_FALSE(stub._input.fastMode);

	pushKey(SDLK_a, true); // not mapped
	stub.handleEvents();
	EXPECT_FALSE(stub._quitRequested);
	pushKey(SDLK_q, true);
	stub.handleEvents();
	EXPECT_TRUE(stub._quitRequested);
}

TEST_F(SystemStubSDLTest, VideoModeKeySetsTheScreenUpAgain) {
	stub.fillRect(0, 0, 10, 10, 1);
	stub.presentScreen();
	stub.fillRect(0, 0, 10, 10, 1);
	pushKey(SDLK_w, true);
	stub.handleEvents();
	ASSERT_NE(stub._screen, nullptr);
	EXPECT_EQ(stub._screen->w, 320);
	EXPECT_TRUE(stub._offscreen._fullRefresh);
	EXPECT_EQ(stub._offscreen._blitRectsCount, 0);
}

// The menu's window rows: scale 3 is a 960 x 720 window showing the whole
// picture; full screen on and off sets the mode again at that scale; a
// scale out of range changes nothing.
TEST_F(SystemStubSDLTest, SetWindowChangesScaleAndFullScreenAtOnce) {
	setRampPalette();
	stub.fillRect(0, 0, 640, 480, 0);
	stub.fillRect(2, 2, 2, 2, 9);
	stub.setWindow(3, false);
	ASSERT_NE(stub._screen, nullptr);
	EXPECT_EQ(stub._screen->w, 960);
	EXPECT_EQ(stub._screen->h, 720);
	EXPECT_EQ(stub._pictureScale, 3);
	EXPECT_FALSE(stub._screen->flags & SDL_FULLSCREEN);
	EXPECT_TRUE(stub._offscreen._fullRefresh);
	stub.presentScreen();
	// Logical (2, 2) and (3, 3) cover surface (3 .. 5, 3 .. 5).
	EXPECT_EQ(surfacePixel(3, 3), mapped(9));
	EXPECT_EQ(surfacePixel(5, 5), mapped(9));
	EXPECT_NE(surfacePixel(2, 2), mapped(9));
	EXPECT_NE(surfacePixel(6, 6), mapped(9));

	stub.setWindow(3, true);
	ASSERT_NE(stub._screen, nullptr);
	EXPECT_TRUE(stub._fullscreen);
	EXPECT_TRUE(stub._screen->flags & SDL_FULLSCREEN);
	stub.setWindow(3, false);
	ASSERT_NE(stub._screen, nullptr);
	EXPECT_FALSE(stub._fullscreen);
	EXPECT_FALSE(stub._screen->flags & SDL_FULLSCREEN);
	EXPECT_EQ(stub._screen->w, 960);
	EXPECT_EQ(stub._screen->h, 720);

	stub.setWindow(9, false);
	EXPECT_EQ(stub._screen->w, 960);
	stub.setWindow(1, false);
	EXPECT_EQ(stub._screen->w, 320);
	EXPECT_EQ(stub._screen->h, 240);
	EXPECT_EQ(stub._pictureScale, 1);
}

TEST_F(SystemStubSDLTest, JoystickButtonMapping) {
	const struct {
		int button;
		bool InputState::*flag;
	} held[] = {
		{12, &InputState::returnPressed}, {13, &InputState::spacePressed},  {14, &InputState::shiftPressed},
		{15, &InputState::tabPressed},    {11, &InputState::saveRequested}, {10, &InputState::loadRequested},
	};
	for (const auto &b : held) {
		pushJoystickButton(b.button, true);
		stub.handleEvents();
		EXPECT_TRUE(stub._input.*b.flag) << b.button;
		stub.consumeTaps();
		pushJoystickButton(b.button, false);
		stub.handleEvents();
		EXPECT_FALSE(stub._input.*b.flag) << b.button;
	}
	const struct {
		int button;
		uint8_t bit;
	} pad[] = {{0, 1}, {4, 2}, {2, 4}, {6, 8}};
	for (const auto &p : pad) {
		pushJoystickButton(p.button, true);
		stub.handleEvents();
		EXPECT_EQ(stub._input.directionMask, p.bit) << p.button;
		stub.consumeTaps();
		pushJoystickButton(p.button, false);
		stub.handleEvents();
		EXPECT_EQ(stub._input.directionMask, 0) << p.button;
	}
	for (int button : {1, 3, 5, 7, 18, 30}) {
		pushJoystickButton(button, true);
	}
	stub.handleEvents();
	EXPECT_EQ(memcmp(&stub._input, &(const InputState &)InputState(), sizeof(InputState)), 0);
	EXPECT_FALSE(stub._input.ctrlPressed);
	// Button 8 opens the player's menu.
	pushJoystickButton(8, true);
	stub.handleEvents();
	InputState menu = InputState();
	menu.menuRequested = true;
	EXPECT_EQ(memcmp(&stub._input, &menu, sizeof(InputState)), 0);
	stub._input.menuRequested = false;

	pushJoystickButton(16, true);
	stub.handleEvents();
	EXPECT_EQ(stub._input.slotStep, 1);
	pushJoystickButton(17, true);
	stub.handleEvents();
	EXPECT_EQ(stub._input.slotStep, -1);

	pushJoystickButton(9, true);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.escapePressed);
	EXPECT_TRUE(stub._quitRequested);
	stub.consumeTaps();
	pushJoystickButton(9, false);
	stub.handleEvents();
	EXPECT_FALSE(stub._input.escapePressed);
	EXPECT_TRUE(stub._quitRequested);
}

TEST_F(SystemStubSDLTest, MousePositionsAreDoubled) {
	pushMouseButton(SDL_BUTTON_LEFT, true, 100, 50);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.mouseLeftPressed);
	EXPECT_EQ(stub._input.mouseX, 200);
	EXPECT_EQ(stub._input.mouseY, 100);
	pushMouseButton(SDL_BUTTON_MIDDLE, true, 10, 20);
	stub.handleEvents();
	EXPECT_FALSE(stub._input.mouseRightPressed);
	EXPECT_EQ(stub._input.mouseX, 20);
	EXPECT_EQ(stub._input.mouseY, 40);
	stub.consumeTaps(); // the left button, still held, was read
	pushMouseButton(SDL_BUTTON_RIGHT, true, 1, 1);
	pushMouseButton(SDL_BUTTON_LEFT, false, 3, 4);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.mouseRightPressed);
	EXPECT_FALSE(stub._input.mouseLeftPressed);
	EXPECT_EQ(stub._input.mouseX, 6);
	SDL_Event ev = {};
	ev.type = SDL_MOUSEMOTION;
	ev.motion.x = 319;
	ev.motion.y = 239;
	SDL_PushEvent(&ev);
	stub.handleEvents();
	EXPECT_EQ(stub._input.mouseX, 638);
	EXPECT_EQ(stub._input.mouseY, 478);
	ASSERT_TRUE(pushQuit());
	stub.handleEvents();
	EXPECT_TRUE(stub._quitRequested);
}

bool anythingSet(const InputState &in) {
	return in.directionMask || in.returnPressed || in.spacePressed || in.shiftPressed || in.ctrlPressed ||
		   in.tabPressed || in.escapePressed || in.mouseLeftPressed || in.mouseRightPressed ||
		   in.saveRequested || in.loadRequested;
}

// A press and release that both arrive before one poll: the input stays set
// through further polls until the game has read it, and then drops out.
TEST_F(SystemStubSDLTest, TapsShorterThanAPollAreSeenUntilRead) {
	const struct {
		const char *name;
		std::function<void(bool)> push;
		std::function<bool(const InputState &)> set;
	} taps[] = {
		{"Return", [this](bool down) { pushKey(SDLK_RETURN, down); },
		 [](const InputState &in) { return in.returnPressed; }},
		{"Space", [this](bool down) { pushKey(SDLK_SPACE, down); },
		 [](const InputState &in) { return in.spacePressed; }},
		{"Tab", [this](bool down) { pushKey(SDLK_TAB, down); },
		 [](const InputState &in) { return in.tabPressed; }},
		{"Up", [this](bool down) { pushKey(SDLK_UP, down); },
		 [](const InputState &in) { return in.directionMask == kDirectionUp; }},
		{"button 12", [this](bool down) { pushJoystickButton(12, down); },
		 [](const InputState &in) { return in.returnPressed; }},
		{"button 6", [this](bool down) { pushJoystickButton(6, down); },
		 [](const InputState &in) { return in.directionMask == kDirectionRight; }},
		{"button 11", [this](bool down) { pushJoystickButton(11, down); },
		 [](const InputState &in) { return in.saveRequested; }},
		{"left mouse button", [this](bool down) { pushMouseButton(SDL_BUTTON_LEFT, down, 7, 8); },
		 [](const InputState &in) { return in.mouseLeftPressed; }},
		{"right mouse button", [this](bool down) { pushMouseButton(SDL_BUTTON_RIGHT, down, 7, 8); },
		 [](const InputState &in) { return in.mouseRightPressed; }},
	};
	for (const auto &tap : taps) {
		tap.push(true);
		tap.push(false);
		stub.handleEvents();
		EXPECT_TRUE(tap.set(stub._input)) << tap.name;
		stub.handleEvents(); // more polls before anyone read it
		EXPECT_TRUE(tap.set(stub._input)) << tap.name;
		stub.consumeTaps();
		EXPECT_FALSE(anythingSet(stub._input)) << tap.name;
		stub.handleEvents();
		stub.consumeTaps();
		EXPECT_FALSE(tap.set(stub._input)) << tap.name;
	}
}

TEST_F(SystemStubSDLTest, HeldKeysStaySetAcrossReadsAndReleaseAtOnce) {
	pushKey(SDLK_SPACE, true);
	stub.handleEvents();
	for (int frame = 0; frame < 3; ++frame) {
		EXPECT_TRUE(stub._input.spacePressed) << frame;
		stub.consumeTaps();
		stub.handleEvents();
	}
	pushKey(SDLK_SPACE, false);
	stub.handleEvents();
	EXPECT_FALSE(stub._input.spacePressed) << "a release after a read counts at once";

	// Down, up and down again before a read: one press, still held.
	pushKey(SDLK_DOWN, true);
	pushKey(SDLK_DOWN, false);
	pushKey(SDLK_DOWN, true);
	stub.handleEvents();
	stub.consumeTaps();
	EXPECT_EQ(stub._input.directionMask, kDirectionDown);
	pushKey(SDLK_DOWN, false);
	stub.handleEvents();
	EXPECT_EQ(stub._input.directionMask, 0);

	// A click the game used up stays used up, held or tapped.
	pushMouseButton(SDL_BUTTON_LEFT, true, 1, 1);
	stub.handleEvents();
	stub._input.mouseLeftPressed = false;
	stub.consumeTaps();
	pushMouseButton(SDL_BUTTON_LEFT, false, 1, 1);
	stub.handleEvents();
	EXPECT_FALSE(stub._input.mouseLeftPressed);
}

// However the quit comes (queued behind the focus loss, arriving later, or
// already set), the focus pause ends at once.
TEST_F(SystemStubSDLTest, QuitRequestEndsTheFocusPause) {
	const struct {
		const char *name;
		int quitAfterMs; // -1: queued right behind the focus loss
		bool alreadyQuit;
	} cases[] = {{"queued", -1, false}, {"later", 150, false}, {"already requested", -1, true}};
	for (const auto &c : cases) {
		stub._quitRequested = c.alreadyQuit;
		pushFocus(false);
		if (c.quitAfterMs < 0 && !c.alreadyQuit) {
			ASSERT_TRUE(pushQuit());
		}
		std::atomic<bool> returned(false);
		std::thread other([&] {
			if (c.quitAfterMs >= 0) {
				SDL_Delay(c.quitAfterMs);
				::pushQuit();
			}
			// Rescue: without the fix the pause would never end.
			for (int i = 0; i < 300 && !returned.load(); ++i) {
				SDL_Delay(10);
			}
			if (!returned.load()) {
				::pushFocus(true);
			}
		});
		const uint32_t start = SDL_GetTicks();
		stub.handleEvents();
		const uint32_t waited = SDL_GetTicks() - start;
		returned = true;
		other.join();
		EXPECT_TRUE(stub._quitRequested) << c.name;
		EXPECT_LT(waited, uint32_t(c.quitAfterMs + 400)) << c.name;
		pushFocus(true);
		stub.handleEvents();
	}
}

TEST_F(SystemStubSDLTest, FocusLossPausesUntilFocusReturns) {
	pushFocus(false);
	pushKey(SDLK_SPACE, true);
	std::atomic<bool> returned(false);
	std::thread later([&] {
		SDL_Delay(400);
		pushKey(SDLK_RETURN, true);
		SDL_Delay(100);
		EXPECT_FALSE(returned.load()); // other events do not end the pause
		pushFocus(true);
	});
	const uint32_t start = SDL_GetTicks();
	stub.handleEvents();
	returned = true;
	const uint32_t waited = SDL_GetTicks() - start;
	later.join();
	EXPECT_GE(waited, 450u);
	EXPECT_TRUE(stub._input.spacePressed);
	EXPECT_TRUE(stub._input.returnPressed);
	// Audio was paused and is running again.
	pushFocus(true);
	stub.handleEvents();
}

TEST_F(SystemStubSDLTest, AudioCallbackRuns) {
	static std::atomic<int> calls;
	static std::atomic<int> lastLen;
	calls = 0;
	EXPECT_EQ(stub.getOutputRate(), 0);
	stub.startAudio(
		[](void *param, uint8_t *stream, int len) {
			memset(stream, 0, len);
			lastLen = len;
			++*(std::atomic<int> *)param;
		},
		&calls);
	EXPECT_EQ(stub.getOutputRate(), 22050);
	for (int i = 0; i < 200 && calls.load() < 3; ++i) {
		SDL_Delay(10);
	}
	EXPECT_GE(calls.load(), 3);
	EXPECT_EQ(lastLen.load(), 256 * 4);
	stub.lockAudio();
	const int frozen = calls.load();
	SDL_Delay(60);
	EXPECT_EQ(calls.load(), frozen); // the lock keeps the callback out
	stub.unlockAudio();
	stub.stopAudio();
	EXPECT_EQ(stub.getOutputRate(), 22050); // kept after closing
}

TEST(SystemStubSDL, ShutdownTwiceIsHarmless) {
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	SystemStub *stub = SystemStub_SDL_create();
	stub->shutdown(); // before init, too
	stub->init("Kavelto", 640, 480);
	stub->shutdown();
	stub->shutdown();
	delete stub;
}

} // namespace

namespace {

struct WindowCase {
	int scale;
	bool fullscreen;
};

void PrintTo(const WindowCase &c, std::ostream *os) {
	*os << "scale " << c.scale << (c.fullscreen ? ", full screen" : "");
}

class ScaledWindowTest : public testing::WithParamInterface<WindowCase>, public SystemStubSDLTest {
protected:
	ScaledWindowTest() : SystemStubSDLTest(GetParam().scale, GetParam().fullscreen) {}

	const int scale = GetParam().scale;

	// The picture's scale on the surface: the window's, or in full screen the
	// largest whole multiple of the 640 x 480 picture that fits the display
	// (at most 4, scale 8), centred on black.
	int pictureScale() const { return stub._pictureScale; }
	// The logical column (or row) that surface column x shows: the left one
	// of its pair at scale 1, the nearest one (the left one of two as near)
	// above.
	int shownX(int x) const { return 2 * (x - stub._pictureX) / pictureScale(); }
	int shownY(int y) const { return 2 * (y - stub._pictureY) / pictureScale(); }
	bool inPicture(int x, int y) const {
		return x >= stub._pictureX && y >= stub._pictureY && x < stub._pictureX + 320 * pictureScale() &&
			   y < stub._pictureY + 240 * pictureScale();
	}
	// A picture whose every pixel differs from its four neighbours.
	void drawPattern() {
		setRampPalette();
		std::vector<uint8_t> picture(640 * 480);
		for (int y = 0; y < 480; ++y) {
			for (int x = 0; x < 640; ++x) {
				picture[y * 640 + x] = uint8_t(1 + (x + 3 * y) % 7 + 7 * ((x / 7 + y / 5) % 30));
			}
		}
		stub.copyRect(0, 0, 640, 480, picture.data(), 640, false);
	}
	// The first surface pixel that does not show what is under it (black
	// around the picture), or "".
	std::string surfaceMismatch() {
		for (int y = 0; y < stub._screen->h; ++y) {
			for (int x = 0; x < stub._screen->w; ++x) {
				const uint32_t want = inPicture(x, y) ? screenPixel(shownX(x), shownY(y)) : 0;
				if (surfacePixel(x, y) != want) {
					return std::to_string(x) + "," + std::to_string(y);
				}
			}
		}
		return "";
	}
	void expectSize() {
		ASSERT_NE(stub._screen, nullptr);
		if (!stub._fullscreen || stub._desktopW <= 0) {
			EXPECT_EQ(stub._screen->w, 320 * scale);
			EXPECT_EQ(stub._screen->h, 240 * scale);
			EXPECT_EQ(pictureScale(), scale);
			return;
		}
		EXPECT_EQ(stub._screen->w, std::max(stub._desktopW, 320 * pictureScale()));
		EXPECT_EQ(stub._screen->h, std::max(stub._desktopH, 240 * pictureScale()));
		const int m = std::min(std::min(stub._desktopW / 640, stub._desktopH / 480), 4);
		EXPECT_EQ(pictureScale(), m >= 1 ? 2 * m : 1);
		EXPECT_EQ(stub._pictureX, (stub._screen->w - 320 * pictureScale()) / 2);
		EXPECT_EQ(stub._pictureY, (stub._screen->h - 240 * pictureScale()) / 2);
	}
};

TEST_P(ScaledWindowTest, SurfaceIsScaleTimesTheHandheldsWithTheGamesCaption) {
	expectSize();
	EXPECT_EQ(stub._screen->format->BitsPerPixel, 32);
	EXPECT_EQ(stub._fullscreen, GetParam().fullscreen);
	char *title = nullptr, *icon = nullptr;
	SDL_WM_GetCaption(&title, &icon);
	EXPECT_STREQ(title, "Kavelto");
}

TEST_P(ScaledWindowTest, EverySurfacePixelShowsTheScreenPixelUnderIt) {
	drawPattern();
	stub.presentScreen();
	EXPECT_EQ(surfaceMismatch(), "");
	if (pictureScale() == 1) {
		return; // the halving of a rectangle samples from its own origin
	}
	// Small rectangles at odd places, one partly off the screen, and a
	// darkening: only they are presented, and the whole surface still shows
	// the screen.
	const uint8_t block[5 * 3] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
	stub.copyRect(101, 51, 5, 3, block, 5, false);
	stub.copyRect(637, 477, 5, 3, block, 5, false);
	stub.fillRect(0, 0, 1, 1, 200);
	stub.darkenRect(33, 17, 9, 11);
	stub.presentScreen();
	EXPECT_EQ(surfaceMismatch(), "");
}

TEST_P(ScaledWindowTest, TheMouseLandsOnThePixelItPointsAt) {
	drawPattern();
	stub.presentScreen();
	// Points of the picture, wherever it stands on the surface.
	const int w = 320 * pictureScale(), h = 240 * pictureScale(), x0 = stub._pictureX, y0 = stub._pictureY;
	const int picturePoints[][2] = {{0, 0},         {1, 1},         {2, 2}, {w - 1, h - 1},
									{w / 2, h / 3}, {w / 3, h - 2}, {5, 7}};
	for (const auto &q : picturePoints) {
		const int p[2] = {x0 + q[0], y0 + q[1]};
		SDL_Event ev = {};
		ev.type = SDL_MOUSEMOTION;
		ev.motion.x = uint16_t(p[0]);
		ev.motion.y = uint16_t(p[1]);
		ASSERT_EQ(SDL_PushEvent(&ev), 0);
		stub.handleEvents();
		EXPECT_EQ(stub._input.mouseX, shownX(p[0])) << p[0] << "," << p[1];
		EXPECT_EQ(stub._input.mouseY, shownY(p[1])) << p[0] << "," << p[1];
		EXPECT_EQ(screenPixel(stub._input.mouseX, stub._input.mouseY), surfacePixel(p[0], p[1]))
			<< p[0] << "," << p[1];
		pushMouseButton(SDL_BUTTON_LEFT, true, p[0], p[1]);
		stub.handleEvents();
		EXPECT_TRUE(stub._input.mouseLeftPressed);
		EXPECT_EQ(stub._input.mouseX, shownX(p[0])) << p[0] << "," << p[1];
		EXPECT_EQ(stub._input.mouseY, shownY(p[1])) << p[0] << "," << p[1];
		stub.consumeTaps();
		pushMouseButton(SDL_BUTTON_LEFT, false, p[0], p[1]);
		stub.handleEvents();
	}
}

// The video mode key and Alt+Return set the screen up again at the same
// scale (the full screen's fitted picture in full screen); Alt+Return
// switches between window and full screen and is no Return for the game.
TEST_P(ScaledWindowTest, VideoModeKeyAndAltReturnKeepTheScale) {
	drawPattern();
	stub.presentScreen();
	pushKey(SDLK_w, true);
	stub.handleEvents();
	expectSize();
	EXPECT_EQ(stub._fullscreen, GetParam().fullscreen);
	EXPECT_TRUE(stub._offscreen._fullRefresh);
	stub.presentScreen();
	EXPECT_EQ(surfaceMismatch(), "");
	for (const SDLMod alt : {KMOD_LALT, KMOD_RALT}) {
		const bool before = stub._fullscreen;
		pushKey(SDLK_RETURN, true, alt);
		pushKey(SDLK_RETURN, false, alt);
		stub.handleEvents();
		stub.consumeTaps();
		EXPECT_NE(stub._fullscreen, before);
		int scale = 0;
		bool fullscreen = before;
		EXPECT_TRUE(stub.getWindow(&scale, &fullscreen));
		EXPECT_EQ(fullscreen, stub._fullscreen) << "the menu would not see Alt+Return";
		EXPECT_EQ(scale, stub._scale);
		EXPECT_FALSE(stub._input.returnPressed);
		expectSize();
		EXPECT_TRUE(stub._offscreen._fullRefresh);
		stub.presentScreen();
		EXPECT_EQ(surfaceMismatch(), "");
	}
	EXPECT_EQ(stub._fullscreen, GetParam().fullscreen);
	pushKey(SDLK_RETURN, true); // without Alt, Return is the game's
	stub.handleEvents();
	EXPECT_TRUE(stub._input.returnPressed);
}

// A movie frame is shown where it is at scale 1, scale times larger.
TEST_P(ScaledWindowTest, MovieFramesFollowTheScale) {
	stub.setYuvOverlay(true, 160, 120);
	ASSERT_NE(stub._yuvOverlay, nullptr);
	int pitch = 0;
	ASSERT_NE(stub.lockYuvOverlay(&pitch), nullptr);
	stub.unlockYuvOverlay();
	stub.setYuvOverlay(false, 0, 0);
	const struct {
		int w, h, x, y, dw, dh;
	} cases[] = {{160, 120, 0, 0, 320, 240}, {320, 200, 0, 20, 320, 200}, {100, 50, 60, 70, 200, 100}};
	for (const auto &c : cases) {
		const SDL_Rect r = SystemStub_SDL::overlayDisplayRect(c.w, c.h, 320, 240, scale);
		EXPECT_EQ(r.x, c.x * scale) << c.w << "x" << c.h;
		EXPECT_EQ(r.y, c.y * scale) << c.w << "x" << c.h;
		EXPECT_EQ(r.w, c.dw * scale) << c.w << "x" << c.h;
		EXPECT_EQ(r.h, c.dh * scale) << c.w << "x" << c.h;
	}
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindowTest,
						 testing::Values(WindowCase{1, false}, WindowCase{2, false}, WindowCase{3, false},
										 WindowCase{4, false}, WindowCase{8, false}, WindowCase{2, true},
										 WindowCase{3, true}));

// Controls moved to other keys and buttons: the new one acts, the old one
// no longer does, and what the new one had before is taken from it.
TEST_F(SystemStubSDLTest, MovedControlsActAndTheOldOnesDoNot) {
	ControlTable t = defaultControls();
	assignKey(&t, kControlSave, SDLK_F2);
	assignKey(&t, kControlUp, SDLK_w); // w set the video mode up again
	assignButton(&t, kControlMenu, 3);
	assignButton(&t, kControlTab, 12); // Return's button
	stub.setControls(t);
	EXPECT_EQ(t.bindings[kControlVideoMode].key, kNoInput);
	EXPECT_EQ(t.bindings[kControlReturn].button, kNoInput);

	pushKey(SDLK_s, true);
	pushKey(SDLK_s, false);
	stub.handleEvents();
	EXPECT_FALSE(stub._input.saveRequested);
	pushKey(SDLK_F2, true);
	pushKey(SDLK_F2, false);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.saveRequested);
	pushKey(SDLK_w, true);
	stub.handleEvents();
	EXPECT_EQ(stub._input.directionMask, kDirectionUp);
	pushKey(SDLK_UP, false); // the old key releases nothing
	stub.handleEvents();
	stub.consumeTaps();
	EXPECT_EQ(stub._input.directionMask, kDirectionUp);
	pushKey(SDLK_w, false);
	stub.handleEvents();
	EXPECT_EQ(stub._input.directionMask, 0);

	pushJoystickButton(8, true);
	stub.handleEvents();
	EXPECT_FALSE(stub._input.menuRequested);
	pushJoystickButton(3, true);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.menuRequested);
	pushJoystickButton(12, true);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.tabPressed);
	EXPECT_FALSE(stub._input.returnPressed);
	EXPECT_EQ(stub._lastRawButton, 12);
	EXPECT_EQ(stub._lastRawKey, SDLK_w);
}

// While the player's menu is open, the escape button goes back in it and
// does not end the game.
TEST_F(SystemStubSDLTest, TheEscapeButtonDoesNotQuitFromTheMenu) {
	stub._menuOpen = true;
	pushJoystickButton(9, true);
	stub.handleEvents();
	EXPECT_TRUE(stub._input.escapePressed);
	EXPECT_FALSE(stub._quitRequested);
	stub._menuOpen = false;
	pushJoystickButton(9, true);
	stub.handleEvents();
	EXPECT_TRUE(stub._quitRequested);
}

// Smooth full screen: the picture fills the display's height, each surface
// pixel the bilinear mean of the picture pixels around the place it shows;
// the mouse lands on the picture pixel under it.
TEST(SystemStubSDLSmooth, FillsTheHeightFiltered) {
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	SystemStub_SDL stub(1, true);
	stub.setScaling(true);
	stub.init("Kavelto", 640, 480);
	ASSERT_NE(stub._screen, nullptr);
	ASSERT_GT(stub._desktopW, 0) << "the dummy driver tells no display size";
	EXPECT_EQ(stub._smoothH, std::min(stub._desktopH, stub._desktopW * 3 / 4));
	EXPECT_EQ(stub._smoothW, stub._smoothH * 4 / 3);
	EXPECT_EQ(stub._pictureX, (stub._desktopW - stub._smoothW) / 2);
	uint8_t pal[256 * 4] = {};
	pal[4 * 1 + 2] = 200; // entry 1 red 200
	pal[4 * 2] = 100;     // entry 2 blue 100
	stub.setPalette(pal, 256);
	std::vector<uint8_t> picture(640 * 480, 1);
	for (int y = 0; y < 480; ++y) {
		for (int x = 320; x < 640; ++x) {
			picture[y * 640 + x] = 2;
		}
	}
	stub.copyRect(0, 0, 640, 480, picture.data(), 640, false);
	stub.presentScreen();
	auto surface = [&](int x, int y) {
		return *(const uint32_t *)((const uint8_t *)stub._screen->pixels + y * stub._screen->pitch + x * 4);
	};
	const uint32_t red = SDL_MapRGB(stub._pixelFormat, 200, 0, 0),
				   blue = SDL_MapRGB(stub._pixelFormat, 0, 0, 100);
	const int x0 = stub._pictureX, w = stub._smoothW, h = stub._smoothH;
	EXPECT_EQ(surface(x0, 0), red);
	EXPECT_EQ(surface(x0 + w / 4, h / 2), red);
	EXPECT_EQ(surface(x0 + w - 1, h - 1), blue);
	EXPECT_EQ(surface(x0 + 3 * w / 4, h / 3), blue);
	// Between the halves the colours blend, neither one nor the other.
	const uint32_t middle = surface(x0 + w / 2, h / 2);
	if (w % 640 != 0) {
		EXPECT_NE(middle, red);
		EXPECT_NE(middle, blue);
	}
	SDL_Event ev = {};
	ev.type = SDL_MOUSEMOTION;
	ev.motion.x = uint16_t(x0 + w - 1);
	ev.motion.y = uint16_t(h - 1);
	ASSERT_EQ(SDL_PushEvent(&ev), 0);
	stub.handleEvents();
	EXPECT_EQ(stub._input.mouseX, 639);
	EXPECT_EQ(stub._input.mouseY, 479);
	// Back to sharp: whole multiples again.
	stub.setScaling(false);
	EXPECT_EQ(stub._pictureScale % 2 == 0 || stub._pictureScale == 1, true);
	EXPECT_FALSE(stub.smoothPicture());
	stub.shutdown();
}

} // namespace
