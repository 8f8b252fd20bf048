/*
 * Paints the pictures of a small adventure in code: the 640 by 480 scenes and title pages, the
 * sprites and faces, the bag panel with its marks, and the 320 by 200 frames of three films. Each
 * public function makes a canvas, lays shapes on it from back to front and returns it, so the
 * order of the drawing calls decides what covers what. Colours are chosen as a ramp and a
 * brightness through shade(), and index 0 is the background that sprites leave clear. Nothing here
 * keeps state between calls: scattered details come from hashes of fixed numbers and animation
 * from the frame number passed in. The small helpers at the top (sky, paving, lighthouse, person)
 * are shared by scenes and films, so a change to one shows in several pictures.
 */
#include "art.h"

#include "paint.h"

#include <cmath>
#include <string>

namespace {

const double kPi = 3.14159265358979323846;

// Dusk sky, then the horizon at row h.
void sky(Picture &p, int h, double dusk) {
	gradient(p, 0, 0, p.width, h, pal::kSky, 0.05, dusk);
	// The specks depend only on n, the picture's width and h, so film frames of one size get them
	// in the same places and they do not flicker. Column and row come from different bits of the
	// hash; with h = 220 the rows run from 0 to 73. The + 1 keeps the divisor above zero for a
	// very small h, and the top two bits give a speck 1 to 4 pixels wide.
	for (int n = 0; n < 40; ++n) {
		const uint32_t v = hash32(uint32_t(n) * 31 + uint32_t(p.width));
		const int x = int(v % uint32_t(p.width)), y = int((v >> 12) % uint32_t(h / 3 + 1));
		fillRect(p, x, y, 1 + int(v >> 30), 1, shade(pal::kGrey, 0.9));
	}
}

// Five ellipses side by side whose radius is larger than their spacing, so they merge into one
// shape. For w = 160 the centres are 32 apart and the horizontal radius is 38, which means the
// cloud also reaches 38 pixels left of x.
void cloud(Picture &p, int x, int y, int w, double t) {
	for (int i = 0; i < 5; ++i) {
		fillEllipse(p, x + i * w / 5, y + (i % 2) * 4, w / 5 + 6, 10 + (i % 3) * 3, shade(pal::kSky, t));
	}
}

void paving(Picture &p, int top, const Ramp &r, double t) {
	gradient(p, 0, top, p.width, p.height - top, r, t - 0.15, t + 0.1);
	// The gaps between rows grow downwards to suggest depth: from top the lines lie at 12, 31, 52,
	// 75 and so on. Starting at 12 lets the first joints, which are 12 high, end exactly at top.
	for (int y = top + 12; y < p.height; y += 18 + (y - top) / 10) {
		fillRect(p, 0, y, p.width, 1, shade(r, t - 0.3));
		// Joints spread apart with the depth as well, and the start (y * 13) % step staggers them
		// from row to row. With top = 330, row 342 has step 46 and starts at column 30, while row
		// 361 has step 55 and starts at column 18.
		const int step = 40 + (y - top) / 2;
		for (int x = (y * 13) % step; x < p.width; x += step) {
			fillRect(p, x, y - 12, 1, 12, shade(r, t - 0.3));
		}
	}
	speckle(p, 0, top, p.width, p.height - top, r, t, 23, uint32_t(top));
}

// Here x is the middle, base the foot and h the height of the tower alone; w is half the width at
// the foot. The lantern and roof rise another h / 5, so base 340 with h 240 puts the peak at row
// 52. Callers have to allow for that when placing text or sky above it.
void lighthouse(Picture &p, int x, int base, int h, double t, bool lit) {
	const int w = h / 6;
	fillPolygon(p, {{x - w, base}, {x + w, base}, {x + w * 2 / 3, base - h}, {x - w * 2 / 3, base - h}},
				shade(pal::kStone, t));
	for (int band = 1; band < 4; ++band) {
		const int y = base - h * band / 4;
		fillRect(p, x - w, y - h / 16, 2 * w, h / 16, shade(pal::kRed, t + 0.1));
	}
	fillRect(p, x - w * 2 / 3 - 2, base - h - 4, w * 4 / 3 + 4, 4, shade(pal::kStone, t - 0.2));
	fillRect(p, x - w / 2, base - h - h / 8, w, h / 8,
			 lit ? shade(pal::kLight, 0.9) : shade(pal::kStone, 0.1));
	fillPolygon(p,
				{{x - w / 2 - 3, base - h - h / 8}, {x + w / 2 + 3, base - h - h / 8}, {x, base - h - h / 5}},
				shade(pal::kStone, t - 0.2));
}

// The wall's top left corner is (x, y); the roof rises h / 3 above it and overhangs by 10 on both
// sides. To stand a house on the ground, y + h must equal the ground's row, as 150 + 180 = 330
// does in drawMarket.
void house(Picture &p, int x, int y, int w, int h, double t) {
	gradient(p, x, y, w, h, pal::kStone, t + 0.1, t - 0.1);
	fillPolygon(p, {{x - 10, y}, {x + w + 10, y}, {x + w / 2, y - h / 3}}, shade(pal::kRed, 0.35));
	fillRect(p, x + w / 2 - 14, y + h - 60, 28, 60, shade(pal::kWood, 0.3));
	fillRect(p, x + 16, y + 24, 26, 22, shade(pal::kLight, 0.5));
	// Both windows sit 16 pixels from their wall edge: the right one is 26 wide, so it starts at w
	// - 42. The bars below are 12 pixels into each window and must move with it.
	fillRect(p, x + w - 42, y + 24, 26, 22, shade(pal::kLight, 0.5));
	fillRect(p, x + 28, y + 24, 2, 22, shade(pal::kWood, 0.2));
	fillRect(p, x + w - 30, y + 24, 2, 22, shade(pal::kWood, 0.2));
}

void crate(Picture &p, int x, int y, int s) {
	fillRect(p, x, y, s, s, shade(pal::kWood, 0.55));
	for (int i = 0; i < 4; ++i) {
		// Multiplying before dividing spreads the rounding over the boards: s = 34 gives 0, 8, 17
		// and 25.
		fillRect(p, x, y + i * s / 4, s, 2, shade(pal::kWood, 0.3));
	}
	drawLine(p, x, y, x + s - 1, y + s - 1, shade(pal::kWood, 0.3), 2);
}

// Draws nested one-pixel frames from the outside in, each a little brighter. With thickness 8 the
// shade goes from 0.3 to about 0.74; 0.5 * i makes the division a floating one, so the steps do
// not collapse to zero.
void border(Picture &p, const Ramp &r, int thickness) {
	for (int i = 0; i < thickness; ++i) {
		const uint8_t c = shade(r, 0.3 + 0.5 * i / thickness);
		fillRect(p, i, i, p.width - 2 * i, 1, c);
		fillRect(p, i, p.height - 1 - i, p.width - 2 * i, 1, c);
		fillRect(p, i, i, 1, p.height - 2 * i, c);
		fillRect(p, p.width - 1 - i, i, 1, p.height - 2 * i, c);
	}
}

// A canvas of index 0, the value that means "nothing drawn here". drawKey paints with it to cut a
// hole and drawRock tests for it.
Picture sprite(int w, int h) {
	return canvas(w, h, 0);
}

// A person in profile facing right: t is the walking phase (-1 standing).
Picture person(int w, int h, const Ramp &coat, const Ramp &hair, bool beard, double phase) {
	Picture p = sprite(w, h);
	const int cx = w / 2, legTop = h * 62 / 100;
	// One full walk is a phase from 0 to 1. The quarters used by drawTessa give a swing of 0, 9, 0
	// and -9, so the first and third pictures have both feet under the body; a negative phase
	// gives no swing.
	const double swing = phase < 0 ? 0 : std::sin(phase * 2 * kPi) * 9;
	const uint8_t trousers = shade(pal::kStone, 0.15), boot = shade(pal::kGrey, 0.05);
	const int legs[2] = {int(swing), -int(swing)};
	for (int leg = 0; leg < 2; ++leg) {
		// The two feet move by opposite amounts while the hips stay 3 pixels either side of the
		// middle. The boot reaches further to the right of the foot than to the left because the
		// figure faces right.
		const int fx = cx + legs[leg];
		drawLine(p, cx + (leg ? -3 : 3), legTop, fx, h - 8, trousers, 8);
		fillRect(p, fx - 4, h - 8, 14, 7, boot);
	}
	// The coat comes after the legs and reaches 6 pixels below legTop, which hides where they
	// begin.
	fillPolygon(
		p, {{cx - 13, h * 24 / 100}, {cx + 13, h * 24 / 100}, {cx + 17, legTop + 6}, {cx - 17, legTop + 6}},
		shade(coat, 0.55));
	fillRect(p, cx - 15, legTop - 6, 32, 4, shade(pal::kWood, 0.2));
	// The arm goes against the first leg with half its swing: a leg at +9 puts the hand at -4. The
	// hand below uses the same offset and so stays at the end of the arm.
	const int arm = phase < 0 ? 0 : -int(swing / 2);
	drawLine(p, cx + 2, h * 28 / 100, cx + 6 + arm, h * 52 / 100, shade(coat, 0.35), 7);
	fillEllipse(p, cx + 6 + arm, h * 54 / 100, 4, 4, shade(pal::kSkin, 0.7));
	fillEllipse(p, cx + 2, h * 13 / 100, 11, 13, shade(pal::kSkin, 0.75));
	fillEllipse(p, cx - 2, h * 8 / 100, 12, 8, shade(hair, 0.5));
	fillRect(p, cx - 13, h * 8 / 100, 7, 16, shade(hair, 0.45));
	fillRect(p, cx + 8, h * 11 / 100, 2, 2, shade(pal::kGrey, 0.05));
	if (beard) {
		fillEllipse(p, cx + 4, h * 21 / 100, 9, 6, shade(pal::kGrey, 0.9));
	}
	return p;
}

// The frame number selects the expression: 0 at rest, 1 mouth wide open, 2 mouth half open, 3 eyes
// shut. The head stays in place over all of them, so the frames can be shown in any order.
Picture face(bool keeper, int frame) {
	Picture p = canvas(120, 140, shade(keeper ? pal::kBlue : pal::kSky, keeper ? 0.25 : 0.7));
	gradient(p, 0, 0, 120, 140, keeper ? pal::kBlue : pal::kSky, 0.15, 0.45);
	fillRect(p, 30, 110, 60, 30, shade(keeper ? pal::kBlue : pal::kRed, 0.55));
	fillEllipse(p, 60, 72, 38, 46, shade(pal::kSkin, 0.75));
	if (keeper) {
		fillEllipse(p, 60, 26, 40, 14, shade(pal::kBlue, 0.4)); // cap
		fillEllipse(p, 60, 104, 34, 20, shade(pal::kGrey, 0.92));
	} else {
		fillEllipse(p, 60, 34, 42, 22, shade(pal::kHair, 0.55));
		fillRect(p, 18, 34, 12, 60, shade(pal::kHair, 0.5));
		fillRect(p, 90, 34, 12, 60, shade(pal::kHair, 0.5));
	}
	const int blink = frame == 3 ? 1 : 6;
	fillEllipse(p, 45, 66, 6, blink, shade(pal::kGrey, 0.95));
	fillEllipse(p, 75, 66, 6, blink, shade(pal::kGrey, 0.95));
	// The pupil shrinks along with the eye; at its open height of 3 it would stick out of a shut
	// eye of half height 1.
	fillEllipse(p, 45, 66, 2, blink > 2 ? 3 : 1, shade(pal::kGrey, 0.05));
	fillEllipse(p, 75, 66, 2, blink > 2 ? 3 : 1, shade(pal::kGrey, 0.05));
	const int mouth = (frame == 1) ? 7 : (frame == 2 ? 4 : 1);
	// The mouth is painted last because the keeper's beard, centred at row 104, would otherwise
	// cover it.
	fillEllipse(p, 60, keeper ? 94 : 96, 12, mouth, shade(pal::kRed, 0.25));
	return p;
}

} // namespace

