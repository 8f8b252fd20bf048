/*
 * Paints pictures as 8-bit palette indices. A picture starts in canvas, which gives each one the
 * same ramps of colours, and the drawing functions then write indices that shade or a ramp
 * supplies. Because the palettes agree, pixels can be copied between pictures by index alone.
 * Drawing is clipped at the picture's edges, so shapes may reach over them. Speckles and textures
 * take their randomness from a hash of the place and a seed, so the same calls give the same
 * picture each time. Lettering is built from font glyphs as small filled rectangles.
 */
#include "paint.h"

#include "dialogue/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The colours at the two ends of a ramp, red, green and blue; canvas works out the steps between
// them.
struct RampColours {
	Ramp ramp;
	uint8_t from[3], to[3];
};

const RampColours kRamps[] = {
	{pal::kGrey, {10, 10, 14}, {250, 250, 245}},  {pal::kSky, {20, 24, 60}, {250, 170, 90}},
	{pal::kSea, {10, 30, 60}, {70, 130, 160}},    {pal::kSand, {70, 60, 50}, {225, 205, 165}},
	{pal::kStone, {36, 36, 44}, {205, 200, 192}}, {pal::kWood, {50, 30, 15}, {205, 155, 95}},
	{pal::kLeaf, {10, 40, 15}, {120, 180, 75}},   {pal::kSkin, {120, 70, 50}, {250, 212, 182}},
	{pal::kHair, {40, 20, 10}, {190, 125, 60}},   {pal::kRed, {60, 10, 10}, {245, 95, 70}},
	{pal::kBlue, {10, 20, 60}, {120, 160, 225}},  {pal::kLight, {130, 80, 10}, {255, 252, 210}},
	{pal::kMetal, {40, 50, 55}, {215, 222, 228}}, {pal::kPaper, {60, 40, 20}, {255, 242, 205}},
};

// Bayer 4 x 4 thresholds, 0 .. 15.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Drops points outside the picture, which lets the shapes below run over its edges without checks
// of their own.
void put(Picture &p, int x, int y, uint8_t c) {
	if (x >= 0 && y >= 0 && x < p.width && y < p.height) {
		p.pixels[size_t(y) * p.width + x] = c;
	}
}

} // namespace

// Mixes the bits without any state. Each step can be undone, so different inputs give different
// results; 0 stays 0.
uint32_t hash32(uint32_t x) {
	x ^= x >> 16;
	x *= 0x7feb352d;
	x ^= x >> 15;
	x *= 0x846ca68b;
	x ^= x >> 16;
	return x;
}

uint8_t shade(const Ramp &r, double t) {
	t = std::min(1.0, std::max(0.0, t));
	return uint8_t(r.first + int(std::lround(t * (r.count - 1))));
}

Picture canvas(int w, int h, uint8_t fill) {
	Picture p;
	p.width = w;
	p.height = h;
	p.pixels.assign(size_t(w) * h, fill);
	for (const RampColours &rc : kRamps) {
		for (int i = 0; i < rc.ramp.count; ++i) {
			// Runs from 0 at the first colour to 1 at the last; a ramp of one colour would divide
			// by zero, so it takes its `from` colour.
			const double t = rc.ramp.count > 1 ? double(i) / (rc.ramp.count - 1) : 0.0;
			for (int k = 0; k < 3; ++k) {
				p.palette[rc.ramp.first + i][k] =
					uint8_t(std::lround(rc.from[k] + t * (rc.to[k] - rc.from[k])));
			}
		}
	}
	return p;
}

// The loop bounds are cut to the picture beforehand, so a rectangle wholly outside it, or one
// without width or height, draws nothing.
void fillRect(Picture &p, int x, int y, int w, int h, uint8_t c) {
	for (int yy = std::max(0, y); yy < std::min(p.height, y + h); ++yy) {
		for (int xx = std::max(0, x); xx < std::min(p.width, x + w); ++xx) {
			p.pixels[size_t(yy) * p.width + xx] = c;
		}
	}
}

void fillEllipse(Picture &p, int cx, int cy, int rx, int ry, uint8_t c) {
	for (int dy = -ry; dy <= ry; ++dy) {
		// The added 0.5 keeps the divisor above zero when ry is 0, which then draws one flat line,
		// and keeps the end rows from shrinking to a point: with rx 4 and ry 2 they are 3 pixels
		// wide, the middle row 9.
		const double f = 1.0 - double(dy) * dy / (double(ry) * ry + 0.5);
		const int half = f > 0 ? int(std::lround(rx * std::sqrt(f))) : 0;
		for (int dx = -half; dx <= half; ++dx) {
			put(p, cx + dx, cy + dy, c);
		}
	}
}

