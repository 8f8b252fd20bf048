/*
 * Draws and encodes the global files: the panel, the sprites and the game over picture.
 * drawGlobalFiles makes the pictures, makeGlobalFiles encodes them under their game names, and
 * addGlobalFiles stores the result in a data directory. The demo flag changes both the drawing and
 * the set of sprites and files, so the same value belongs in both calls.
 */
#include "global_files.h"

#include "packed.h"
#include "wgp.h"

namespace {

void add(ByteWriter &w, const Picture &p) {
	w.bytes(makeRawSprite(p));
}

// The word stays outside the packed stream, so the packed data starts at byte 2.
Bytes withUnusedWord(const Bytes &stream) {
	ByteWriter w;
	w.u16(0).bytes(stream);
	return w.take();
}

// A picture of index 0 (transparent as a sprite).
Picture blank(int w, int h) {
	Picture p;
	p.width = w;
	p.height = h;
	p.pixels.assign(size_t(w) * h, 0);
	return p;
}

// Cuts off what lies beyond the right and bottom edges. x and y must not be negative, as they go
// straight into the pixel index.
void fill(Picture &p, int x, int y, int w, int h, uint8_t c) {
	for (int yy = y; yy < y + h && yy < p.height; ++yy) {
		for (int xx = x; xx < x + w && xx < p.width; ++xx) {
			p.pixels[size_t(yy) * p.width + xx] = c;
		}
	}
}

void outline(Picture &p, int x, int y, int w, int h, uint8_t c) {
	fill(p, x, y, w, 1, c);
	fill(p, x, y + h - 1, w, 1, c);
	fill(p, x, y, 1, h, c);
	fill(p, x + w - 1, y, 1, h, c);
}

Picture filled(int w, int h, uint8_t c, uint8_t border) {
	Picture p = blank(w, h);
	fill(p, 0, 0, w, h, c);
	outline(p, 0, 0, w, h, border);
	return p;
}

// Three buttons and four slots where the bag's hit boxes lie, item and life
// areas, on a shaded ground.
Picture drawPanel(bool demo) {
	// The demo's buttons and slots sit 22 pixels further left. In the full panel the buttons start
	// at 118, 163 and 208, and the four slots run from 261 to 388, inside the width of 420.
	const int buttonX = demo ? 96 : 118, slotX = demo ? 239 : 261;
	Picture p = blank(420, 72);
	for (int y = 0; y < p.height; ++y) {
		for (int x = 0; x < p.width; ++x) {
			p.pixels[size_t(y) * p.width + x] = uint8_t(60 + x / 10 + (y & 1));
		}
	}
	outline(p, 0, 0, p.width, p.height, 50);
	for (int i = 0; i < 3; ++i) {
		fill(p, buttonX + 45 * i, 15, 42, 40, uint8_t(110 + i));
		outline(p, buttonX + 45 * i, 15, 42, 40, 120);
	}
	for (int i = 0; i < 4; ++i) {
		outline(p, slotX + 32 * i, 4, 32, 40, 130);
	}
	outline(p, 20, 19, 60, 34, 131);
	return p;
}

void drawSprites(GlobalSprites &s) {
	static const int kActionSizes[3][2] = {{36, 30}, {36, 21}, {24, 31}};
	for (int i = 0; i < 3; ++i) {
		s.bagActions[i] = filled(kActionSizes[i][0], kActionSizes[i][1], uint8_t(200 + i), 203);
	}
	// A bar as long as the value, a tick at the frame's column, the rest transparent.
	for (int v = 0; v < 11; ++v) {
		for (int f = 0; f < 12; ++f) {
			Picture &p = s.lifeIndicator[v][f] = blank(40, 14);
			outline(p, 0, 0, 40, 14, 210);
			// The bar for 10 is 33 wide and ends at column 33, and the last tick is at column 35,
			// so both stay inside the border. The tick is drawn second and shows on top of the
			// bar.
			fill(p, 1, 4, 3 + 3 * v, 6, 211);
			fill(p, 2 + 3 * f, 1, 1, 12, 212);
		}
	}
	for (int f = 0; f < 10; ++f) {
		Picture &p = s.slotMarkers[f] = filled(16, 6, 220, 220);
		fill(p, 3 + f, 1, 2, 4, 221);
	}
	for (int n = 0; n < 14; ++n) {
		Picture &p = s.itemA[n] = blank(24, 12);
		outline(p, 0, 0, 24, 12, 225);
		// n dots in rows of seven: for 13, the last one (k = 12) is in column 5 of the second row,
		// at x 17, y 6.
		for (int k = 0; k < n; ++k) {
			fill(p, 2 + (k % 7) * 3, 2 + (k / 7) * 4, 2, 2, 226);
		}
	}
	for (int r = 0; r < 2; ++r) {
		for (int st = 0; st < 5; ++st) {
			Picture &p = s.itemAStates[r][st] = filled(8, 8, uint8_t(230 + r), uint8_t(230 + r));
			// State st has st + 1 pixels on the diagonal, so state 0 differs from a plain square
			// as well.
			for (int k = 0; k <= st; ++k) {
				fill(p, k + 1, k + 1, 1, 1, 232);
			}
		}
	}
	s.itemB = filled(24, 14, 235, 235);
	fill(s.itemB, 11, 1, 2, 12, 236);
	fill(s.itemB, 1, 6, 22, 2, 236);
	s.bagObjectFrame = blank(40, 48);
	outline(s.bagObjectFrame, 0, 0, 40, 48, 240);
	outline(s.bagObjectFrame, 1, 1, 38, 46, 241);
	s.hudPanel = filled(70, 36, 242, 243);
	for (int f = 0; f < 10; ++f) {
		Picture &p = s.itemHighlights[f] = blank(12, 10);
		outline(p, 0, 0, 12, 10, 245);
		fill(p, 1 + f, 4, 1, 2, 246);
	}
}

// Stripes with holes that let the scene through.
Picture drawGameOver() {
	Picture p = filled(454, 100, 250, 252);
	for (int y = 1; y < p.height - 1; ++y) {
		for (int x = 1; x < p.width - 1; ++x) {
			uint8_t &c = p.pixels[size_t(y) * p.width + x];
			if ((x / 8) % 2 == 0) {
				c = 251;
			}
			// Comes after the stripe colour, because the holes lie in the recoloured stripes: x =
			// 5 and 21 both fall where x / 8 is even.
			if (x % 16 == 5 && y % 10 == 5) {
				c = 0;
			}
		}
	}
	return p;
}

} // namespace