Picture drawQuay() {
	Picture p = canvas(640, 480);
	sky(p, 220, 0.85);
	cloud(p, 80, 60, 160, 0.5);
	cloud(p, 380, 40, 200, 0.45);
	gradient(p, 0, 220, 640, 110, pal::kSea, 0.45, 0.95);
	for (int y = 226; y < 330; y += 7) {
		// The wave dashes shift 9 columns from one row to the next, since 7 * 37 leaves 9 modulo
		// 50: row 226 starts at 12, row 233 at 21.
		for (int x = (y * 37) % 50; x < 640; x += 50) {
			fillRect(p, x, y, 14, 1, shade(pal::kSea, 1.0));
		}
	}
	lighthouse(p, 590, 222, 90, 0.35, false);
	paving(p, 330, pal::kSand, 0.6);
	// This must follow paving(), which fills the full width; it paints the left 44 columns over
	// again as water.
	gradient(p, 0, 330, 44, 150, pal::kSea, 0.5, 0.9); // the water below the quay's end
	fillRect(p, 44, 330, 4, 150, shade(pal::kStone, 0.2));
	for (int x = 110; x < 640; x += 170) {
		fillRect(p, x, 300, 14, 44, shade(pal::kWood, 0.25));
		fillEllipse(p, x + 7, 300, 9, 4, shade(pal::kWood, 0.4));
	}
	return p;
}

