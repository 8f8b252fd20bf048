#include "resources/wgp.h"

#include "common/file.h"
#include "common/fs.h"
#include "common/load_observer.h"
#include "common/util.h"
#include "game/game.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <cstring>

static const uint32_t kBitmapFileHeaderSize = 14; // "BM", file size, 8 ignored bytes

static uint32_t le32(const uint8_t *p) {
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Bitmap writers often overstate the file size field: what is read is what
// the file holds, up to the size the field gives and the buffer's. That the
// rows of the picture are all there is checked once its size is known.
static bool readBitmapWGP(File *f, const char *name, uint8_t *buf, uint32_t bufSize, WgpInfo *info) {
	const uint32_t fileSize = f->readUint32LE();
	f->seek(8, SEEK_CUR);
	if (fileSize < kBitmapFileHeaderSize + kWgpBitmapPixelOffset) {
		error("Background '%s' is too small (%u bytes)", name, fileSize);
		return false;
	}
	const uint32_t announced = fileSize - kBitmapFileHeaderSize;
	info->dataSize = f->read(buf, announced < bufSize ? announced : bufSize);
	info->pixelOffset = kWgpBitmapPixelOffset;
	return true;
}

static bool readPackedWGP(File *f, const char *name, uint8_t *buf, uint32_t bufSize, uint8_t *chunkBuf,
						  WgpInfo *info) {
	uint32_t total = 0;
	for (;;) {
		uint8_t len[2];
		if (f->read(len, 2) != 2) {
			break; // the chunks end where the file ends
		}
		const uint32_t chunkLen = len[0] | (len[1] << 8);
		if (chunkLen == 0) {
			continue;
		}
		++info->chunks;
		if (f->read(chunkBuf, chunkLen) != chunkLen) {
			error("Background '%s': chunk %d is cut short", name, info->chunks);
			return false;
		}
		PackedStreamHeader hdr;
		if (!readPackedStreamHeader(chunkBuf, chunkLen, &hdr)) {
			error("Background '%s': chunk %d is cut short", name, info->chunks);
			return false;
		}
		if (hdr.unpackedSize > bufSize - total) {
			error("Background '%s' is larger than %u bytes", name, bufSize);
			return false;
		}
		const UnpackResult r =
			unpackStream(chunkBuf, chunkLen, buf + total, hdr.unpackedSize, total, kChecksumReport);
		if (r.status != kUnpackOk) {
			error("Background '%s': chunk %d: %s", name, info->chunks, unpackStatusText(r.status));
			return false;
		}
		total += r.unpackedSize;
	}
	info->dataSize = total;
	info->pixelOffset = kWgpPackedPixelOffset;
	return true;
}

// The sizes must fit the 16-bit fields of a SceneBitmap and describe rows
// that fit the buffer and lie inside the data read.
static bool checkBitmapSize(const char *name, const uint8_t *buf, uint32_t bufSize, WgpInfo *info) {
	if (info->dataSize < info->pixelOffset) {
		error("Background '%s' is cut short", name);
		return false;
	}
	info->width = le32(buf + 4);
	info->height = le32(buf + 8);
	info->pixelBytes = info->dataSize - info->pixelOffset;
	const uint64_t pitch = (uint64_t(info->width) + 3) & ~uint64_t(3);
	if (info->width == 0 || info->height == 0 || pitch > 0xFFFF || info->height > 0x10000) {
		error("Background '%s' has no room for a %u x %u picture", name, info->width, info->height);
		return false;
	}
	const uint64_t rowBytes = pitch * info->height;
	if (info->pixelOffset + rowBytes > bufSize) {
		error("Background '%s' is larger than %u bytes", name, bufSize);
		return false;
	}
	if (rowBytes > info->pixelBytes) {
		error("Background '%s' is cut short: %u of the %u pixel bytes of a %u x %u picture", name,
			  info->pixelBytes, uint32_t(rowBytes), info->width, info->height);
		return false;
	}
	info->pitch = uint32_t(pitch);
	return true;
}

bool readWGP(File *f, const char *name, uint8_t *buf, uint32_t bufSize, uint8_t *chunkBuf, WgpInfo *info) {
	memset(info, 0, sizeof(*info));
	info->format = f->readUint16LE();
	bool ok;
	switch (info->format) {
	case kWgpFormatBitmap: ok = readBitmapWGP(f, name, buf, bufSize, info); break;
	case kWgpFormatPacked: ok = readPackedWGP(f, name, buf, bufSize, chunkBuf, info); break;
	default: error("Invalid wgp format %X", info->format); return false;
	}
	return ok && checkBitmapSize(name, buf, bufSize, info);
}

void Game::loadWGP(const char *name) {
	loadBackground(name);
}

// The file is read into _bitmapBuffer2 (its chunks staged in the scratch
// buffer) and only taken over as _bitmapBuffer0 once it proved whole, so a
// refused file leaves the loaded background as it was; the working copy is
// then restored from it. The two buffers are of one size: taking the file
// over swaps them, and the pixels are copied once, into the working copy.
bool Game::loadBackground(const char *name) {
	debug(kDebugResource, "Game::loadWGP('%s')", name);
	noteLoad(kLoadPicture, name);
	if (!_bitmapBuffer0 || !_bitmapBuffer2 || !_tempDecodeBuffer) {
		error("Unable to load '%s': no bitmap buffers", name);
		return false;
	}
	File *f = _fs->open(name, true);
	if (!f) {
		return false;
	}
	WgpInfo info;
	const bool ok = readWGP(f, name, _bitmapBuffer2, kBitmapBufferSize, _tempDecodeBuffer, &info);
	_fs->close(f);
	if (!ok) {
		if (_bitmapBuffer3.bits) {
			memcpy(_bitmapBuffer2, _bitmapBuffer3.bits,
				   size_t(_bitmapBuffer3.pitch) * (_bitmapBuffer3.h + 1));
		}
		return false;
	}
	uint8_t *loaded = _bitmapBuffer2;
	_bitmapBuffer2 = _bitmapBuffer0;
	_bitmapBuffer0 = loaded;
	_loadDataState = kLoadDataBackground;
	_bitmapBuffer1.w = uint16_t(info.width - 1);
	_bitmapBuffer1.h = uint16_t(info.height - 1);
	_bitmapBuffer1.pitch = uint16_t(info.pitch);
	_bitmapBuffer1.bits = _bitmapBuffer2;
	_bitmapBuffer3 = _bitmapBuffer1;
	_bitmapBuffer3.bits = _bitmapBuffer0 + info.pixelOffset;
	memcpy(_bitmapBuffer2, _bitmapBuffer0 + info.pixelOffset, info.pixelBytes);
	return true;
}
