#include "game/game.h"

#include "bag/bag_layout.h"
#include "common/file.h"
#include "common/fs.h"
#include "common/load_observer.h"
#include "common/util.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <cstdlib>
#include <cstring>

void Game::allocateBuffers() {
	_tempDecodeBuffer = (uint8_t *)malloc(kTempDecodeBufferSize);
	if (!_tempDecodeBuffer) {
		error("Unable to allocate temporary decode buffer (65535 bytes)");
	}
	_bitmapBuffer0 = (uint8_t *)calloc(1, kBitmapBufferSize);
	if (!_bitmapBuffer0) {
		error("Unable to allocate bitmap buffer 0 (%d bytes)", kBitmapBufferSize);
	}
	_bitmapBuffer2 = (uint8_t *)calloc(1, kBitmapBufferSize);
	if (!_bitmapBuffer2) {
		error("Unable to allocate bitmap buffer 2 (%d bytes)", kBitmapBufferSize);
	}
}

void Game::freeBuffers() {
	free(_tempDecodeBuffer);
	_tempDecodeBuffer = nullptr;
	free(_bitmapBuffer0);
	_bitmapBuffer0 = nullptr;
	free(_bitmapBuffer2);
	_bitmapBuffer2 = nullptr;
	_bitmapBuffer1 = SceneBitmap();
	_bitmapBuffer3 = SceneBitmap();
}

// Reads a whole file into buffer, or into a new one when buffer is null. A
// file larger than capacity (when one is given) is refused with a message,
// and so is one that cannot be read whole; null then.
static void *loadFileChecked(FileSystem *fs, const char *name, void *buffer, int64_t capacity, int *sizeOut) {
	debug(kDebugResource, "Game::loadFile('%s')", name);
	noteLoad(kLoadWholeFile, name);
	File *f = fs->open(name, true);
	if (!f) {
		return nullptr;
	}
	const uint32_t size = f->size();
	void *data = buffer;
	if (capacity >= 0 && int64_t(size) > capacity) {
		error("File '%s' is larger than its buffer (%u bytes, at most %d)", name, size, int(capacity));
		data = nullptr;
	} else if (!buffer) {
		data = malloc(size ? size : 1);
		if (!data) {
			error("Unable to allocate buffer for file loading (%d bytes)", int(size));
		}
	}
	if (data && f->read(data, size) != size) {
		error("Unable to read '%s'", name);
		if (!buffer) {
			free(data);
		}
		data = nullptr;
	}
	fs->close(f);
	if (data && sizeOut) {
		*sizeOut = int(size);
	}
	return data;
}

// A caller that passes its own buffer guarantees that the file fits it.
void *Game::loadFile(const char *name, void *buffer, int *sizeOut) {
	return loadFileChecked(_fs, name, buffer, -1, sizeOut);
}

// The game-over overlay is unpacked each time it is drawn: one that would not
// unpack to a whole sprite in the scratch buffer is dropped here, and one
// stored short is kept whole.
static uint8_t *loadOverlay(FileSystem *fs, uint8_t *scratch) {
	int size = 0;
	uint8_t *data = (uint8_t *)loadFileChecked(fs, kGlobalOvrName, nullptr, -1, &size);
	if (!data) {
		return nullptr;
	}
	const char *why = nullptr;
	if (size < kGlobalFileStreamOffset ||
		!unpackRawSprite(data + kGlobalFileStreamOffset, size - kGlobalFileStreamOffset, scratch,
						 kTempDecodeBufferSize, &why) ||
		!padPackedStream(&data, kGlobalFileStreamOffset, size_t(size), &why)) {
		error("Unable to use '%s': %s", kGlobalOvrName, why ? why : "it is too small");
		free(data);
		return nullptr;
	}
	return data;
}

void Game::loadGlobalResources() {
	if (!_tempDecodeBuffer || !_bitmapBuffer0 || !_bitmapBuffer2) {
		error("Unable to load the global resources: no buffers");
		return;
	}
	_ovrData = _isDemo ? nullptr : loadOverlay(_fs, _tempDecodeBuffer);
	if (loadBackground(kGlobalWgpName)) {
		_bagBackgroundImage = _bitmapBuffer1;
		const int size = _bitmapBuffer1.pitch * (_bitmapBuffer1.h + 1);
		_bagBackgroundImage.bits = (uint8_t *)malloc(size);
		if (!_bagBackgroundImage.bits) {
			error("Unable to allocate bag bitmap buffer (%d bytes)", size);
			_bagBackgroundImage = SceneBitmap();
		} else {
			memcpy(_bagBackgroundImage.bits, _bitmapBuffer2, size);
		}
	}
	loadGlobalSprites();
}