Picture drawMarket() {
	Picture p = canvas(640, 480);
	sky(p, 200, 0.75);
	cloud(p, 300, 50, 180, 0.55);
	gradient(p, 0, 200, 640, 130, pal::kStone, 0.2, 0.3); // the houses behind
	house(p, 20, 150, 170, 180, 0.5);
	house(p, 230, 130, 190, 200, 0.45);
	house(p, 460, 160, 170, 170, 0.55);
	paving(p, 330, pal::kSand, 0.5);
	// An awning over a stall.
	for (int i = 0; i < 8; ++i) {
		// Eight stripes of 18 cover columns 250 to 393, and the stall below begins at row 276,
		// where the awning's 26 rows end.
		fillRect(p, 250 + i * 18, 250, 18, 26, shade(i % 2 ? pal::kRed : pal::kPaper, 0.7));
	}
	fillRect(p, 252, 276, 140, 50, shade(pal::kWood, 0.45));
	crate(p, 470, 300, 40);
	crate(p, 515, 305, 36);
	// Stands on the first crate: 266 + 34 is 300, that crate's top row.
	crate(p, 490, 266, 34);
	return p;
}

Picture drawCliff() {
	Picture p = canvas(640, 480);
	sky(p, 260, 0.6);
	cloud(p, 60, 40, 240, 0.3);
	cloud(p, 330, 90, 220, 0.25);
	gradient(p, 0, 260, 640, 70, pal::kSea, 0.2, 0.6);
	fillPolygon(p, {{390, 330}, {640, 330}, {640, 20}, {560, 60}, {470, 150}, {420, 250}},
				shade(pal::kStone, 0.3));
	texture(p, 390, 20, 250, 310, pal::kStone, 3, 77);
	paving(p, 330, pal::kSand, 0.35);
	// With h = 300 the half width is 50, so the tower runs to column 660 and its roof to row -30.
	// The scene counts on the fill functions cutting shapes at the picture's edge.
	lighthouse(p, 610, 330, 300, 0.55, false);
	// A low bush by the path, well left of where the rocks fall: leaves in
	// their own colours, the open ground between them shows whoever walks
	// behind, and it is no higher than her knees.
	for (int n = 0; n < 40; ++n) {
		const uint32_t v = hash32(uint32_t(n) + 900);
		// Leaf centres stay within columns 112 to 207 and rows 382 to 417. With the largest radii,
		// 14 and 8, the bush covers at most columns 98 to 221 and rows 374 to 425; check both
		// figures before changing a range.
		const int x = 112 + int(v % 96), y = 382 + int((v >> 10) % 36);
		fillEllipse(p, x, y, 7 + int((v >> 20) % 8), 5 + int((v >> 24) % 4),
					shade(pal::kLeaf, 0.2 + (v % 7) * 0.1));
	}
	return p;
}

Picture drawLighthouseRoom() {
	Picture p = canvas(640, 480);
	gradient(p, 0, 0, 640, 330, pal::kStone, 0.35, 0.5);
	for (int y = 20; y < 330; y += 30) {
		// Every second course starts half a brick, 30 pixels, further right, so upright joints do
		// not line up: row 20 starts at 0, row 50 at 30, row 80 at 0 again.
		for (int x = (y / 30) % 2 * 30; x < 640; x += 60) {
			fillRect(p, x, y, 58, 1, shade(pal::kStone, 0.2));
			fillRect(p, x, y, 1, 30, shade(pal::kStone, 0.2));
		}
	}
	fillEllipse(p, 140, 130, 50, 60, shade(pal::kSky, 0.15)); // a round window on the night
	fillEllipse(p, 140, 130, 44, 54, shade(pal::kSky, 0.05));
	drawLine(p, 96, 130, 184, 130, shade(pal::kStone, 0.3), 3);
	drawLine(p, 140, 76, 140, 184, shade(pal::kStone, 0.3), 3);
	for (int s = 0; s < 8; ++s) {
		// The stairs climb to the left, from (560, 292) for the first step to (462, 26) for the
		// eighth.
		fillRect(p, 560 - s * 14, 330 - (s + 1) * 38, 80, 10, shade(pal::kWood, 0.4));
	}
	paving(p, 330, pal::kWood, 0.45);
	fillRect(p, 330, 300, 100, 40, shade(pal::kStone, 0.6)); // the lamp's pedestal
	return p;
}

