#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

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

struct Glyph {
	int width = 0; // columns used
	std::vector<std::string> rows;
};
Glyph g_font[128];
bool g_fontLoaded = false;

void put(Picture &p, int x, int y, uint8_t c) {
	if (x >= 0 && y >= 0 && x < p.width && y < p.height) {
		p.pixels[size_t(y) * p.width + x] = c;
	}
}

} // namespace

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
			const double t = rc.ramp.count > 1 ? double(i) / (rc.ramp.count - 1) : 0.0;
			for (int k = 0; k < 3; ++k) {
				p.palette[rc.ramp.first + i][k] =
					uint8_t(std::lround(rc.from[k] + t * (rc.to[k] - rc.from[k])));
			}
		}
	}
	return p;
}

void fillRect(Picture &p, int x, int y, int w, int h, uint8_t c) {
	for (int yy = std::max(0, y); yy < std::min(p.height, y + h); ++yy) {
		for (int xx = std::max(0, x); xx < std::min(p.width, x + w); ++xx) {
			p.pixels[size_t(yy) * p.width + xx] = c;
		}
	}
}

void fillEllipse(Picture &p, int cx, int cy, int rx, int ry, uint8_t c) {
	for (int dy = -ry; dy <= ry; ++dy) {
		const double f = 1.0 - double(dy) * dy / (double(ry) * ry + 0.5);
		const int half = f > 0 ? int(std::lround(rx * std::sqrt(f))) : 0;
		for (int dx = -half; dx <= half; ++dx) {
			put(p, cx + dx, cy + dy, c);
		}
	}
}

void fillPolygon(Picture &p, const std::vector<std::pair<int, int>> &points, uint8_t c) {
	const size_t n = points.size();
	for (int y = 0; y < p.height; ++y) {
		std::vector<double> xs;
		for (size_t i = 0; i < n; ++i) {
			const auto &a = points[i], &b = points[(i + 1) % n];
			if ((a.second <= y && b.second > y) || (b.second <= y && a.second > y)) {
				xs.push_back(a.first + double(y - a.second) * (b.first - a.first) / (b.second - a.second));
			}
		}
		std::sort(xs.begin(), xs.end());
		for (size_t i = 0; i + 1 < xs.size(); i += 2) {
			for (int x = int(std::ceil(xs[i])); x < int(std::ceil(xs[i + 1])); ++x) {
				put(p, x, y, c);
			}
		}
	}
}

void drawLine(Picture &p, int x0, int y0, int x1, int y1, uint8_t c, int thickness) {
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
		const int frac = int((pos - base) * 16);
		for (int xx = 0; xx < w; ++xx) {
			const int step = (frac > kBayer[(y + yy) & 3][(x + xx) & 3] && base + 1 < r.count) ? 1 : 0;
			put(p, x + xx, y + yy, uint8_t(r.first + base + step));
		}
	}
}

void speckle(Picture &p, int x, int y, int w, int h, const Ramp &r, double t, int every, uint32_t seed) {
	for (int yy = y; yy < y + h; ++yy) {
		for (int xx = x; xx < x + w; ++xx) {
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

static bool isGlyphRow(const std::string &row) {
	return row.size() == 5 && row.find_first_not_of("#.") == std::string::npos;
}

// A line is a glyph when every word after the first is a row; comment
// lines are not.
bool loadFont(const std::string &path) {
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line)) {
		std::istringstream words(line);
		std::string ch, row;
		words >> ch;
		const int code = ch == "space" ? ' ' : (ch.size() == 1 ? (unsigned char)ch[0] : -1);
		Glyph g;
		g.width = code == ' ' ? 3 : 0;
		bool rows = true;
		while (rows && words >> row) {
			rows = isGlyphRow(row);
			g.rows.push_back(row);
			const size_t last = row.find_last_of('#');
			if (last != std::string::npos) {
				g.width = std::max(g.width, int(last) + 1);
			}
		}
		if (code >= 32 && code < 128 && rows && !g.rows.empty()) {
			g_font[code] = g;
			g_fontLoaded = true;
		}
	}
	return g_fontLoaded;
}

// Glyphs are left-aligned in their five columns: a glyph that uses only the
// middle columns is shifted left so that its advance fits it.
static int glyphLeft(const Glyph &g) {
	int left = 5;
	for (const std::string &row : g.rows) {
		const size_t first = row.find('#');
		if (first != std::string::npos) {
			left = std::min(left, int(first));
		}
	}
	return left == 5 ? 0 : left;
}

static int advance(char ch) {
	const Glyph &g = g_font[(unsigned char)ch & 127];
	return g.width - glyphLeft(g) + 1;
}

int textWidth(const std::string &text, int scale) {
	int w = 0;
	for (char ch : text) {
		w += advance(ch) * scale;
	}
	return w > 0 ? w - scale : 0;
}

void drawText(Picture &p, int x, int y, const std::string &text, uint8_t c, int scale) {
	for (char ch : text) {
		const Glyph &g = g_font[(unsigned char)ch & 127];
		const int left = glyphLeft(g);
		for (size_t r = 0; r < g.rows.size(); ++r) {
			for (size_t col = 0; col < g.rows[r].size(); ++col) {
				if (g.rows[r][col] == '#') {
					fillRect(p, x + (int(col) - left) * scale, y + int(r) * scale, scale, scale, c);
				}
			}
		}
		x += advance(ch) * scale;
	}
}

void drawTextCentred(Picture &p, int cx, int y, const std::string &text, uint8_t c, uint8_t shadow,
					 int scale) {
	const int x = cx - textWidth(text, scale) / 2;
	drawText(p, x + 1, y + 1, text, shadow, scale);
	drawText(p, x, y, text, c, scale);
}