void Game::loadGlobalSprites() {
	int size = 0;
	const uint8_t *file = (const uint8_t *)loadFileChecked(_fs, kGlobalSprName, _tempDecodeBuffer,
														   kTempDecodeBufferSize, &size);
	if (!file) {
		return;
	}
	const uint8_t *stream = file + kGlobalFileStreamOffset;
	const size_t streamLen = size > kGlobalFileStreamOffset ? size_t(size - kGlobalFileStreamOffset) : 0;
	PackedStreamHeader hdr;
	if (!readPackedStreamHeader(stream, streamLen, &hdr)) {
		error("Unable to use '%s': %s", kGlobalSprName, unpackStatusText(kUnpackTruncated));
		return;
	}
	// The size to allocate comes from the file: no more than the units it
	// holds give.
	if (hdr.unpackedSize > packedStreamMaxUnpackedSize(hdr, streamLen)) {
		error("Unable to use '%s': %u unpacked bytes cannot come from %u units", kGlobalSprName,
			  hdr.unpackedSize, packedStreamHeldUnits(hdr, streamLen));
		return;
	}
	_sprData = (uint8_t *)malloc(hdr.unpackedSize ? hdr.unpackedSize : 1);
	if (!_sprData) {
		error("Unable to allocate kavelto.spr buffer (%d bytes)", int(hdr.unpackedSize));
		return;
	}
	const UnpackResult r = unpackStream(stream, streamLen, _sprData, hdr.unpackedSize, 0, kChecksumReport);
	if (r.status != kUnpackOk) {
		error("Unable to use '%s': %s", kGlobalSprName, unpackStatusText(r.status));
		free(_sprData);
		_sprData = nullptr;
		return;
	}
	fillGlobalSpriteSlots(r.written);
}

// Each slot gets the raw sprite that follows the previous one. The demo data
// set lacks item B and the item highlight: those slots stay null. When the
// data ends early the remaining slots stay null too.
void Game::fillGlobalSpriteSlots(uint32_t dataSize) {
	struct SlotGroup {
		const uint8_t **slots;
		int count;
		bool fullDataSetOnly;
	};
	const SlotGroup groups[] = {
		{_bagActionSprites, kBagActions, false},
		{&_lifeIndicatorSprites[0][0], kLifeLevels * kLifeIndicatorFrames, false},
		{_bagSlotMarkerSprites, kBagSlotMarkerFrames, false},
		{_itemSpritesA, kItemAPictures, false},
		{&_itemStateSpritesA[0][0], kItemAStateSets * kItemAStates, false},
		{&_itemSpriteB, 1, true},
		{&_bagObjectFrameSprite, 1, false},
		{&_hudPanelSprite, 1, false},
		{_itemHighlightSprites, kItemHighlightFrames, true},
	};
	uint32_t offset = 0;
	int found = 0, expected = 0;
	for (const SlotGroup &g : groups) {
		for (int i = 0; i < g.count; ++i) {
			g.slots[i] = nullptr;
			if (g.fullDataSetOnly && _isDemo) {
				continue;
			}
			++expected;
			uint32_t size;
			if (found + 1 == expected && rawSpriteFits(_sprData + offset, dataSize - offset, &size)) {
				g.slots[i] = _sprData + offset;
				offset += size;
				++found;
			}
		}
	}
	if (found != expected) {
		error("'%s' holds %d of its %d sprites", kGlobalSprName, found, expected);
	}
}

void Game::freeGlobalResources() {
	free(_ovrData);
	_ovrData = nullptr;
	free(_bagBackgroundImage.bits);
	_bagBackgroundImage = SceneBitmap();
	free(_sprData);
	_sprData = nullptr;
	memset(_bagActionSprites, 0, sizeof(_bagActionSprites));
	memset(_lifeIndicatorSprites, 0, sizeof(_lifeIndicatorSprites));
	memset(_itemSpritesA, 0, sizeof(_itemSpritesA));
	memset(_itemStateSpritesA, 0, sizeof(_itemStateSpritesA));
	memset(_bagSlotMarkerSprites, 0, sizeof(_bagSlotMarkerSprites));
	memset(_itemHighlightSprites, 0, sizeof(_itemHighlightSprites));
	_itemSpriteB = _bagObjectFrameSprite = _hudPanelSprite = nullptr;
}
