// Drawing for the sample game's art: the one palette that all of its
// pictures share (so that sprites, the bag panel and every background agree
// on their colours), and the few shapes the art is made of. Everything is
// drawn into the kit's Picture, top row first; in sprites index 0 is clear.
#pragma once

#include "picture.h"

#include <string>
#include <utility>
#include <vector>

// A run of palette entries shading from one colour to another.
struct Ramp {
	uint8_t first, count;
};

namespace pal {
const Ramp kGrey = {1, 15};   // near black to white
const Ramp kSky = {16, 24};   // night blue to dusk orange
const Ramp kSea = {40, 16};   // deep to shallow water
const Ramp kSand = {56, 24};  // paving, path and sand
const Ramp kStone = {80, 32}; // walls, rocks, the lighthouse
const Ramp kWood = {112, 32};
const Ramp kLeaf = {144, 16};
const Ramp kSkin = {160, 8};
const Ramp kHair = {168, 8};
const Ramp kRed = {176, 16};
const Ramp kBlue = {192, 16};
const Ramp kLight = {208, 16}; // lamp glow, amber to white
const Ramp kMetal = {224, 16};
const Ramp kPaper = {240, 16}; // lettering and panels
// The open ground and sky of the backgrounds: a foreground box keeps these
// colours of whatever walks behind it.
const int kOpenFirst = 16, kOpenCount = 64;
} // namespace pal

// The entry t of the way (0 to 1) along a ramp.
uint8_t shade(const Ramp &r, double t);

// A picture of the shared palette filled with one index.
Picture canvas(int w, int h, uint8_t fill = 0);

void fillRect(Picture &p, int x, int y, int w, int h, uint8_t c);
void fillEllipse(Picture &p, int cx, int cy, int rx, int ry, uint8_t c);
// Even-odd fill of a closed polygon.
void fillPolygon(Picture &p, const std::vector<std::pair<int, int>> &points, uint8_t c);
void drawLine(Picture &p, int x0, int y0, int x1, int y1, uint8_t c, int thickness = 1);
// Rows shading from t0 at the top to t1 at the bottom, ordered-dithered
// between neighbouring entries.
void gradient(Picture &p, int x, int y, int w, int h, const Ramp &r, double t0, double t1);
// Scattered pixels of the ramp around t, one in every `every` on average.
void speckle(Picture &p, int x, int y, int w, int h, const Ramp &r, double t, int every, uint32_t seed);
// The same, but only over pixels that already belong to the ramp.
void texture(Picture &p, int x, int y, int w, int h, const Ramp &r, int every, uint32_t seed);
// src drawn at (x, y), its index 0 left out.
void blit(Picture &dst, const Picture &src, int x, int y);
Picture mirrored(const Picture &src);

// Lettering in the game's own dialogue font (dialogue/font.h), each font
// pixel a block of about scale x scale; y is the top of the capitals, which
// are 9 font pixels high. Glyphs stand one scaled font pixel apart, ink to
// ink, so every gap between the letters of a word is the same.
int textWidth(const std::string &text, double scale);
void drawText(Picture &p, int x, int y, const std::string &text, uint8_t c, double scale);
// Centred on column cx, with a one-pixel shadow in the given colour.
void drawTextCentred(Picture &p, int cx, int y, const std::string &text, uint8_t c, uint8_t shadow,
					 double scale);

// A small integer hash for textures that do not depend on drawing order.
uint32_t hash32(uint32_t x);