Picture drawTheEnd() {
	Picture p = canvas(640, 480);
	sky(p, 300, 0.2);
	gradient(p, 0, 300, 640, 180, pal::kSea, 0.1, 0.4);
	lighthouse(p, 480, 310, 220, 0.4, true);
	drawTextCentred(p, 250, 110, "THE END", shade(pal::kPaper, 1.0), shade(pal::kGrey, 0.05), 5);
	drawTextCentred(p, 250, 200, "The harbour light shines again.", shade(pal::kPaper, 0.85),
					shade(pal::kGrey, 0.05), 1.5);
	drawTextCentred(p, 320, 420, "Press Return", shade(pal::kLight, 0.9), shade(pal::kGrey, 0.05), 2.5);
	return p;
}

// Page 0 is the title with a lit lighthouse, page 1 the list of keys, and any other number gives
// the storm page. The tower is smaller and further right on the later pages to make room for their
// text.
Picture drawTitle(int n) {
	Picture p = canvas(640, 480);
	sky(p, 330, n == 0 ? 0.9 : 0.5);
	gradient(p, 0, 330, 640, 150, pal::kSea, 0.2, 0.6);
	lighthouse(p, n == 0 ? 520 : 580, 340, n == 0 ? 240 : 160, 0.4, n == 0);
	const uint8_t ink = shade(pal::kPaper, 1.0), dark = shade(pal::kGrey, 0.05),
				  gold = shade(pal::kLight, 0.85);
	if (n == 0) {
		drawTextCentred(p, 245, 120, "HARBOUR", ink, dark, 6);
		drawTextCentred(p, 245, 200, "LIGHT", ink, dark, 6);
		drawTextCentred(p, 260, 300, "an adventure for kv", gold, dark, 2.5);
	} else if (n == 1) {
		drawTextCentred(p, 300, 24, "KEYS", ink, dark, 4.5);
		// Every key of the game, the key in gold, what it does in white.
		const char *const keys[][2] = {
			{"Left, Right", "walk"},
			{"Space", "talk, use"},
			{"Tab", "open the bag"},
			{"Up, Down", "choose in a talk"},
			{"Return", "say, skip, again"},
			{"Escape", "leave a talk"},
			{"Ctrl", "the life bar"},
			{"S, L", "save, load"},
			{"Page Up, Down", "the save slot"},
			{"F5", "the menu"},
			{"F, Q", "fast, quit"},
		};
		// The count must match the entries of keys. Eleven rows of 31 put the last at row 394,
		// which leaves room for the line at 440.
		for (int i = 0; i < 11; ++i) {
			drawText(p, 50, 84 + i * 31, keys[i][0], gold, 2.2);
			drawText(p, 300, 84 + i * 31, keys[i][1], ink, 2.2);
		}
	} else {
		drawTextCentred(p, 300, 24, "THE STORM IS COMING", ink, dark, 3.5);
		const char *const lines[] = {"The lighthouse lamp is dark.", "Tessa needs oil for it,",
									 "and the keeper has the key.", "Beware of falling rocks",
									 "on the cliff path!"};
		for (int i = 0; i < 5; ++i) {
			drawText(p, 40, 110 + i * 44, lines[i], ink, 2.5);
		}
	}
	drawTextCentred(p, 300, 440, "Press Return", gold, dark, 2.5);
	return p;
}

// Motion 0 is the single standing picture, motion 1 the four steps of the walk. Both use the
// hero's size constants, so she does not change size when she sets off.
Motions drawTessa() {
	Motions m(2);
	m[0].push_back(person(kHeroWidth, kHeroHeight, pal::kRed, pal::kHair, false, -1));
	for (int i = 0; i < 4; ++i) {
		// 4.0 matters: an integer division would give phase 0 for all four pictures.
		m[1].push_back(person(kHeroWidth, kHeroHeight, pal::kRed, pal::kHair, false, i / 4.0));
	}
	return m;
}

Motions drawKeeper() {
	Motions m(1);
	for (int i = 0; i < 2; ++i) {
		Picture p = mirrored(person(56, 124, pal::kBlue, pal::kGrey, true, -1));
		// Drawn after the mirroring, so its column counts in the final picture, where the face
		// looks left. In the second picture the pipe is 2 rows higher, and the puff 6 rows higher
		// and one pixel larger in radius.
		fillRect(p, 10, 30 - i * 2, 4, 10, shade(pal::kWood, 0.2)); // the pipe
		fillEllipse(p, 10, 24 - i * 6, 3 + i, 3 + i, shade(pal::kGrey, 0.8));
		m[0].push_back(p);
	}
	return m;
}

Motions drawBoat() {
	Motions m(2);
	for (int i = 0; i < 2; ++i) {
		Picture p = sprite(120, 70);
		fillPolygon(p, {{0, 40}, {120, 40}, {100, 66}, {16, 66}}, shade(pal::kWood, 0.35 + 0.1 * i));
		fillRect(p, 58, 0, 4, 40, shade(pal::kWood, 0.2));
		fillPolygon(p, {{62, 4}, {104, 36}, {62, 36}}, shade(pal::kPaper, 0.8));
		m[0].push_back(p);
	}
	// The fish that leaps beside it, its tail up and down.
	for (int i = 0; i < 2; ++i) {
		Picture p = sprite(26, 14);
		const uint8_t dark = shade(pal::kGrey, 0.05);
		fillEllipse(p, 11, 7, 10, 5, dark);
		fillEllipse(p, 11, 7, 9, 4, shade(pal::kMetal, 0.75));
		fillPolygon(p, {{19, 7}, {25, i ? 1 : 5}, {25, i ? 9 : 13}}, shade(pal::kMetal, 0.55));
		fillRect(p, 5, 5, 2, 2, dark);
		m[1].push_back(p);
	}
	return m;
}

Motions drawGull() {
	Motions m(2);
	const uint8_t white = shade(pal::kGrey, 0.95), grey = shade(pal::kGrey, 0.55);
	// Wing tips by picture: gliding level, then up and down.
	const int tips[3] = {6, 0, 12};
	for (int f = 0; f < 3; ++f) {
		Picture p = sprite(30, 16);
		drawLine(p, 15, 7, 2, tips[f], grey, 3);
		drawLine(p, 15, 7, 28, tips[f], grey, 3);
		fillEllipse(p, 15, 8, 6, 3, white);
		fillEllipse(p, 21, 7, 2, 2, white);
		fillRect(p, 23, 7, 3, 1, shade(pal::kLight, 0.6)); // the beak
		// Only the level glide goes into motion 0; the two flapping pictures form motion 1.
		m[f == 0 ? 0 : 1].push_back(p);
	}
	return m;
}

