#include "platform/window_icon.h"

#include <cmath>

namespace {

const uint32_t kSky = 0xFF2A3F7A, kSea = 0xFF1B4F6B, kBeam = 0xFFF7E08A, kWall = 0xFFE8E2D0,
			   kBand = 0xFFC0392B, kRock = 0xFF4A4A52, kLamp = 0xFFFFF4B0, kRim = 0xFF202028;

struct Painter {
	uint32_t *px;
	void rect(int x0, int y0, int x1, int y1, uint32_t c) {
		for (int y = y0; y < y1; ++y) {
			for (int x = x0; x < x1; ++x) {
				px[y * kWindowIconSize + x] = c;
			}
		}
	}
};

} // namespace

void drawWindowIcon(uint32_t *pixels) {
	const int n = kWindowIconSize;
	Painter p{pixels};
	p.rect(0, 0, n, 20, kSky);
	p.rect(0, 20, n, n, kSea);
	// The beams, widening out to both sides of the lamp.
	for (int x = 0; x < n; ++x) {
		const int spread = std::abs(x - n / 2) / 4;
		p.rect(x, 8 - spread, x + 1, 10 + spread, kBeam);
	}
	p.rect(9, 26, 23, 29, kRock);
	// The tower narrows upwards; three red bands.
	for (int y = 11; y < 27; ++y) {
		const int half = 3 + (y - 11) / 4;
		p.rect(n / 2 - half, y, n / 2 + half, y + 1, (y / 3) % 2 == 0 && y > 12 ? kBand : kWall);
	}
	p.rect(13, 7, 19, 11, kLamp);
	p.rect(12, 5, 20, 7, kBand);
	// The disc and its rim; clear outside.
	const double c = (n - 1) / 2.0, r = n / 2.0 - 0.5;
	for (int y = 0; y < n; ++y) {
		for (int x = 0; x < n; ++x) {
			const double d = std::hypot(x - c, y - c);
			uint32_t &v = pixels[y * n + x];
			v = d > r ? 0 : (d > r - 1.5 ? kRim : v);
		}
	}
}
