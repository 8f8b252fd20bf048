/*
 * Writes a picture as a background in either of two forms. Both take the header, palette and rows
 * from makeBitmapInfo and makeBitmapRows, so a change there affects both.
 */
#include "wgp.h"

#include "packed.h"

#include <algorithm>

static uint32_t rowPitch(int width) {
	// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
	return (uint32_t(width) + 3) & ~3u;
}

Bytes makeBitmapInfo(const Picture &pic) {
	ByteWriter w;
	w.u32(40).u32(uint32_t(pic.width)).u32(uint32_t(pic.height));
	w.u16(1).u16(8);                                // planes, bits per pixel
	w.u32(0).u32(rowPitch(pic.width) * pic.height); // no compression, image size
	w.u32(2835).u32(2835);                          // 72 dots per inch
	w.u32(256).u32(256);                            // colours used, important
	for (int i = 0; i < 256; ++i) {
		w.u8(pic.palette[i][2]).u8(pic.palette[i][1]).u8(pic.palette[i][0]).u8(0);
	}
	return w.take();
}

Bytes makeBitmapRows(const Picture &pic) {
	ByteWriter w;
	for (int y = pic.height - 1; y >= 0; --y) {
		w.bytes(pic.pixels.data() + size_t(y) * pic.width, pic.width);
		w.zeros(rowPitch(pic.width) - pic.width);
	}
	return w.take();
}

Bytes makeWgpBitmap(const Picture &pic) {
	const Bytes info = makeBitmapInfo(pic), rows = makeBitmapRows(pic);
	ByteWriter w;
	// 14 is the size of the file header. With 40 bytes of information and 1024 of palette, the
	// rows start at 1078.
	w.text("BM").u32(uint32_t(14 + info.size() + rows.size()));
	w.u16(0).u16(0).u32(uint32_t(14 + info.size())); // reserved, offset of the rows
	w.bytes(info).bytes(rows);
	return w.take();
}

Bytes makeWgpPacked(const Picture &pic, const WgpPackedOptions &options) {
	ByteWriter all;
	all.bytes(makeBitmapInfo(pic)).zeros(4).bytes(makeBitmapRows(pic));
	const Bytes &data = all.data();
	ByteWriter w;
	w.text("WP");
	// Pieces are cut by size alone, across palette and rows alike, and the last may be shorter.
	// pieceBytes must not be 0, or pos would never advance.
	for (size_t pos = 0; pos < data.size(); pos += options.pieceBytes) {
		const size_t n = std::min(options.pieceBytes, data.size() - pos);
		const Bytes piece(data.begin() + pos, data.begin() + pos + n);
		const Bytes chunk = options.storedShort ? packDataStoredShort(piece) : packData(piece);
		if (options.zeroLengthChunks) {
			w.u16(0);
		}
		w.u16(uint16_t(chunk.size())).bytes(chunk);
	}
	if (options.zeroLengthChunks) {
		w.u16(0);
	}
	return w.take();
}