// The can and the key are also what the bag shows of them: at most the
// 32 x 40 of a bag slot, outlined dark so they read on its wood.
Motions drawOilCan() {
	// Each part is drawn dark first and then again slightly smaller in its colour, which leaves
	// the outline. The body comes after the spout and the cap and covers their lower ends.
	Picture p = sprite(30, 38);
	const uint8_t dark = shade(pal::kGrey, 0.05);
	drawLine(p, 21, 16, 29, 3, dark, 4); // the spout
	drawLine(p, 21, 16, 28, 4, shade(pal::kMetal, 0.5), 2);
	fillRect(p, 7, 2, 10, 9, dark); // the cap
	fillRect(p, 8, 3, 8, 8, shade(pal::kMetal, 0.45));
	fillRect(p, 1, 10, 22, 28, dark);
	fillRect(p, 2, 11, 20, 26, shade(pal::kMetal, 0.6));
	fillRect(p, 2, 11, 5, 26, shade(pal::kMetal, 0.85));
	fillRect(p, 4, 19, 16, 12, shade(pal::kRed, 0.6));
	fillPolygon(p, {{12, 20}, {15, 26}, {9, 26}}, shade(pal::kLight, 0.9)); // a drop of oil
	fillEllipse(p, 12, 27, 3, 2, shade(pal::kLight, 0.9));
	return Motions{{p}};
}

Motions drawKey() {
	Picture p = sprite(30, 16);
	const uint8_t dark = shade(pal::kGrey, 0.05), gold = shade(pal::kLight, 0.7);
	fillEllipse(p, 7, 8, 7, 7, dark);
	fillEllipse(p, 7, 8, 6, 6, gold);
	// Index 0 cuts the hole through the ring, so the background shows inside it.
	fillEllipse(p, 7, 8, 3, 3, 0);
	fillRect(p, 12, 6, 18, 5, dark);
	fillRect(p, 13, 7, 16, 3, gold);
	fillRect(p, 20, 10, 4, 6, dark);
	fillRect(p, 26, 10, 4, 5, dark);
	// The gold of the teeth starts at row 10, on the shaft's dark lower edge, and breaks that line
	// so that teeth and shaft read as one piece.
	fillRect(p, 21, 10, 2, 5, gold);
	fillRect(p, 27, 10, 2, 4, gold);
	fillRect(p, 3, 5, 2, 2, shade(pal::kLight, 1.0));
	return Motions{{p}};
}

Motions drawRock() {
	Picture p = sprite(40, 36);
	fillEllipse(p, 20, 18, 19, 17, shade(pal::kStone, 0.4));
	fillEllipse(p, 14, 12, 7, 5, shade(pal::kStone, 0.65));
	speckle(p, 4, 4, 32, 28, pal::kStone, 0.2, 5, 3);
	// Clears whatever was drawn in the first and last columns, leaving a free column on both
	// sides. The 40 is the sprite's width and must change with it.
	for (size_t i = 0; i < p.pixels.size(); ++i) {
		if (p.pixels[i] && (i % 40 == 0 || i % 40 == 39)) {
			p.pixels[i] = 0;
		}
	}
	return Motions{{p}};
}

Motions drawGate() {
	Motions m(2);
	for (int open = 0; open < 2; ++open) {
		Picture p = sprite(40, 160);
		fillRect(p, 0, 0, 40, 6, shade(pal::kMetal, 0.3));
		fillRect(p, 0, 154, 40, 6, shade(pal::kMetal, 0.3));
		// Bars stand 7 apart from column 2. Six of them end exactly at the right edge (37 to 39);
		// an open gate keeps the two at columns 2 and 9, leaving the rest of the way clear between
		// the rails.
		const int bars = open ? 2 : 6;
		for (int b = 0; b < bars; ++b) {
			fillRect(p, 2 + b * 7, 0, 3, 160, shade(pal::kMetal, 0.45));
		}
		if (!open) {
			fillRect(p, 16, 74, 10, 12, shade(pal::kLight, 0.3)); // the lock
		}
		m[open].push_back(p);
	}
	return m;
}

Motions drawLamp() {
	Motions m(2);
	for (int f = 0; f < 4; ++f) {
		const bool lit = f > 0;
		Picture p = sprite(80, 120);
		fillRect(p, 20, 100, 40, 20, shade(pal::kMetal, 0.3));
		fillRect(p, 30, 20, 20, 80, shade(pal::kMetal, 0.45));
		// The three lit pictures have glows of 0.70, 0.85 and 1.0; the unlit one stands alone in
		// motion 0.
		fillEllipse(p, 40, 44, 30, 34, lit ? shade(pal::kLight, 0.55 + 0.15 * f) : shade(pal::kSky, 0.1));
		fillEllipse(p, 40, 44, 14, 16, lit ? shade(pal::kLight, 1.0) : shade(pal::kSky, 0.2));
		fillRect(p, 22, 4, 36, 8, shade(pal::kMetal, 0.3));
		m[lit ? 1 : 0].push_back(p);
	}
	return m;
}

Motions drawBeam() {
	Motions m(1);
	for (int f = 0; f < 4; ++f) {
		Picture p = sprite(300, 80);
		// The four pictures tilt by -0.18, -0.06, 0.06 and 0.18 rows per column, evenly about the
		// level.
		const double a = (f - 1.5) * 0.12;
		for (int x = 0; x < 300; ++x) {
			// Here x is the distance from the lamp's end: half the beam's thickness grows from 4
			// to 28 rows and its middle drifts with the tilt.
			const int half = 4 + x / 12, c = 40 + int(a * x);
			for (int y = c - half; y <= c + half; ++y) {
				// The pixels are written directly, so the row has to be checked here; a tilted
				// beam does leave the 80 rows. Only every other pixel is set, like a chessboard,
				// so the scene shows through, and adding f swaps the set and clear pixels from one
				// picture to the next.
				if (y >= 0 && y < 80 && (x + y + f) % 2 == 0) {
					// Using 299 - x puts the narrow end at the right edge, with the beam widening
					// to the left.
					p.pixels[size_t(y) * 300 + (299 - x)] = shade(pal::kLight, 0.95 - x / 600.0);
				}
			}
		}
		m[0].push_back(p);
	}
	return m;
}

