// Pictures and raw sprites of the authoring kit.
//
// A Picture is an 8-bit palette-indexed image kept top row first, the way it
// is drawn; the writers turn it into the bottom-up rows of the game's files.
// makePicture draws test content of a few kinds, deterministic for a seed.
#pragma once

#include "bytes.h"

struct Picture {
	int width = 0, height = 0;
	std::vector<uint8_t> pixels;  // width x height indices, top row first
	uint8_t palette[256][3] = {}; // red, green, blue

	uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

enum PictureKind {
	kPictureFlat,    // one colour
	kPictureNoise,   // every pixel random
	kPictureStripes, // short repeating patterns
	kPictureScene,   // sky, ground, shapes and dithered texture, like a background
};

// The palette holds 256 distinct colours.
Picture makePicture(int width, int height, PictureKind kind, uint32_t seed = 1);

// A raw sprite: uint16 width - 1, uint16 height - 1, rows bottom row first.
Bytes makeRawSprite(int width, int height, const std::vector<uint8_t> &topDownPixels);
Bytes makeRawSprite(const Picture &pic);
