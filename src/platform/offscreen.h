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
//
// An indexed screen (allocate with indexed set) looks up the palette only
// for the pixels the half-size surface shows: once an opaque drawing covers
// the whole screen, the screen is kept as palette indices (_indices, in the
// palette as it was then) and halveInto looks up just the sampled ones. A
// darkened pixel is no palette entry, and a palette change must not recolour
// what was drawn before it, so darkenRect, and drawing after a palette
// change, first turn the indices into pixels. Either way the pixels shown
// are those of a screen converted at drawing time, and pixel() and
// readPixels() give them; the buffers behind them are private, as neither
// alone holds the screen. halveInto can
// also report which tiles of the surface it changed, so that only those
// need to reach the window.
//
// The game hands over its whole working bitmap every frame, of which a
// small part changes. So halveInto keeps, for each surface row, which of
// its segments of eight pixels may differ from the screen's even samples
// (the stale segments): a drawing marks the segments it covers, a
// rectangle halved from an odd column or row marks those it wrote, a full
// refresh or a new surface marks them all, and an opaque whole-screen copy
// onto an indexed screen in the same palette marks only the segments of
// even rows whose indices it changed. A whole-screen rectangle then
// samples just the stale segments: every other surface pixel already shows
// its even sample, so the surface and the changed tiles come out as if it
// sampled them all.
//
// A larger window (setScale N of 2 or more) shows the whole screen instead:
// scaleInto fills a surface of N / 2 times the screen's size by nearest
// neighbour, surface column X showing screen column 2X / N (rows likewise):
// the one nearest its centre, the left one of two as near at odd scales, as
// at scale 1 where it is the left one of each pair. At scale 2 it is the
// screen itself. Its tiles are those of the half-size surface, N times
// larger, so the tile grid is the same at every scale.
#pragma once

#include <cstdint>

class Offscreen {
	// _screenW x _screenH pixels, rows one after another, unless indexed. The
	// first member, as the drawing loops read it most.
	uint32_t *_pixels = nullptr;

public:
	static const int kMaxBlitRects = 50;
	// The tiles of the half-size surface whose changes halveInto reports.
	static constexpr int kTileW = 16, kTileH = 8;
	// The columns of the surface's segments that halveInto samples or skips
	// together, half a tile.
	static constexpr int kSegmentW = 8;

	struct BlitRect {
		int16_t x, y, w, h;
	};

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
	bool allocate(int w, int h, bool indexed = false);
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
	// bytes apart, then empties the list. The tiles whose pixels it changed
	// are marked (tileChanged) until clearChangedTiles.
	void halveInto(uint8_t *dst, int dstPitch);
	// Whether halveInto samples only the stale segments of a whole-screen
	// rectangle (on by default; off, it samples every pixel, the reference
	// the tracked screen is compared against).
	void setChangeTracking(bool on);
	// The scale of scaleInto's surface, 2 to 8; false when the memory of its
	// column table is not there.
	bool setScale(int scale);
	// As halveInto, into a surface of _screenW * scale / 2 x _screenH *
	// scale / 2 pixels: every dirty rectangle covers the surface pixels that
	// show it.
	void scaleInto(uint8_t *dst, int dstPitch);

	uint32_t pixel(int x, int y) const {
		const int i = y * _screenW + x;
		return _indexed ? _indexPalette[_indices[i]] : _pixels[i];
	}
	// The whole screen into dst, _screenW x _screenH pixels, rows one after
	// another.
	void readPixels(uint32_t *dst) const;

	int tilesW() const { return _tilesW; }
	int tilesH() const { return _tilesH; }
	bool tileChanged(int tx, int ty) const { return _changedTiles[ty * _tilesW + tx] != 0; }
	void markAllTilesChanged();
	void clearChangedTiles();

private:
	// Clips in place; false when nothing of the rectangle is left.
	bool clipRect(int &x, int &y, int &w, int &h) const;
	void addDirtyRect(int x, int y, int w, int h);
	// The common start of every drawing operation: room left for its dirty
	// rectangle (a full table warns, naming op, unless op is null), a screen,
	// and a rectangle that stays non-empty once clipped, then recorded.
	bool beginBlit(const char *op, int &x, int &y, int &w, int &h);
	// Whether a drawing of the clipped rectangle goes to the indices: the
	// screen is indexed in the current palette, or the drawing is opaque and
	// covers it all.
	bool drawsIndices(int x, int y, int w, int h, bool opaque);
	// The indexed screen as pixels, in the palette it was drawn in.
	void convertIndices();
	void halveRect(const BlitRect &r, uint8_t *dst, int dstPitch);
	// The stale segments of every surface row sampled, then none stale.
	void halveStale(uint8_t *dst, int dstPitch);
	// The segments that show screen pixels of the clipped rectangle marked
	// stale (some more at its edges: they are sampled again for nothing).
	void markStale(int x, int y, int w, int h);
	// The segments of surface columns x .. x + w - 1, rows y .. y + h - 1.
	void markStaleSurface(int x, int y, int w, int h);
	void markAllStale();
	bool tracks() const { return _trackChanges && _screenW / 2 <= 64 * kSegmentW; }
	// An opaque whole-screen copy onto the indices in their own palette:
	// the even rows' segments whose indices change are marked stale.
	void copyIndicesTracked(const uint8_t *buf, int pitch);
	void scaleRect(const BlitRect &r, uint8_t *dst, int dstPitch);
	// The full refresh as one whole-screen dirty rectangle.
	void takeFullRefresh();

	uint32_t _rbMask = 0x00FF00FF, _gMask = 0x0000FF00;
	uint8_t *_indices = nullptr; // an indexed screen's palette indices, or null
	bool _indexed = false;       // the screen is _indices in _indexPalette
	uint32_t _indexPalette[256] = {};
	uint8_t *_changedTiles = nullptr;
	int _tilesW = 0, _tilesH = 0;
	int _scale = 2;
	int *_columns = nullptr; // scaleInto's screen column of each surface column
	// Bit t of _stale[j]: surface row j's segment t (its columns kSegmentW t
	// .. kSegmentW (t + 1) - 1) is stale. Tracking needs at most 64 segments
	// a row (a screen up to 1024 pixels wide).
	uint64_t *_stale = nullptr;
	bool _trackChanges = true;
	// The surface halveInto last wrote: another one shows nothing known.
	const uint8_t *_lastDst = nullptr;
	int _lastDstPitch = 0;
};
