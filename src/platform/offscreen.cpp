#include "platform/offscreen.h"

#include "common/util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
	_stale = (uint64_t *)calloc(size_t(h / 2) + 1, sizeof(uint64_t));
	if (!_pixels || !_changedTiles || (indexed && !_indices) || !_stale) {
		release();
		return false;
	}
	_screenW = w;
	_screenH = h;
	markAllStale();
	return true;
}

void Offscreen::release() {
	free(_pixels);
	free(_indices);
	free(_changedTiles);
	free(_columns);
	free(_stale);
	_stale = nullptr;
	_lastDst = nullptr;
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
	markStale(x, y, w, h);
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
	// A whole opaque picture's indices are compared with those they replace
	// only when these show the screen in the palette still in use.
	const bool whole = !transparent && w == _screenW && h == _screenH;
	const bool tracked =
		whole && _indexed && tracks() && memcmp(_indexPalette, _palette, sizeof(_palette)) == 0;
	// The source is stored bottom row first: source row i is screen row y + h - 1 - i.
	if (drawsIndices(x, y, w, h, !transparent)) {
		if (tracked) {
			copyIndicesTracked(buf, pitch);
			return;
		}
		markStale(x, y, w, h);
		for (int i = 0; i < h; ++i) {
			copyIndexRow(buf + i * pitch, _indices + (y + h - 1 - i) * _screenW + x, w, transparent);
		}
		return;
	}
	markStale(x, y, w, h);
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
	markStale(x, y, w, h);
	convertIndices();
	for (int j = 0; j < h; ++j) {
		uint32_t *p = _pixels + (y + j) * _screenW + x;
		for (int i = 0; i < w; ++i) {
			p[i] = (((p[i] & _rbMask) >> 1) & _rbMask) | (((p[i] & _gMask) >> 1) & _gMask);
		}
	}
}

// Looks up two samples, source pixels 0 and 2, stores them at out and
// returns what changed there: one 64-bit load, compare and store for the
// pair, through memcpy as out need not be 8-byte aligned.
template <typename Source, typename Lookup>
static inline uint64_t samplePair(const Source *src, Lookup lookup, uint32_t *out) {
	const uint64_t a = lookup(src[0]), b = lookup(src[2]);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	const uint64_t v = a << 32 | b;
#else
	const uint64_t v = b << 32 | a;
#endif
	uint64_t old;
	memcpy(&old, out, 8);
	memcpy(out, &v, 8);
	return v ^ old;
}

// Samples n pixels of a row into surface columns x .. x + n - 1 of out:
// column x + k takes source pixel 2k through lookup. Each sample is stored,
// changed or not (a test a pixel costs more than the store), and the tile
// in tiles (the row's tiles) of a pixel that changed is marked: the row is
// taken a segment (half a tile) at a time, whose changes are gathered
// first, a pair of pixels at a time.
template <typename Source, typename Lookup>
static inline void sampleRow(const Source *__restrict src, Lookup lookup, uint32_t *__restrict out, int x,
							 int n, uint8_t *__restrict tiles) {
	const int end = x + n, w = Offscreen::kSegmentW;
	while (x < end) {
		if (x % w == 0 && x + w <= end) {
			// Whole segments, the stale ones' case.
			do {
				uint64_t diff = 0;
				for (int k = 0; k < w; k += 2) {
					diff |= samplePair(src + 2 * k, lookup, out + x + k);
				}
				if (diff != 0) {
					tiles[unsigned(x) / Offscreen::kTileW] = 1;
				}
				src += 2 * w;
				x += w;
			} while (x + w <= end);
			continue;
		}
		// A part of a segment, up to its end or the row's.
		const int stop = std::min(end, (x / w + 1) * w);
		uint32_t diff = 0;
		for (; x < stop; ++x, src += 2) {
			const uint32_t v = lookup(src[0]);
			diff |= v ^ out[x];
			out[x] = v;
		}
		if (diff != 0) {
			tiles[unsigned(stop - 1) / Offscreen::kTileW] = 1;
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
	if (tracks() && ((r.x | r.y) & 1)) {
		markStaleSurface(r.x / 2, r.y / 2, uint16_t(r.w) / 2, uint16_t(r.h) / 2);
	}
}

// Bits a .. b of a mask, 0 <= a <= b < 64.
static inline uint64_t maskBits(int a, int b) {
	const uint64_t upTo = b == 63 ? ~uint64_t(0) : (uint64_t(1) << (b + 1)) - 1;
	return upTo & ~((uint64_t(1) << a) - 1);
}

void Offscreen::markStaleSurface(int x, int y, int w, int h) {
	const int rows = _screenH / 2, cols = _screenW / 2;
	if (w <= 0 || h <= 0 || x >= cols || y >= rows) {
		return;
	}
	const uint64_t mask = maskBits(x / kSegmentW, (std::min(x + w, cols) - 1) / kSegmentW);
	for (int j = y; j < std::min(y + h, rows); ++j) {
		_stale[j] |= mask;
	}
}

void Offscreen::markStale(int x, int y, int w, int h) {
	if (tracks()) {
		// Surface pixel (i, j) samples screen pixel (2i, 2j).
		markStaleSurface(x / 2, y / 2, (x + w - 1) / 2 - x / 2 + 1, (y + h - 1) / 2 - y / 2 + 1);
	}
}

void Offscreen::markAllStale() {
	if (_stale) {
		memset(_stale, 0xFF, sizeof(uint64_t) * size_t(_screenH / 2));
	}
}

// Copies the 16 bytes at src to dst; 1 when they were there already, else
// 0. On x86 the compare gives a bit a byte, 0xFFFF when all are the same:
// one more, shifted right by 16, is the answer without a branch or a test.
// Elsewhere the difference is tested as two words.
static inline uint32_t copySame16(const uint8_t *src, uint8_t *dst) {
#ifdef __SSE2__
	const __m128i u = _mm_loadu_si128((const __m128i *)src), v = _mm_loadu_si128((const __m128i *)dst);
	_mm_storeu_si128((__m128i *)dst, u);
	return (uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(u, v))) + 1) >> 16;
#else
	uint64_t u[2], v[2];
	memcpy(u, src, 16);
	memcpy(v, dst, 16);
	memcpy(dst, u, 16);
	return ((u[0] ^ v[0]) | (u[1] ^ v[1])) == 0;
#endif
}

