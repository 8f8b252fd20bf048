#include "icon.h"

#include "paint.h"

#include <cmath>

namespace {

// Each icon pixel is the average of kSamples x kSamples pixels of the
// drawing, so that its edges come out smooth at 48 pixels too.
const int kSamples = 4;

// The harbour light on its rock against the dusk, its beams out to the
// sides, on a disc: coordinates are fractions of the side n.
Picture drawLighthouseDisc(int n) {
	Picture p = canvas(n, n);
	auto at = [n](double f) { return int(std::lround(f * n)); };
	const int horizon = at(0.64);
	gradient(p, 0, 0, n, horizon, pal::kSky, 0.08, 0.9);
	gradient(p, 0, horizon, n, n - horizon, pal::kSea, 0.25, 0.7);
	const int lampY = at(0.25);
	for (int side : {-1, 1}) {
		fillPolygon(p,
					{{at(0.5), lampY}, {at(0.5 + side * 0.62), at(0.1)}, {at(0.5 + side * 0.62), at(0.38)}},
					shade(pal::kLight, 0.75));
	}
	fillEllipse(p, at(0.5), at(0.86), at(0.3), at(0.1), shade(pal::kStone, 0.2));
	const uint8_t wall = shade(pal::kStone, 0.85);
	fillPolygon(p, {{at(0.37), at(0.84)}, {at(0.63), at(0.84)}, {at(0.58), at(0.33)}, {at(0.42), at(0.33)}},
				wall);
	// Red bands over the tower's wall alone.
	for (double top : {0.42, 0.56, 0.7}) {
		for (int y = at(top); y < at(top + 0.06); ++y) {
			for (int x = 0; x < n; ++x) {
				uint8_t &px = p.pixels[size_t(y) * n + x];
				px = px == wall ? shade(pal::kRed, 0.55) : px;
			}
		}
	}
	fillRect(p, at(0.39), at(0.3), at(0.22), at(0.04), shade(pal::kStone, 0.25));
	fillRect(p, at(0.44), at(0.2), at(0.12), at(0.1), shade(pal::kLight, 1.0));
	fillPolygon(p, {{at(0.41), at(0.2)}, {at(0.59), at(0.2)}, {at(0.5), at(0.11)}}, shade(pal::kRed, 0.3));

	// The disc and its dark rim; everything outside it is clear.
	const double r = 0.48 * n, rim = 0.03 * n, c = (n - 1) / 2.0;
	for (int y = 0; y < n; ++y) {
		for (int x = 0; x < n; ++x) {
			const double d = std::hypot(x - c, y - c);
			uint8_t &px = p.pixels[size_t(y) * n + x];
			px = d > r ? 0 : d > r - rim ? shade(pal::kStone, 0.1) : px;
		}
	}
	return p;
}

} // namespace

RgbaImage drawIcon(int size) {
	const int n = size * kSamples;
	const Picture p = drawLighthouseDisc(n);
	RgbaImage img;
	img.width = img.height = size;
	img.pixels.assign(size_t(size) * size * 4, 0);
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x < size; ++x) {
			int sum[3] = {}, opaque = 0;
			for (int sy = 0; sy < kSamples; ++sy) {
				for (int sx = 0; sx < kSamples; ++sx) {
					const uint8_t c = p.at(x * kSamples + sx, y * kSamples + sy);
					if (c) {
						for (int k = 0; k < 3; ++k) {
							sum[k] += p.palette[c][k];
						}
						++opaque;
					}
				}
			}
			uint8_t *out = &img.pixels[(size_t(y) * size + x) * 4];
			for (int k = 0; k < 3 && opaque; ++k) {
				out[k] = uint8_t(sum[k] / opaque);
			}
			out[3] = uint8_t(opaque * 255 / (kSamples * kSamples));
		}
	}
	return img;
}
