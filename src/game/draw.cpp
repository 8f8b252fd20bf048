#include "game/game.h"

#include "common/util.h"
#include "resources/raw_sprite.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <cstring>

// Scene bitmaps address rows in stored order: row 0 is the bottom row.

static const int kSceneNumberNoOverlays = -1000;
static const int kDemoHiddenObjectScene = 1; // the demo leaves out drawing entry 14 there
static const int kDemoHiddenDrawingEntry = 14;

static void drawSpriteRows(int x, int y, const uint8_t *sprite, SceneBitmap *dst, bool mirrored) {
	const int w = rawSpriteWidth(sprite), h = rawSpriteHeight(sprite);
	if (x > dst->w || x + w <= 0 || y > dst->h || y + h <= 0) {
		return;
	}
	const uint8_t *pixels = sprite + kRawSpriteHeaderSize;
	const int r0 = (y < 0) ? -y : 0, r1 = (y + h - 1 > dst->h) ? dst->h - y : h - 1;
	// The bitmap columns x0 .. x1 that the sprite covers; the sprite column
	// drawn at bitmap column x0 is c0, and it steps by one (mirrored: back).
	const int x0 = (x < 0) ? 0 : x, x1 = (x + w - 1 > dst->w) ? dst->w : x + w - 1;
	const int count = x1 - x0 + 1;
	const int c0 = mirrored ? x + w - 1 - x0 : x0 - x;
	for (int r = r0; r <= r1; ++r) {
		const uint8_t *src = pixels + r * w + c0;
		uint8_t *out = dst->bits + (y + r) * dst->pitch + x0;
		if (mirrored) {
			for (int i = 0; i < count; ++i) {
				const uint8_t p = src[-i];
				out[i] = p ? p : out[i];
			}
		} else {
			for (int i = 0; i < count; ++i) {
				const uint8_t p = src[i];
				out[i] = p ? p : out[i];
			}
		}
	}
}

void Game::drawSprite(int x, int y, const uint8_t *sprite, SceneBitmap *dst) {
	drawSpriteRows(x, y, sprite, dst, false);
}

void Game::drawSpriteMirrored(int x, int y, const uint8_t *sprite, SceneBitmap *dst) {
	drawSpriteRows(x, y, sprite, dst, true);
}

// Copies the rectangle with bottom-left pixel (x, y), through an optional
// colour filter: with filter set, a pixel with low <= v < high leaves the
// destination alone.
static void copyRect(int x, int y, int w, int h, const SceneBitmap *src, SceneBitmap *dst, bool filter,
					 int low, int high) {
	const int maxX = (src->w < dst->w) ? src->w : dst->w;
	const int maxY = (src->h < dst->h) ? src->h : dst->h;
	if (x > maxX || w <= 0 || x + w <= 0 || y >= maxY || h <= 0 || y + h <= 0) {
		return;
	}
	const int x0 = (x < 0) ? 0 : x, x1 = (x + w - 1 > maxX) ? maxX : x + w - 1;
	const int y0 = (y < 0) ? 0 : y, y1 = (y + h - 1 > maxY) ? maxY : y + h - 1;
	const int count = x1 - x0 + 1;
	for (int row = y0; row <= y1; ++row) {
		const uint8_t *s = src->bits + row * src->pitch + x0;
		uint8_t *d = dst->bits + row * dst->pitch + x0;
		if (!filter) {
			memcpy(d, s, count);
			continue;
		}
		for (int i = 0; i < count; ++i) {
			const int v = s[i];
			d[i] = (v < low || v >= high) ? uint8_t(v) : d[i];
		}
	}
}

void Game::copyBitmapRect(int x, int y, int w, int h, const SceneBitmap *src, SceneBitmap *dst) {
	copyRect(x, y, w, h, src, dst, false, 0, 0);
}

void Game::copyBitmapRectExcludingColors(int x, int y, int w, int h, const SceneBitmap *src, SceneBitmap *dst,
										 int low, int high) {
	copyRect(x, y, w, h, src, dst, true, low, high);
}

// Largest z first. The exact shell sort decides the order of equal depths.
void Game::sortObjectsByDepth() {
	const int count = _sceneObjectsCount;
	for (int k = 0; k < count; ++k) {
		_sortedSceneObjectsTable[k] = &_sceneObjectsTable[k];
	}
	for (int gap = count / 2; gap > 0; gap /= 2) {
		for (int i = gap; i < count; ++i) {
			for (int j = i - gap;
				 j >= 0 && _sortedSceneObjectsTable[j]->z < _sortedSceneObjectsTable[j + gap]->z; j -= gap) {
				SceneObject *tmp = _sortedSceneObjectsTable[j];
				_sortedSceneObjectsTable[j] = _sortedSceneObjectsTable[j + gap];
				_sortedSceneObjectsTable[j + gap] = tmp;
			}
		}
	}
}