// Copies an even screen row of w bytes from src; returns the segments
// (n bytes each, the last one maybe shorter) whose bytes changed.
static uint64_t copyChangedSegments(const uint8_t *src, uint8_t *row, int w, int n) {
	uint64_t changed = 0;
	int t = 0, x = 0;
	if (n == 16) {
		// Four segments a step, their bits put together before they join
		// the mask.
		for (; x + 64 <= w; x += 64, t += 4) {
			const uint64_t same = copySame16(src + x, row + x) | copySame16(src + x + 16, row + x + 16) << 1 |
								  copySame16(src + x + 32, row + x + 32) << 2 |
								  copySame16(src + x + 48, row + x + 48) << 3;
			changed |= (same ^ 15) << t;
		}
		for (; x + 16 <= w; x += 16, ++t) {
			changed |= uint64_t(copySame16(src + x, row + x) ^ 1) << t;
		}
	}
	for (; x < w; x += n, ++t) {
		const size_t m = size_t(std::min(n, w - x));
		if (memcmp(src + x, row + x, m) != 0) {
			memcpy(row + x, src + x, m);
			changed |= uint64_t(1) << t;
		}
	}
	return changed;
}

void Offscreen::copyIndicesTracked(const uint8_t *buf, int pitch) {
	for (int i = 0; i < _screenH; ++i) {
		const uint8_t *src = buf + i * pitch;
		const int y = _screenH - 1 - i;
		uint8_t *row = _indices + y * _screenW;
		if (y % 2 == 0 && y / 2 < _screenH / 2) {
			_stale[y / 2] |= copyChangedSegments(src, row, _screenW, 2 * kSegmentW);
		} else {
			memcpy(row, src, _screenW);
		}
	}
}

void Offscreen::halveStale(uint8_t *dst, int dstPitch) {
	const int cols = _screenW / 2;
	for (int j = 0; j < _screenH / 2; ++j) {
		uint64_t mask = _stale[j];
		_stale[j] = 0;
		uint32_t *out = (uint32_t *)(dst + j * dstPitch);
		uint8_t *tiles = _changedTiles + j / kTileH * _tilesW;
		while (mask != 0) {
			// A run of stale segments, sampled as one.
			const int first = __builtin_ctzll(mask);
			const uint64_t run = mask + (uint64_t(1) << first); // the run's bits carried out
			const int last = run == 0 ? 63 : __builtin_ctzll(run) - 1;
			mask = run == 0 ? 0 : mask & run;
			const int x = first * kSegmentW, n = std::min(cols, (last + 1) * kSegmentW) - x;
			if (n <= 0) {
				continue;
			}
			if (_indexed) {
				const uint32_t *pal = _indexPalette;
				sampleRow(
					_indices + 2 * j * _screenW + 2 * x, [pal](uint8_t i) { return pal[i]; }, out, x, n,
					tiles);
			} else {
				sampleRow(
					_pixels + 2 * j * _screenW + 2 * x, [](uint32_t p) { return p; }, out, x, n, tiles);
			}
		}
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
		markAllStale();
	}
}

void Offscreen::halveInto(uint8_t *dst, int dstPitch) {
	takeFullRefresh();
	if (_pixels && dst) {
		if (dst != _lastDst || dstPitch != _lastDstPitch) {
			markAllStale();
			_lastDst = dst;
			_lastDstPitch = dstPitch;
		}
		for (int n = 0; n < _blitRectsCount; ++n) {
			const BlitRect &r = _blitRects[n];
			if (tracks() && r.x == 0 && r.y == 0 && r.w == _screenW && r.h == _screenH) {
				halveStale(dst, dstPitch);
			} else {
				halveRect(r, dst, dstPitch);
			}
		}
	}
	_blitRectsCount = 0;
}

void Offscreen::setChangeTracking(bool on) {
	_trackChanges = on;
	markAllStale();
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
	// Nothing of this surface is what halveInto knows.
	markAllStale();
	_lastDst = nullptr;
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