// A box of matches, two of them lying across it.
Picture drawMatches() {
	Picture p = sprite(28, 26);
	const uint8_t dark = shade(pal::kGrey, 0.05);
	fillRect(p, 0, 8, 26, 17, dark);
	fillRect(p, 1, 9, 24, 15, shade(pal::kBlue, 0.5));
	fillRect(p, 1, 20, 24, 4, shade(pal::kWood, 0.25)); // the striking strip
	fillRect(p, 6, 12, 14, 6, shade(pal::kPaper, 0.9)); // the label
	fillEllipse(p, 13, 15, 2, 2, shade(pal::kRed, 0.7));
	// The matches come last so that they lie over the box; the second is the first moved down by 6
	// rows.
	for (int m = 0; m < 2; ++m) {
		const int y = 12 + m * 6;
		drawLine(p, 3, y + 4, 23, y - 9, dark, 4);
		drawLine(p, 3, y + 4, 23, y - 9, shade(pal::kWood, 0.8), 2);
		fillEllipse(p, 24, y - 9, 3, 3, dark);
		fillEllipse(p, 24, y - 9, 2, 2, shade(pal::kRed, 0.8));
	}
	return p;
}

std::vector<Picture> drawFace(bool keeper) {
	std::vector<Picture> frames;
	for (int f = 0; f < 4; ++f) {
		frames.push_back(face(keeper, f));
	}
	return frames;
}

// Measures 20 more each way than a face picture, so a face centred in it leaves a margin of 10,
// just wider than the border of 8.
Picture drawFaceFrame() {
	Picture p = canvas(140, 160, shade(pal::kWood, 0.3));
	border(p, pal::kWood, 8);
	return p;
}

// A disc of light that grows through radii 20, 35 and 50 while it brightens, on a canvas of the
// same size as the faces.
std::vector<Picture> drawClosing() {
	std::vector<Picture> frames;
	for (int f = 0; f < 3; ++f) {
		Picture p = canvas(120, 140, shade(pal::kSky, 0.05));
		fillEllipse(p, 60, 70, 20 + f * 15, 20 + f * 15, shade(pal::kLight, 0.5 + 0.2 * f));
		frames.push_back(p);
	}
	return frames;
}

