// The software screen behind the platform's video: a 32-bit copy of the
// logical screen, the palette as screen pixel values, and the list of dirty
// rectangles of the current frame.
//
// Drawing clips to the screen without moving the source (a rectangle partly
// off the left or top edge is drawn from its own first column or row), and at
// most kMaxBlitRects drawing operations fit in one frame: later copyRect and
// darkenRect calls warn and are dropped, later fillRect calls are dropped
// silently. halveInto point-samples the dirty rectangles into a surface of
// half the size and empties the list.
#pragma once

#include <cstdint>

class Offscreen {
public:
	static const int kMaxBlitRects = 50;

	struct BlitRect {
		int16_t x, y, w, h;
	};

	uint32_t *_pixels = nullptr; // _screenW x _screenH pixels, rows one after another
	int _screenW = 0, _screenH = 0;
	uint32_t _palette[256] = {};
	BlitRect _blitRects[kMaxBlitRects] = {};
	int _blitRectsCount = 0;
	bool _fullRefresh = false;

	Offscreen() {}
	~Offscreen();
	Offscreen(const Offscreen &) = delete;
	Offscreen &operator=(const Offscreen &) = delete;

	// Allocates a zeroed w x h buffer; false when the memory is not there.
	bool allocate(int w, int h);
	void release();
	// The masks of the screen's pixel format, used by darkenRect.
	void setChannelMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
	// Forgets the dirty rectangles and asks for a whole-screen present.
	void resetDirty();

	void fillRect(int x, int y, int w, int h, uint8_t color);
	void copyRect(int x, int y, int w, int h, const uint8_t *buf, int pitch, bool transparent);
	void darkenRect(int x, int y, int w, int h);

	// Point-samples every dirty rectangle (the whole screen after a full
	// refresh) into dst, _screenW / 2 x _screenH / 2 pixels with rows dstPitch
	// bytes apart, then empties the list.
	void halveInto(uint8_t *dst, int dstPitch);

	uint32_t pixel(int x, int y) const { return _pixels[y * _screenW + x]; }

private:
	// Clips in place; false when nothing of the rectangle is left.
	bool clipRect(int &x, int &y, int &w, int &h) const;
	void addDirtyRect(int x, int y, int w, int h);
	// The common start of every drawing operation: room left for its dirty
	// rectangle (a full table warns, naming op, unless op is null), a screen,
	// and a rectangle that stays non-empty once clipped, then recorded.
	bool beginBlit(const char *op, int &x, int &y, int &w, int &h);

	uint32_t _rbMask = 0x00FF00FF, _gMask = 0x0000FF00;
};
