// SPR sprite file writer: "S5", then motions, each a uint16 frame count and
// its frames (uint16 data size, the packed stream of one raw sprite, then
// next frame, width, height, x offset and y offset as 16-bit values), ended
// by a frame count of 0.
#pragma once

#include "bytes.h"

#include <vector>

const uint16_t kSprFormat = 0x3553; // "S5"

struct SprFrame {
	Bytes data; // the packed stream as stored
	int16_t nextFrameNum = 0;
	int16_t width = 0, height = 0;
	int16_t xOffset = 0, yOffset = 0;
};

typedef std::vector<SprFrame> SprMotion;

// A frame holding a packed raw sprite of the given top-down pixels; its
// width and height fields are the sprite's.
SprFrame makeSprFrame(int width, int height, const std::vector<uint8_t> &topDownPixels,
					  int16_t nextFrameNum = 0, int16_t xOffset = 0, int16_t yOffset = 0);
// A frame of one colour.
SprFrame makeSolidSprFrame(int width, int height, uint8_t color);

Bytes makeSpr(const std::vector<SprMotion> &motions, uint16_t format = kSprFormat);
