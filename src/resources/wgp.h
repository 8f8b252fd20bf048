// WGP backgrounds: a Windows bitmap ("BM") or the packed variant ("WP", a
// list of uint16-length chunks, one packed stream each).
//
// readWGP reads a whole file into a buffer as the engine keeps it: the
// 40-byte information header, the 1024-byte palette, for "WP" 4 more bytes,
// then the pixel rows, bottom row first, each padded to a multiple of 4. It
// refuses (reporting why, with the file's name) anything that does not fit
// the buffer or does not hold the rows its header announces, so a caller may
// use the rows described by WgpInfo without further checks.
#pragma once

#include <cstdint>

class File;

static const uint16_t kWgpFormatBitmap = 0x4D42; // "BM"
static const uint16_t kWgpFormatPacked = 0x5057; // "WP"
static const uint32_t kWgpBitmapPixelOffset = 1064;
static const uint32_t kWgpPackedPixelOffset = 1068;
static const uint32_t kWgpPaletteOffset = 40;

struct WgpInfo {
	uint16_t format;
	uint32_t width, height, pitch;
	uint32_t pixelOffset; // of the first pixel row in the buffer
	uint32_t pixelBytes;  // from pixelOffset to the end of the data
	uint32_t dataSize;    // bytes of the buffer filled
	int chunks;           // "WP": chunks of non-zero length
};

// Reads f (positioned at its start) into buf (bufSize bytes). chunkBuf of
// 65535 bytes receives each packed chunk. False when the file is refused;
// buf may then hold part of it.
bool readWGP(File *f, const char *name, uint8_t *buf, uint32_t bufSize, uint8_t *chunkBuf, WgpInfo *info);