// Fills row by row between pairs of edge crossings, so where outlines overlap, an area enclosed
// twice stays unfilled. The last point joins the first.
void fillPolygon(Picture &p, const std::vector<std::pair<int, int>> &points, uint8_t c) {
	const size_t n = points.size();
	for (int y = 0; y < p.height; ++y) {
		std::vector<double> xs;
		for (size_t i = 0; i < n; ++i) {
			const auto &a = points[i], &b = points[(i + 1) % n];
			// Each edge counts its upper end but not its lower one, so a corner between two edges
			// going down is crossed once and crossings come in pairs. Level edges never pass,
			// which also keeps the division below from being by zero.
			if ((a.second <= y && b.second > y) || (b.second <= y && a.second > y)) {
				xs.push_back(a.first + double(y - a.second) * (b.first - a.first) / (b.second - a.second));
			}
		}
		std::sort(xs.begin(), xs.end());
		for (size_t i = 0; i + 1 < xs.size(); i += 2) {
			// The right end is left out: a square from 0 to 4 fills columns 0 to 3, so shapes
			// sharing an edge do not overlap.
			for (int x = int(std::ceil(xs[i])); x < int(std::ceil(xs[i + 1])); ++x) {
				put(p, x, y, c);
			}
		}
	}
}

void drawLine(Picture &p, int x0, int y0, int x1, int y1, uint8_t c, int thickness) {
	// One step per pixel along the longer side leaves no gaps; when both ends coincide, steps is 0
	// and a single dot is drawn.
	const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
	for (int i = 0; i <= steps; ++i) {
		const int x = steps ? x0 + (x1 - x0) * i / steps : x0, y = steps ? y0 + (y1 - y0) * i / steps : y0;
		fillRect(p, x - thickness / 2, y - thickness / 2, thickness, thickness, c);
	}
}

void gradient(Picture &p, int x, int y, int w, int h, const Ramp &r, double t0, double t1) {
	for (int yy = 0; yy < h; ++yy) {
		const double t = h > 1 ? t0 + (t1 - t0) * yy / (h - 1) : t0;
		const double pos = std::min(1.0, std::max(0.0, t)) * (r.count - 1);
		const int base = int(pos);
		// The part between two ramp colours, in sixteenths, is the share of pixels that get the
		// brighter one. At pos 3.5, base is 3 and frac 8, so the 8 thresholds below 8 in each 4 x
		// 4 cell step up to colour 4.
		const int frac = int((pos - base) * 16);
		for (int xx = 0; xx < w; ++xx) {
			// The pattern follows picture coordinates, so neighbouring gradients join without a
			// break in it. The check on base keeps the last colour from stepping out of the ramp.
			const int step = (frac > kBayer[(y + yy) & 3][(x + xx) & 3] && base + 1 < r.count) ? 1 : 0;
			put(p, x + xx, y + yy, uint8_t(r.first + base + step));
		}
	}
}

void speckle(Picture &p, int x, int y, int w, int h, const Ramp &r, double t, int every, uint32_t seed) {
	for (int yy = y; yy < y + h; ++yy) {
		for (int xx = x; xx < x + w; ++xx) {
			// The place and seed alone decide which pixels are hit, about one in `every`, which
			// must be above zero.
			const uint32_t v = hash32(uint32_t(yy * 7919 + xx) ^ seed);
			if (int(v % uint32_t(every)) == 0) {
				put(p, xx, yy, shade(r, t + ((v >> 8) % 5 - 2) * 0.06));
			}
		}
	}
}

void texture(Picture &p, int x, int y, int w, int h, const Ramp &r, int every, uint32_t seed) {
	for (int yy = std::max(0, y); yy < std::min(p.height, y + h); ++yy) {
		for (int xx = std::max(0, x); xx < std::min(p.width, x + w); ++xx) {
			uint8_t &c = p.pixels[size_t(yy) * p.width + xx];
			const uint32_t v = hash32(uint32_t(yy * 7919 + xx) ^ seed);
			// Only pixels already in this ramp change, so other materials in the rectangle keep
			// their colour. The shift is -2 to +2 steps, held inside the ramp.
			if (c >= r.first && c < r.first + r.count && int(v % uint32_t(every)) == 0) {
				c = uint8_t(
					std::min(r.first + r.count - 1, std::max(int(r.first), c + int((v >> 8) % 5) - 2)));
			}
		}
	}
}

