/*
 * Packs pixels into sprite frames and writes motions of such frames as one SPR file. makeSprFrame
 * does the packing, so makeSpr only copies stored bytes and fields.
 */
#include "spr.h"

#include "packed.h"
#include "picture.h"

SprFrame makeSprFrame(int width, int height, const std::vector<uint8_t> &topDownPixels, int16_t nextFrameNum,
					  int16_t xOffset, int16_t yOffset) {
	SprFrame f;
	f.data = packData(makeRawSprite(width, height, topDownPixels));
	f.nextFrameNum = nextFrameNum;
	f.width = int16_t(width);
	f.height = int16_t(height);
	f.xOffset = xOffset;
	f.yOffset = yOffset;
	return f;
}

SprFrame makeSolidSprFrame(int width, int height, uint8_t color) {
	return makeSprFrame(width, height, std::vector<uint8_t>(size_t(width) * height, color));
}

Bytes makeSpr(const std::vector<SprMotion> &motions, uint16_t format) {
	ByteWriter w;
	w.u16(format);
	for (const SprMotion &m : motions) {
		w.u16(uint16_t(m.size()));
		for (const SprFrame &f : m) {
			w.u16(uint16_t(f.data.size())).bytes(f.data);
			w.i16(f.nextFrameNum).i16(f.width).i16(f.height).i16(f.xOffset).i16(f.yOffset);
		}
	}
	// A motion without frames would write this same 0 and read as the end of the list.
	w.u16(0);
	return w.take();
}
