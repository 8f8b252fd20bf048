#include "platform/offscreen.h"

#include "shell/util.h"

#include <cstdlib>
#include <cstring>

Offscreen::~Offscreen() {
	release();
}

bool Offscreen::allocate(int w, int h) {
	release();
	_pixels = (uint32_t *)calloc(size_t(w) * h, sizeof(uint32_t));
	if (!_pixels) {
		return false;
	}
	_screenW = w;
	_screenH = h;
	return true;
}

void Offscreen::release() {
	free(_pixels);
	_pixels = nullptr;
}

void Offscreen::setChannelMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
	_rbMask = redMask | blueMask;
	_gMask = greenMask;
}

void Offscreen::resetDirty() {
	memset(_blitRects, 0, sizeof(_blitRects));
	_blitRectsCount = 0;
	_fullRefresh = true;
}

bool Offscreen::clipRect(int &x, int &y, int &w, int &h) const {
	if (x < 0) {
		x = 0;
	}
	if (x + w > _screenW) {
		w = _screenW - x;
	}
	if (y < 0) {
		y = 0;
	}
	if (y + h > _screenH) {
		h = _screenH - y;
	}
	return w > 0 && h > 0;
}

void Offscreen::addDirtyRect(int x, int y, int w, int h) {
	KV_CHECK(_blitRectsCount < kMaxBlitRects);
	BlitRect &r = _blitRects[_blitRectsCount++];
	r.x = int16_t(x);
	r.y = int16_t(y);
	r.w = int16_t(w);
	r.h = int16_t(h);
}

bool Offscreen::beginBlit(const char *op, int &x, int &y, int &w, int &h) {
	if (_blitRectsCount == kMaxBlitRects) {
		if (op) {
			warning("SystemStub_SDL::%s() Too many blit rects, you may experience graphical glitches", op);
		}
		return false;
	}
	if (!_pixels || !clipRect(x, y, w, h)) {
		return false;
	}
	addDirtyRect(x, y, w, h);
	return true;
}

void Offscreen::fillRect(int x, int y, int w, int h, uint8_t color) {
	if (!beginBlit(nullptr, x, y, w, h)) {
		return;
	}
	const uint32_t value = _palette[color];
	for (int j = 0; j < h; ++j) {
		uint32_t *dst = _pixels + (y + j) * _screenW + x;
		for (int i = 0; i < w; ++i) {
			dst[i] = value;
		}
	}
}

void Offscreen::copyRect(int x, int y, int w, int h, const uint8_t *buf, int pitch, bool transparent) {
	if (!beginBlit("copyRect", x, y, w, h)) {
		return;
	}
	// The source is stored bottom row first: source row i is screen row y + h - 1 - i.
	const uint32_t *__restrict pal = _palette;
	for (int i = 0; i < h; ++i) {
		const uint8_t *__restrict src = buf + i * pitch;
		uint32_t *__restrict dst = _pixels + (y + h - 1 - i) * _screenW + x;
		if (transparent) {
			for (int j = 0; j < w; ++j) {
				if (src[j] != 0) {
					dst[j] = pal[src[j]];
				}
			}
		} else {
			// Four pixels a step: fewer instructions a pixel than one at a time.
			int j = 0;
			for (; j + 4 <= w; j += 4) {
				const uint32_t a = pal[src[j]], b = pal[src[j + 1]], c = pal[src[j + 2]], d = pal[src[j + 3]];
				dst[j] = a;
				dst[j + 1] = b;
				dst[j + 2] = c;
				dst[j + 3] = d;
			}
			for (; j < w; ++j) {
				dst[j] = pal[src[j]];
			}
		}
	}
}

void Offscreen::darkenRect(int x, int y, int w, int h) {
	if (!beginBlit("darkenRect", x, y, w, h)) {
		return;
	}
	for (int j = 0; j < h; ++j) {
		uint32_t *p = _pixels + (y + j) * _screenW + x;
		for (int i = 0; i < w; ++i) {
			p[i] = (((p[i] & _rbMask) >> 1) & _rbMask) | (((p[i] & _gMask) >> 1) & _gMask);
		}
	}
}

void Offscreen::halveInto(uint8_t *dst, int dstPitch) {
	if (_fullRefresh) {
		_blitRects[0].x = 0;
		_blitRects[0].y = 0;
		_blitRects[0].w = int16_t(_screenW);
		_blitRects[0].h = int16_t(_screenH);
		_blitRectsCount = 1;
		_fullRefresh = false;
	}
	if (_pixels && dst) {
		for (int n = 0; n < _blitRectsCount; ++n) {
			const BlitRect &r = _blitRects[n];
			const int w = uint16_t(r.w) / 2, h = uint16_t(r.h) / 2;
			for (int j = 0; j < h; ++j) {
				const uint32_t *src = _pixels + (r.y + 2 * j) * _screenW + r.x;
				uint32_t *out = (uint32_t *)(dst + (r.y / 2 + j) * dstPitch) + r.x / 2;
				for (int k = 0; k < w; ++k) {
					out[k] = src[2 * k];
				}
			}
		}
	}
	_blitRectsCount = 0;
}