void blit(Picture &dst, const Picture &src, int x, int y) {
	for (int yy = 0; yy < src.height; ++yy) {
		for (int xx = 0; xx < src.width; ++xx) {
			// Index 0 is clear and leaves the pixel below as it was.
			if (const uint8_t c = src.at(xx, yy)) {
				put(dst, x + xx, y + yy, c);
			}
		}
	}
}

Picture mirrored(const Picture &src) {
	Picture out = src;
	for (int y = 0; y < src.height; ++y) {
		for (int x = 0; x < src.width; ++x) {
			out.pixels[size_t(y) * src.width + x] = src.at(src.width - 1 - x, y);
		}
	}
	return out;
}

// The rows of a font cell above its capitals: a text's y is the top of
// its capitals, as a painter places lettering.
static const int kFontCapTop = 3;

// The font's advances leave blank columns inside a glyph that differ from
// letter to letter (an E carries two at its right, an R none), so lettering
// spaced by them shows uneven gaps. Pictures are spaced by the ink instead:
// each glyph from its first to its last inked column, then the same gap of
// one font pixel, scaled; a glyph without ink (a space) by its advance.
struct GlyphInk {
	int first, width; // inked columns
};

static GlyphInk glyphInk(char ch) {
	const uint16_t *rows = kFontGlyphs[uint8_t(ch)];
	uint16_t any = 0;
	for (int r = 0; r < kFontGlyphSize; ++r) {
		any = uint16_t(any | rows[r]);
	}
	// Without ink the searches below would find no set bit to stop at.
	if (!any) {
		return {0, 0};
	}
	int first = 0, last = kFontGlyphSize - 1;
	while (!(any >> first & 1)) {
		++first;
	}
	while (!(any >> last & 1)) {
		--last;
	}
	return {first, last - first + 1};
}

// Font pixel k of a run scaled by scale starts at floor(k * scale).
static int scaled(double k, double scale) {
	return int(std::floor(k * scale));
}

// At least one pixel, so that letters stay apart at small scales.
static int gapPixels(double scale) {
	return std::max(1, int(std::lround(scale)));
}

// The pixels from a glyph's left edge to the next glyph's left edge.
static int advancePixels(char ch, double scale) {
	const GlyphInk ink = glyphInk(ch);
	return ink.width ? scaled(ink.width, scale) + gapPixels(scale)
					 : scaled(kFontWidths[uint8_t(ch)] + 1, scale);
}

int textWidth(const std::string &text, double scale) {
	int w = 0;
	for (char ch : text) {
		w += advancePixels(ch, scale);
	}
	// The gap after the last glyph is not part of the width: inks of 5 and 4 at scale 1 give 6 + 5
	// - 1 = 10.
	return text.empty() ? 0 : w - gapPixels(scale);
}

void drawText(Picture &p, int x, int y, const std::string &text, uint8_t c, double scale) {
	const int top = y - scaled(kFontCapTop, scale);
	for (char ch : text) {
		const uint16_t *rows = kFontGlyphs[uint8_t(ch)];
		const GlyphInk ink = glyphInk(ch);
		for (int r = 0; r < kFontGlyphSize; ++r) {
			for (int b = ink.first; b < ink.first + ink.width; ++b) {
				if (rows[r] >> b & 1) {
					// Each font pixel reaches to where the next one starts; bit 0 of a row is its
					// leftmost column.
					const int k = b - ink.first, x0 = scaled(k, scale), y0 = scaled(r, scale);
					fillRect(p, x + x0, top + y0, scaled(k + 1, scale) - x0, scaled(r + 1, scale) - y0, c);
				}
			}
		}
		x += advancePixels(ch, scale);
	}
}

void drawTextCentred(Picture &p, int cx, int y, const std::string &text, uint8_t c, uint8_t shadow,
					 double scale) {
	const int x = cx - textWidth(text, scale) / 2;
	// The shadow goes first, one pixel right and down, so the text covers it where they overlap.
	drawText(p, x + 1, y + 1, text, shadow, scale);
	drawText(p, x, y, text, c, scale);
}