namespace {

// The bag's three actions (look, take, talk): a button of kButton pixels
// square at kActionButton[i] of the panel, inside the area the engine hits
// for a click (118 + 45 i to 159 + 45 i, rows 15 to 54) and right of and
// below the place it draws the chosen action's sprite (kActionSprite[i]),
// which covers the button with a lit one.
const int kButton = 28;
// There is no slack at the third button: columns 222 to 249 and rows 27 to 54 end exactly where
// its click area ends. Moving it right or down, or enlarging kButton, would put part of it
// outside.
const int kActionButton[3][2] = {{128, 27}, {175, 27}, {222, 27}};
const int kActionSprite[3][2] = {{121, 18}, {164, 27}, {222, 17}};
const char *const kActionLabel[3] = {"LOOK", "TAKE", "TALK"};

// The icon of an action, centred on (cx, cy): an eye, a grasping hand, a
// speech bubble, each about 22 pixels across.
void actionIcon(Picture &p, int action, int cx, int cy, bool lit) {
	const double glow = lit ? 0.15 : 0.0;
	const uint8_t dark = shade(pal::kGrey, 0.05);
	if (action == 0) {
		fillEllipse(p, cx, cy, 11, 7, dark);
		fillEllipse(p, cx, cy, 10, 6, shade(pal::kPaper, 0.85 + glow));
		fillEllipse(p, cx, cy, 5, 5, shade(pal::kBlue, 0.45 + glow));
		fillEllipse(p, cx, cy, 2, 2, dark);
		fillRect(p, cx + 1, cy - 3, 2, 2, shade(pal::kGrey, 1.0));
	} else if (action == 1) {
		const uint8_t skin = shade(pal::kSkin, 0.75 + glow), edge = shade(pal::kSkin, 0.2);
		fillRect(p, cx - 8, cy - 1, 17, 11, edge);
		fillRect(p, cx - 7, cy, 15, 9, skin);
		// The finger outlines are 5 wide but 4 apart, so neighbours share one dark column. The
		// skin runs down to cy, over the palm's dark top edge, which joins the fingers to the
		// hand.
		for (int f = 0; f < 4; ++f) {
			fillRect(p, cx - 8 + f * 4, cy - 10, 5, 11, edge);
			fillRect(p, cx - 7 + f * 4, cy - 9, 3, 10, skin);
		}
		drawLine(p, cx + 8, cy + 4, cx + 12, cy - 3, edge, 4);
		drawLine(p, cx + 8, cy + 4, cx + 11, cy - 2, skin, 2);
	} else {
		const uint8_t paper = shade(pal::kPaper, 0.9 + glow);
		fillPolygon(p, {{cx - 7, cy + 4}, {cx - 1, cy + 4}, {cx - 10, cy + 11}}, dark);
		fillEllipse(p, cx, cy - 1, 12, 8, dark);
		fillEllipse(p, cx, cy - 1, 11, 7, paper);
		// The light tail comes after the light ellipse to wipe out the outline between them; drawn
		// earlier, a dark arc would cut the tail off the bubble.
		fillPolygon(p, {{cx - 6, cy + 3}, {cx - 2, cy + 3}, {cx - 8, cy + 9}}, paper);
		for (int d = -1; d <= 1; ++d) {
			fillRect(p, cx + d * 5 - 1, cy - 2, 3, 3, dark);
		}
	}
}

// A button with its icon at (x, y) of p; lit, it glows with an amber rim.
void actionButton(Picture &p, int action, int x, int y, bool lit) {
	fillRect(p, x, y, kButton, kButton, shade(pal::kWood, lit ? 0.6 : 0.12));
	if (lit) {
		for (int i = 0; i < 3; ++i) {
			// The rim fades inwards through 1.0, 0.8 and 0.6.
			const uint8_t c = shade(pal::kLight, 1.0 - 0.2 * i);
			fillRect(p, x + i, y + i, kButton - 2 * i, 1, c);
			fillRect(p, x + i, y + kButton - 1 - i, kButton - 2 * i, 1, c);
			fillRect(p, x + i, y + i, 1, kButton - 2 * i, c);
			fillRect(p, x + kButton - 1 - i, y + i, 1, kButton - 2 * i, c);
		}
	} else {
		fillRect(p, x, y + kButton - 1, kButton, 1, shade(pal::kWood, 0.5));
		fillRect(p, x + kButton - 1, y, 1, kButton, shade(pal::kWood, 0.5));
	}
	actionIcon(p, action, x + kButton / 2, y + kButton / 2, lit);
}

// The bag panel: the three labelled action buttons, four object slots, the
// two item places and the life indicator's place.
Picture drawBagPanel() {
	Picture p = canvas(400, 70, shade(pal::kWood, 0.4));
	speckle(p, 0, 0, 400, 70, pal::kWood, 0.3, 7, 5);
	border(p, pal::kWood, 4);
	for (int i = 0; i < 3; ++i) {
		const int x = kActionButton[i][0], y = kActionButton[i][1];
		// The panel carries the unlit buttons only; the lit ones are separate sprites from
		// drawGlobalSprites that cover these.
		actionButton(p, i, x, y, false);
		drawTextCentred(p, x + kButton / 2, y - 10, kActionLabel[i], shade(pal::kPaper, 1.0),
						shade(pal::kGrey, 0.05), 1);
	}
	for (int i = 0; i < 4; ++i) {
		// The slots start right under the 4 pixel border and are 32 apart, so the last ends at
		// column 386.
		fillRect(p, 261 + 32 * i, 4, 30, 40, shade(pal::kWood, 0.2));
		fillRect(p, 262 + 32 * i, 5, 28, 38, shade(pal::kWood, 0.12));
	}
	fillRect(p, 18, 18, 90, 44, shade(pal::kWood, 0.25));
	return p;
}

// The mark under a bag slot, drawn at (269 + 32 k, 33): its rows 0 to 10
// lie over the slot's foot and stay clear, so that a tall object shows
// whole; below the slot, frame 0 (every slot, and the chosen one while an
// action is chosen) is a dim dash, frames 1 to 9 (the chosen object while
// the object row is) a bright arrow pointing up at it, pulsing.
Picture slotMarker(int frame) {
	Picture p = sprite(17, 19);
	const int cx = 8;
	if (frame == 0) {
		fillRect(p, cx - 4, 14, 9, 2, shade(pal::kWood, 0.55));
		return p;
	}
	// The brightness rises from about 0.83 in frame 1 to 1.0 in frame 5 and falls back to 0.83 in
	// frame 9, so repeating those frames shows no jump.
	const double pulse = 0.75 + 0.25 * std::sin(kPi * frame / 10.0);
	fillPolygon(p, {{cx, 10}, {cx + 9, 19}, {cx - 8, 19}}, shade(pal::kGrey, 0.05));
	fillPolygon(p, {{cx, 12}, {cx + 6, 18}, {cx - 5, 18}}, shade(pal::kLight, pulse));
	return p;
}

void drawGlobalSprites(GlobalSprites &g) {
	for (int i = 0; i < 3; ++i) {
		// The lit button sits inside its sprite by the distance between the two tables, which
		// makes it land exactly on the panel's button. For the three actions that is (7, 9), (11,
		// 0) and (0, 10), giving sprites of 35 x 37, 39 x 28 and 28 x 38. Changing either table
		// keeps them aligned as long as no sprite position lies right of or below its button.
		const int dx = kActionButton[i][0] - kActionSprite[i][0],
				  dy = kActionButton[i][1] - kActionSprite[i][1];
		g.bagActions[i] = sprite(dx + kButton, dy + kButton);
		actionButton(g.bagActions[i], i, dx, dy, true);
	}
	// The life indicator: ten cells, as many red as the damage, a glint
	// running along them.
	for (int v = 0; v <= 10; ++v) {
		for (int f = 0; f < 12; ++f) {
			Picture &p = g.lifeIndicator[v][f] = canvas(64, 12, shade(pal::kGrey, 0.1));
			for (int c = 0; c < 10; ++c) {
				// The glint visits cell f in frames 0 to 9 and is absent in frames 10 and 11, a
				// short rest before it starts again. Cells below v are red, so v = 0 is all green
				// and v = 10 all red.
				const bool hurt = c < v, glint = c == f % 10 && f < 10;
				fillRect(p, 2 + c * 6, 2, 5, 8,
						 shade(hurt ? pal::kRed : pal::kLeaf, glint ? 0.95 : (hurt ? 0.6 : 0.7)));
			}
		}
	}
	for (int f = 0; f < 10; ++f) {
		g.slotMarkers[f] = slotMarker(f);
	}
	for (int i = 0; i < 14; ++i) {
		g.itemA[i] = sprite(20, 14);
		fillEllipse(g.itemA[i], 10, 7, 9, 6, shade(pal::kPaper, 0.4 + 0.04 * i)); // a shell
	}
	for (int i = 0; i < 10; ++i) {
		// Two rows of five: i = 7 is stored at [1][2] and is red with shade 0.7.
		Picture &p = g.itemAStates[i / 5][i % 5] = sprite(8, 8);
		fillEllipse(p, 4, 4, 3, 3, shade(i < 5 ? pal::kBlue : pal::kRed, 0.5 + 0.1 * (i % 5)));
	}
	g.itemB = sprite(20, 14);
	fillEllipse(g.itemB, 10, 7, 7, 7, shade(pal::kLight, 0.8)); // a coin
	g.bagObjectFrame = canvas(40, 44, shade(pal::kWood, 0.25));
	border(g.bagObjectFrame, pal::kLight, 3);
	g.hudPanel = canvas(110, 40, shade(pal::kWood, 0.3));
	border(g.hudPanel, pal::kWood, 3);
	// The two items are not in this game: their marks stay clear unless
	// one is chosen, then a small pulsing amber dot.
	for (int f = 0; f < 10; ++f) {
		g.itemHighlights[f] = sprite(10, 10);
		if (f > 0) {
			fillEllipse(g.itemHighlights[f], 5, 5, 3, 3, shade(pal::kLight, 0.5 + 0.05 * f));
		}
	}
}

Picture drawGameOver() {
	Picture p = canvas(454, 120, shade(pal::kGrey, 0.08));
	border(p, pal::kRed, 5);
	drawTextCentred(p, 227, 22, "GAME OVER", shade(pal::kRed, 0.9), shade(pal::kGrey, 0.0), 4.5);
	drawTextCentred(p, 227, 84, "Press Return to try again", shade(pal::kPaper, 0.9), shade(pal::kGrey, 0.0),
					2);
	return p;
}

} // namespace