// Writes the sprites back to back, with no count or table between them, so their order is the only
// thing that tells them apart. The demo form leaves out itemB and itemHighlights, which moves what
// follows itemB forward.
Bytes makeGlobalSprites(const GlobalSprites &s, bool demo) {
	ByteWriter w;
	for (const Picture &p : s.bagActions) {
		add(w, p);
	}
	for (const auto &frames : s.lifeIndicator) {
		for (const Picture &p : frames) {
			add(w, p);
		}
	}
	for (const Picture &p : s.slotMarkers) {
		add(w, p);
	}
	for (const Picture &p : s.itemA) {
		add(w, p);
	}
	for (const auto &row : s.itemAStates) {
		for (const Picture &p : row) {
			add(w, p);
		}
	}
	if (!demo) {
		add(w, s.itemB);
	}
	add(w, s.bagObjectFrame);
	add(w, s.hudPanel);
	if (!demo) {
		for (const Picture &p : s.itemHighlights) {
			add(w, p);
		}
	}
	return w.take();
}

Bytes makeGlobalSprFile(const GlobalSprites &sprites, bool demo) {
	return withUnusedWord(packData(makeGlobalSprites(sprites, demo)));
}

Bytes makeOverlayFile(const Picture &gameOver) {
	return withUnusedWord(packData(makeRawSprite(gameOver)));
}

std::vector<std::pair<std::string, Bytes>> makeGlobalFiles(const GlobalFiles &files, bool demo) {
	std::vector<std::pair<std::string, Bytes>> out;
	out.emplace_back("..\\kavelto.wgp",
					 files.packedPanel ? makeWgpPacked(files.panel) : makeWgpBitmap(files.panel));
	out.emplace_back("..\\kavelto.spr", makeGlobalSprFile(files.sprites, demo));
	// The demo set has no overlay file; files.gameOver is then ignored.
	if (!demo) {
		out.emplace_back("..\\kavelto.ovr", makeOverlayFile(files.gameOver));
	}
	return out;
}

void addGlobalFiles(DataDir &dir, const GlobalFiles &files, bool demo) {
	for (const auto &f : makeGlobalFiles(files, demo)) {
		// The names begin with "..\", so the files land at the top of the data directory, not in
		// SCN/.
		dir.add(f.first, f.second);
	}
}

// Sprites and game over picture are drawn for the demo as well; makeGlobalSprites and
// makeGlobalFiles drop what it doesn't use.
GlobalFiles drawGlobalFiles(bool demo) {
	GlobalFiles f;
	f.panel = drawPanel(demo);
	drawSprites(f.sprites);
	f.gameOver = drawGameOver();
	return f;
}
