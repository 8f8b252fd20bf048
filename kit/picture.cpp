/*
 * Generates test pictures from a seed and converts pictures to raw sprites. makePicture fills the
 * palette first, then draws pixel indices of the chosen kind, taking random values from one Noise
 * state. The order of the next() calls is therefore part of the result: an added or moved call
 * changes the pictures of existing seeds.
 */
#include "picture.h"

namespace {

// A small deterministic generator (xorshift), independent of the engine's.
struct Noise {
	uint32_t s;
	uint32_t next() {
		s ^= s << 13;
		s ^= s >> 17;
		s ^= s << 5;
		return s;
	}
};

} // namespace

static void fillPalette(Picture &pic, uint32_t seed) {
	for (int i = 0; i < 256; ++i) {
		// Red equals the index, which keeps all 256 colours distinct for any seed.
		pic.palette[i][0] = uint8_t(i);
		pic.palette[i][1] = uint8_t((i * 7 + seed) & 0xFF);
		pic.palette[i][2] = uint8_t(255 - i);
	}
}

static void drawScene(Picture &pic, Noise &rnd) {
	const int w = pic.width, h = pic.height;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			uint8_t c;
			if (y < h / 2) {
				// With height 200 the ramp runs from 16 to 63; the + 1 also keeps the divisor
				// above zero.
				c = uint8_t(16 + y * 48 / (h / 2 + 1)); // sky: bands of a ramp
			} else {
				c = uint8_t(96 + ((rnd.next() >> 7) & 7)); // ground: dithered texture
			}
			pic.pixels[size_t(y) * w + x] = c;
		}
	}
	for (int n = 0; n < 12; ++n) {
		const int bw = 8 + int(rnd.next() % uint32_t(w / 4 + 1)),
				  bh = 8 + int(rnd.next() % uint32_t(h / 4 + 1));
		const int bx = int(rnd.next() % uint32_t(w)), by = int(rnd.next() % uint32_t(h));
		const uint8_t c = uint8_t(160 + n * 7);
		for (int y = by; y < by + bh && y < h; ++y) {
			for (int x = bx; x < bx + bw && x < w; ++x) {
				pic.pixels[size_t(y) * w + x] = ((x + y) % 9 == 0) ? uint8_t(c + 1) : c;
			}
		}
	}
}

Picture makePicture(int width, int height, PictureKind kind, uint32_t seed) {
	Picture pic;
	pic.width = width;
	pic.height = height;
	pic.pixels.assign(size_t(width) * height, 0);
	fillPalette(pic, seed);
	// The + 1 gives seed 0 a non-zero state; from zero, xorshift would return only zeros.
	Noise rnd = {seed * 2654435761u + 1};
	switch (kind) {
	case kPictureFlat:
		for (uint8_t &p : pic.pixels) {
			p = uint8_t(seed);
		}
		break;
	case kPictureNoise:
		for (uint8_t &p : pic.pixels) {
			p = uint8_t(rnd.next() >> 11);
		}
		break;
	case kPictureStripes:
		for (size_t i = 0; i < pic.pixels.size(); ++i) {
			pic.pixels[i] = uint8_t((i / 3 + (i / size_t(width)) * 5) % 7 + seed);
		}
		break;
	case kPictureScene: drawScene(pic, rnd); break;
	}
	return pic;
}

Bytes makeRawSprite(int width, int height, const std::vector<uint8_t> &topDownPixels) {
	ByteWriter w;
	w.u16(uint16_t(width - 1)).u16(uint16_t(height - 1));
	// Pictures are kept top row first and sprites bottom row first, so rows are copied in reverse.
	for (int y = height - 1; y >= 0; --y) {
		w.bytes(topDownPixels.data() + size_t(y) * width, width);
	}
	return w.take();
}

Bytes makeRawSprite(const Picture &pic) {
	return makeRawSprite(pic.width, pic.height, pic.pixels);
}
