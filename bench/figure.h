// The 64 x 96 figure the frame and scene-switch benchmarks draw: an ellipse
// of shaded colours on a transparent ground, its shades shifted by n.
#pragma once

#include "spr.h"

#include <vector>

static const int kFigureW = 64, kFigureH = 96;

inline SprFrame figureFrame(int n, int16_t nextFrameNum, int16_t xOffset) {
	std::vector<uint8_t> pixels(kFigureW * kFigureH, 0);
	for (int y = 0; y < kFigureH; ++y) {
		for (int x = 0; x < kFigureW; ++x) {
			const int dx = x - kFigureW / 2, dy = y - kFigureH / 2;
			if (dx * dx * 9 + dy * dy * 4 < kFigureW * kFigureW * 2) {
				pixels[y * kFigureW + x] = uint8_t(16 + (x + y + 7 * n) % 200);
			}
		}
	}
	return makeSprFrame(kFigureW, kFigureH, pixels, nextFrameNum, xOffset, 0);
}
