#include "platform/offscreen.h"

#include "common/util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

Offscreen::~Offscreen() {
	release();
}

bool Offscreen::allocate(int w, int h, bool indexed) {
	release();
	_tilesW = (w / 2 + kTileW - 1) / kTileW;
	_tilesH = (h / 2 + kTileH - 1) / kTileH;
	_pixels = (uint32_t *)calloc(size_t(w) * h, sizeof(uint32_t));
	_changedTiles = (uint8_t *)calloc(size_t(_tilesW) * _tilesH + 1, 1);
	_indices = indexed ? (uint8_t *)calloc(size_t(w) * h, 1) : nullptr;
	if (!_pixels || !_changedTiles || (indexed && !_indices)) {
		release();
		return false;
	}
	_screenW = w;
	_screenH = h;
	return true;
}

void Offscreen::release() {
	free(_pixels);
	free(_indices);
	free(_changedTiles);
	free(_columns);
	_columns = nullptr;
	_pixels = nullptr;
	_indices = nullptr;
	_changedTiles = nullptr;
	_indexed = false;
	_tilesW = _tilesH = 0;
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

bool Offscreen::drawsIndices(int x, int y, int w, int h, bool opaque) {
	if (!_indices) {
		return false;
	}
	if (opaque && x == 0 && y == 0 && w == _screenW && h == _screenH) {
		// Nothing drawn before shows any more: the screen starts again as
		// indices, in the palette now in use.
		memcpy(_indexPalette, _palette, sizeof(_palette));
		_indexed = true;
		return true;
	}
	if (_indexed && memcmp(_indexPalette, _palette, sizeof(_palette)) != 0) {
		convertIndices();
	}
	return _indexed;
}

void Offscreen::convertIndices() {
	if (!_indexed) {
		return;
	}
	const int n = _screenW * _screenH;
	for (int i = 0; i < n; ++i) {
		_pixels[i] = _indexPalette[_indices[i]];
	}
	_indexed = false;
}

void Offscreen::readPixels(uint32_t *dst) const {
	const int n = _screenW * _screenH;
	if (n == 0) {
		return;
	}
	if (!_indexed) {
		memcpy(dst, _pixels, size_t(n) * sizeof(uint32_t));
		return;
	}
	for (int i = 0; i < n; ++i) {
		dst[i] = _indexPalette[_indices[i]];
	}
}

void Offscreen::fillRect(int x, int y, int w, int h, uint8_t color) {
	if (!beginBlit(nullptr, x, y, w, h)) {
		return;
	}
	if (drawsIndices(x, y, w, h, true)) {
		for (int j = 0; j < h; ++j) {
			memset(_indices + (y + j) * _screenW + x, color, w);
		}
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

// One row of a sprite as indices; index 0 keeps what is there when the
// sprite is transparent.
static inline void copyIndexRow(const uint8_t *src, uint8_t *dst, int w, bool transparent) {
	if (!transparent) {
		memcpy(dst, src, w);
		return;
	}
	for (int j = 0; j < w; ++j) {
		dst[j] = src[j] ? src[j] : dst[j];
	}
}

static inline void copyTransparentRow(const uint8_t *__restrict src, const uint32_t *__restrict pal,
									  uint32_t *__restrict dst, int w) {
	for (int j = 0; j < w; ++j) {
		if (src[j] != 0) {
			dst[j] = pal[src[j]];
		}
	}
}

void Offscreen::copyRect(int x, int y, int w, int h, const uint8_t *buf, int pitch, bool transparent) {
	if (!beginBlit("copyRect", x, y, w, h)) {
		return;
	}
	// The source is stored bottom row first: source row i is screen row y + h - 1 - i.
	if (drawsIndices(x, y, w, h, !transparent)) {
		for (int i = 0; i < h; ++i) {
			copyIndexRow(buf + i * pitch, _indices + (y + h - 1 - i) * _screenW + x, w, transparent);
		}
		return;
	}
	const uint32_t *__restrict pal = _palette;
	for (int i = 0; i < h; ++i) {
		const uint8_t *__restrict src = buf + i * pitch;
		uint32_t *__restrict dst = _pixels + (y + h - 1 - i) * _screenW + x;
		if (transparent) {
			copyTransparentRow(src, pal, dst, w);
		} else {
			// Four pixels a step: fewer instructions a pixel than one at a time.
			// The loop stays here: in a function of its own the compiler made
			// slower code of it (a full-screen copy took half as long again).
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
	convertIndices();
	for (int j = 0; j < h; ++j) {
		uint32_t *p = _pixels + (y + j) * _screenW + x;
		for (int i = 0; i < w; ++i) {
			p[i] = (((p[i] & _rbMask) >> 1) & _rbMask) | (((p[i] & _gMask) >> 1) & _gMask);
		}
	}
}

// Samples n pixels of a row into surface columns x .. x + n - 1 of out:
// column x + k takes source pixel 2k through lookup. Only a pixel that
// changes is written, and its tile in tiles (the row's tiles) is marked.
template <typename Source, typename Lookup>
__attribute__((noinline)) static void sampleRow(const Source *__restrict src, Lookup lookup,
												uint32_t *__restrict out, int x, int n,
												uint8_t *__restrict tiles) {
	for (int k = 0; k < n; ++k) {
		const uint32_t v = lookup(src[2 * k]);
		if (out[x + k] != v) {
			out[x + k] = v;
			tiles[unsigned(x + k) / Offscreen::kTileW] = 1;
		}
	}
}

// The rectangle's samples go to surface column x / 2 + k, row y / 2 + j,
// from its own column x + 2k and row y + 2j of the screen (pitch pixels a
// row): a rectangle with odd x or y samples odd columns or rows.
template <typename Source, typename Lookup>
static void sampleRect(const Source *screen, int pitch, Lookup lookup, const Offscreen::BlitRect &r,
					   uint8_t *dst, int dstPitch, uint8_t *tiles, int tilesW) {
	const int w = uint16_t(r.w) / 2, h = uint16_t(r.h) / 2;
	for (int j = 0; j < h; ++j) {
		const int y = r.y / 2 + j;
		sampleRow(screen + (r.y + 2 * j) * pitch + r.x, lookup, (uint32_t *)(dst + y * dstPitch), r.x / 2, w,
				  tiles + y / Offscreen::kTileH * tilesW);
	}
}

void Offscreen::halveRect(const BlitRect &r, uint8_t *dst, int dstPitch) {
	if (_indexed) {
		const uint32_t *pal = _indexPalette;
		sampleRect(
			_indices, _screenW, [pal](uint8_t i) { return pal[i]; }, r, dst, dstPitch, _changedTiles,
			_tilesW);
	} else {
		sampleRect(
			_pixels, _screenW, [](uint32_t p) { return p; }, r, dst, dstPitch, _changedTiles, _tilesW);
	}
}

void Offscreen::takeFullRefresh() {
	if (_fullRefresh) {
		_blitRects[0].x = 0;
		_blitRects[0].y = 0;
		_blitRects[0].w = int16_t(_screenW);
		_blitRects[0].h = int16_t(_screenH);
		_blitRectsCount = 1;
		_fullRefresh = false;
	}
}

void Offscreen::halveInto(uint8_t *dst, int dstPitch) {
	takeFullRefresh();
	if (_pixels && dst) {
		for (int n = 0; n < _blitRectsCount; ++n) {
			halveRect(_blitRects[n], dst, dstPitch);
		}
	}
	_blitRectsCount = 0;
}

bool Offscreen::setScale(int scale) {
	const int surfaceW = _screenW * scale / 2;
	int *columns = (int *)malloc(sizeof(int) * size_t(surfaceW > 0 ? surfaceW : 1));
	if (!columns) {
		return false;
	}
	for (int x = 0; x < surfaceW; ++x) {
		columns[x] = 2 * x / scale;
	}
	free(_columns);
	_columns = columns;
	_scale = scale;
	return true;
}

// Samples surface columns x0 .. x1 - 1 of one row from the screen row src:
// column x takes screen column columns[x] through lookup. Only a pixel that
// changes is written, and then its tile in tiles (tileW surface pixels
// wide) is marked.
template <typename Source, typename Lookup>
static void scaleRow(const Source *__restrict src, Lookup lookup, const int *__restrict columns,
					 uint32_t *__restrict out, int x0, int x1, int tileW, uint8_t *__restrict tiles) {
	for (int x = x0; x < x1;) {
		const int end = std::min(x1, (x / tileW + 1) * tileW);
		bool changed = false;
		for (; x < end; ++x) {
			const uint32_t v = lookup(src[columns[x]]);
			if (out[x] != v) {
				out[x] = v;
				changed = true;
			}
		}
		if (changed) {
			tiles[(end - 1) / tileW] = 1;
		}
	}
}

// Surface columns x0 .. x1 - 1 of the row above, where both rows show the
// same screen row: copied tile by tile where they differ.
static void repeatRow(const uint32_t *above, uint32_t *out, int x0, int x1, int tileW, uint8_t *tiles) {
	for (int x = x0; x < x1;) {
		const int end = std::min(x1, (x / tileW + 1) * tileW);
		const size_t bytes = size_t(end - x) * sizeof(uint32_t);
		if (memcmp(out + x, above + x, bytes) != 0) {
			memcpy(out + x, above + x, bytes);
			tiles[x / tileW] = 1;
		}
		x = end;
	}
}

// Surface column X shows screen column 2X / N; so the surface columns that
// show screen columns x .. x + w - 1 are ceil(x * N / 2) up to ceil((x + w) *
// N / 2) - 1. Rows likewise.
template <typename Source, typename Lookup>
static void scaleRectFrom(const Source *screen, int pitch, Lookup lookup, const int *columns, int scale,
						  const Offscreen::BlitRect &r, uint8_t *dst, int dstPitch, uint8_t *changedTiles,
						  int tilesW) {
	const int x0 = (r.x * scale + 1) / 2, x1 = ((r.x + uint16_t(r.w)) * scale + 1) / 2;
	const int y0 = (r.y * scale + 1) / 2, y1 = ((r.y + uint16_t(r.h)) * scale + 1) / 2;
	const int tileW = Offscreen::kTileW * scale, tileH = Offscreen::kTileH * scale;
	int shownRow = -1;
	for (int y = y0; y < y1; ++y) {
		uint32_t *out = (uint32_t *)(dst + y * dstPitch);
		uint8_t *tiles = changedTiles + y / tileH * tilesW;
		const int row = 2 * y / scale;
		if (row == shownRow) {
			repeatRow((const uint32_t *)(dst + (y - 1) * dstPitch), out, x0, x1, tileW, tiles);
		} else {
			scaleRow(screen + row * pitch, lookup, columns, out, x0, x1, tileW, tiles);
			shownRow = row;
		}
	}
}

void Offscreen::scaleRect(const BlitRect &r, uint8_t *dst, int dstPitch) {
	if (_indexed) {
		const uint32_t *pal = _indexPalette;
		scaleRectFrom(
			_indices, _screenW, [pal](uint8_t i) { return pal[i]; }, _columns, _scale, r, dst, dstPitch,
			_changedTiles, _tilesW);
	} else {
		scaleRectFrom(
			_pixels, _screenW, [](uint32_t p) { return p; }, _columns, _scale, r, dst, dstPitch,
			_changedTiles, _tilesW);
	}
}

void Offscreen::scaleInto(uint8_t *dst, int dstPitch) {
	takeFullRefresh();
	if (_pixels && _columns && dst) {
		for (int n = 0; n < _blitRectsCount; ++n) {
			scaleRect(_blitRects[n], dst, dstPitch);
		}
	}
	_blitRectsCount = 0;
}

void Offscreen::markAllTilesChanged() {
	if (_changedTiles) {
		memset(_changedTiles, 1, size_t(_tilesW) * _tilesH);
	}
}

void Offscreen::clearChangedTiles() {
	if (_changedTiles) {
		memset(_changedTiles, 0, size_t(_tilesW) * _tilesH);
	}
}