void Game::redrawObjectBoxes(int prevNum, int nextNum) {
	debug(kDebugGame, "Game::redrawObjectBoxes(%d, %d)", prevNum, nextNum);
	const int bitmapH = _bitmapBuffer1.h + 1;
	for (int i = 0; i < kSceneBoxGroups; ++i) {
		for (int j = 0; j < _boxesCountTable[i]; ++j) {
			const Box *box = derefBox(i, j);
			if (box->state != kBoxRedraw) {
				continue;
			}
			if (_sortedSceneObjectsTable[prevNum]->z < box->z) {
				continue;
			}
			if (prevNum != nextNum && !(_sortedSceneObjectsTable[nextNum]->z < box->z)) {
				continue;
			}
			// The area's bottom stored row is H - y2: it covers the screen rows
			// y1 - 1 to y2 - 1.
			const int x = box->x1, w = box->x2 - box->x1 + 1, h = box->y2 - box->y1 + 1;
			const int y = bitmapH - box->y2;
			if (box->endColor == 0) {
				copyBitmapRect(x, y, w, h, &_bitmapBuffer3, &_bitmapBuffer1);
			} else {
				copyBitmapRectExcludingColors(x, y, w, h, &_bitmapBuffer3, &_bitmapBuffer1, box->startColor,
											  box->startColor + box->endColor - 1);
			}
		}
	}
}

// The unpacked sprite of frame n: from the frame cache, or unpacked into it
// (into the scratch buffer when the cache cannot hold it); null when the
// frame is outside the loaded table or does not unpack to a whole raw
// sprite. The sprite file loader has checked every frame and reported its
// checksums, so they are not checked again here.
const uint8_t *Game::unpackFrameSprite(int n) {
	if (n < 0 || n >= _sceneObjectFramesCount || !_sceneObjectFramesTable[n].data || !_tempDecodeBuffer) {
		return nullptr;
	}
	const uint8_t *data = _sceneObjectFramesTable[n].data;
	if (const uint8_t *held = _frameCache.find(n, data)) {
		return held;
	}
	// The loader keeps only whole streams, so the stream's own header gives
	// its length.
	PackedStreamHeader hdr;
	readPackedStreamHeader(data, kPackedHeaderSize, &hdr);
	const size_t len = size_t(packedStreamSize(hdr));
	const char *why = nullptr;
	if (hdr.unpackedSize <= uint32_t(kTempDecodeBufferSize)) {
		if (uint8_t *room = _frameCache.insert(n, data, hdr.unpackedSize)) {
			if (unpackRawSprite(data, len, room, hdr.unpackedSize, &why, kChecksumIgnore)) {
				return room;
			}
			_frameCache.drop(n);
			return nullptr;
		}
	}
	if (!unpackRawSprite(data, len, _tempDecodeBuffer, kTempDecodeBufferSize, &why, kChecksumIgnore)) {
		return nullptr;
	}
	return _tempDecodeBuffer;
}

// The objects shown, by depth, into _bitmapBuffer1, with the foreground
// boxes between them: as they will be drawn next (the plain fields), or as
// they were drawn last (the Prev fields, for the dialogue's background).
void Game::composeObjects(bool asDrawnLast) {
	sortObjectsByDepth();
	const int bitmapH = _bitmapBuffer1.h + 1;
	int prev = -1;
	for (int i = 0; i < _sceneObjectsCount; ++i) {
		const SceneObject *o = _sortedSceneObjectsTable[i];
		const int16_t state = asDrawnLast ? o->statePrev : o->state;
		if (state != kObjectAnimated && state != kObjectStill) {
			continue;
		}
		if (prev >= 0) {
			redrawObjectBoxes(prev, i);
		}
		const int16_t x = asDrawnLast ? o->xPrev : o->x, y = asDrawnLast ? o->yPrev : o->y;
		const int16_t frameNum = asDrawnLast ? o->frameNumPrev : o->frameNum;
		const int16_t flip = asDrawnLast ? o->flipPrev : o->flip;
		const uint8_t *sprite = unpackFrameSprite(frameNum);
		const bool hidden =
			!asDrawnLast && _isDemo && _sceneNumber == kDemoHiddenObjectScene && i == kDemoHiddenDrawingEntry;
		if (sprite && !hidden) {
			const int row = int16_t(bitmapH - y - _sceneObjectFramesTable[frameNum].height);
			if (flip == kFlipMirrored) {
				drawSpriteMirrored(x, row, sprite, &_bitmapBuffer1);
			} else {
				drawSprite(x, row, sprite, &_bitmapBuffer1);
			}
		}
		prev = i;
	}
	if (prev >= 0) {
		redrawObjectBoxes(prev, prev);
	}
}

void Game::redrawObjects() {
	if (!_bitmapBuffer1.bits || !_bitmapBuffer3.bits) {
		return;
	}
	composeObjects(false);
	if (_sceneNumber != kSceneNumberNoOverlays && _sceneObjectsCount > 0) {
		drawSceneOverlays();
	}
	const int w = _bitmapBuffer1.w + 1, h = _bitmapBuffer1.h + 1;
	win16_stretchBits(&_bitmapBuffer1, h, w, 0, 0, h, w, 0, 0);
	memcpy(_bitmapBuffer1.bits, _bitmapBuffer3.bits, kScreenWidth * kScreenHeight);
}
