// WGP background writers.
//
// "BM" is a plain Windows bitmap file (file header, 40-byte information
// header, 256 palette entries of blue, green, red, 0, rows bottom row first
// padded to 4 bytes), readable by any picture tool. "WP" holds the same
// information header and palette, 4 more bytes and the rows, cut into pieces
// that are each packed and stored as a uint16-length chunk.
#pragma once

#include "bytes.h"
#include "picture.h"

Bytes makeWgpBitmap(const Picture &pic);

struct WgpPackedOptions {
	size_t pieceBytes = 16384;     // unpacked bytes per chunk
	bool zeroLengthChunks = false; // a zero-length chunk before every chunk and at the end
	bool storedShort = false;      // each chunk's last unit stored without its padding
};

Bytes makeWgpPacked(const Picture &pic, const WgpPackedOptions &options = WgpPackedOptions());

// The information header and palette as both forms store them.
Bytes makeBitmapInfo(const Picture &pic);
// The rows, bottom row first, each padded to a multiple of 4 bytes.
Bytes makeBitmapRows(const Picture &pic);