GlobalFiles drawGlobalPictures() {
	GlobalFiles f;
	f.panel = drawBagPanel();
	f.packedPanel = false;
	drawGlobalSprites(f.sprites);
	f.gameOver = drawGameOver();
	return f;
}

Picture drawLogoFrame(int i, int n) {
	Picture p = canvas(320, 200, shade(pal::kGrey, 0.0));
	// The words fade in over the first half of the film and then hold: with n = 20, frame 5 has t
	// = 0.5 and frames from 10 on have 1.0.
	const double t = std::min(1.0, 2.0 * i / n);
	drawTextCentred(p, 160, 60, "kv", shade(pal::kLight, t), shade(pal::kGrey, 0.0), 8);
	drawTextCentred(p, 160, 150, "presents", shade(pal::kPaper, t * 0.8), shade(pal::kGrey, 0.0), 1.5);
	return p;
}

Picture drawIntroFrame(int i, int n) {
	Picture p = canvas(320, 200);
	sky(p, 110, 0.7 - 0.4 * i / n);
	for (int c = 0; c < 3; ++c) {
		// The clouds drift 3 columns a frame and wrap round within -100 to 319: the third one at
		// frame 60 is at 440 % 420 - 100 = -80. The height depends on c alone.
		cloud(p, (c * 130 + i * 3) % 420 - 100, 20 + c * 22, 110, 0.15);
	}
	gradient(p, 0, 110, 320, 90, pal::kSea, 0.3, 0.7);
	for (int y = 114; y < 200; y += 6) {
		const int shift = int(std::sin((y + i) * 0.4) * 6);
		// The sway can be as low as -6, but y * 29 is at least 3306, so the remainder never turns
		// negative.
		fillRect(p, (y * 29 + shift + i * 2) % 320, y, 20, 1, shade(pal::kSea, 1.0));
	}
	lighthouse(p, 260, 112, 60, 0.3, false);
	drawTextCentred(p, 150, 150, i < n / 2 ? "A storm is coming..." : "Light the lamp, Tessa!",
					shade(pal::kPaper, 1.0), shade(pal::kGrey, 0.0), 1.5);
	return p;
}

// A ship under sail, its hull w long with the bow to the right.
void ship(Picture &p, int x, int y, int w) {
	const uint8_t dark = shade(pal::kGrey, 0.05);
	fillPolygon(p, {{x, y}, {x + w, y}, {x + w * 4 / 5, y + w / 5}, {x + w / 6, y + w / 5}}, dark);
	fillRect(p, x + w / 2, y - w * 3 / 4, 2, w * 3 / 4, dark);
	fillPolygon(p, {{x + w / 2 + 2, y - w * 3 / 4}, {x + w / 2 + 2, y - 2}, {x + w - 2, y - 2}},
				shade(pal::kPaper, 0.85));
	fillPolygon(p, {{x + w / 2 - 1, y - w * 2 / 3}, {x + w / 2 - 1, y - 2}, {x + 4, y - 2}},
				shade(pal::kPaper, 0.7));
}

Picture drawFinalFrame(int i, int n) {
	Picture p = canvas(320, 200);
	sky(p, 120, 0.2);
	gradient(p, 0, 120, 320, 80, pal::kSea, 0.1, 0.4);
	// The beam: one solid wedge from the lamp, so that no stripes of sky
	// run along it for the encoder to smear into bands.
	const double a = kPi * (0.9 + 0.5 * i / n);
	// The angle moves from 0.9 pi towards 1.4 pi, so the far end swings from (-45, 72), beyond the
	// left edge, up towards (148, 22). The lighthouse is drawn afterwards and covers the narrow
	// end.
	const int ex = 240 + int(std::cos(a) * 300), ey = 60 + int(std::sin(a) * 40);
	fillPolygon(p, {{240, 58}, {ex, ey - 22}, {ex, ey + 22}, {240, 62}}, shade(pal::kLight, 0.7));
	fillPolygon(p, {{240, 59}, {ex, ey - 8}, {ex, ey + 8}, {240, 61}}, shade(pal::kLight, 0.9));
	lighthouse(p, 240, 124, 90, 0.4, true);
	// Three ships sail in towards the harbour under the light.
	for (int k = 0; k < 3; ++k) {
		// Each ship moves up to 120 columns over the film, the first from -60 towards 60. The
		// product is taken before the whole-number division, since i / n alone would be 0 in every
		// frame before n, and n must not be 0. Later ships are lower, larger and painted over
		// earlier ones, so they look nearer.
		const int x = -60 + k * 55 + 120 * i / n, y = 136 + k * 12;
		ship(p, x, y, 30 + k * 6);
	}
	drawTextCentred(p, 150, 182, "The ships come home.", shade(pal::kPaper, 1.0), shade(pal::kGrey, 0.0),
					1.5);
	return p;
}
