// An indexed screen shows what a screen converted at drawing time shows:
// the same random drawing (opaque and transparent copies at even and odd
// places, partly off the screen, fills, darkening, palette changes between
// drawing and presenting) on an indexed Offscreen and on a plain one gives
// the same pixels and the same halved surface after every present. The
// tiles an indexed present reports as changed cover every surface pixel it
// changed, and a present that changes nothing reports none. An indexed
// screen of a larger window (scale 3, which samples unevenly) gets the same
// drawing: every pixel (x, y) of its surface shows screen pixel (2x / 3,
// 2y / 3), and its tiles too cover every change.

#include "platform/offscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

const int kW = 640, kH = 480;

// A screen presented into a surface scale times 320 x 240.
struct ScaledScreen {
	Offscreen screen;
	const int scale;
	std::vector<uint32_t> surface;

	ScaledScreen(int scale, bool indexed) : scale(scale), surface(size_t(320 * scale) * 240 * scale, 0) {
		EXPECT_TRUE(screen.allocate(kW, kH, indexed));
		EXPECT_TRUE(screen.setScale(scale));
	}
	// Presents; false, with a message, when a surface pixel does not show
	// the screen pixel it stands for, or a changed one's tile was not
	// reported.
	bool present(std::string *why) {
		const std::vector<uint32_t> before = surface;
		const int w = 320 * scale, h = 240 * scale;
		screen.clearChangedTiles();
		screen.scaleInto((uint8_t *)surface.data(), w * 4);
		// Rows that show the same screen row are the same: each expected row
		// is made once, and rows are compared whole before pixel by pixel.
		std::vector<uint32_t> expected(w);
		for (int y = 0; y < h; ++y) {
			if (y == 0 || 2 * y / scale != 2 * (y - 1) / scale) {
				for (int x = 0; x < w; ++x) {
					expected[x] = screen.pixel(2 * x / scale, 2 * y / scale);
				}
			}
			const uint32_t *row = surface.data() + size_t(y) * w, *old = before.data() + size_t(y) * w;
			const std::string at = "scale " + std::to_string(scale) + ", surface row " + std::to_string(y);
			if (memcmp(row, expected.data(), size_t(w) * 4) != 0) {
				*why = at + " does not show the screen";
				return false;
			}
			const int tileW = Offscreen::kTileW * scale;
			for (int tx = 0; tx < w / tileW; ++tx) {
				if (memcmp(row + tx * tileW, old + tx * tileW, size_t(tileW) * 4) != 0 &&
					!screen.tileChanged(tx, y / (Offscreen::kTileH * scale))) {
					*why = at + " changed in tile column " + std::to_string(tx) + ", its tile not";
					return false;
				}
			}
		}
		return true;
	}
	int changedTiles() const {
		int n = 0;
		for (int ty = 0; ty < screen.tilesH(); ++ty) {
			for (int tx = 0; tx < screen.tilesW(); ++tx) {
				n += screen.tileChanged(tx, ty);
			}
		}
		return n;
	}
};

struct Screens {
	Offscreen plain, indexed;
	std::vector<uint32_t> plainSurface, indexedSurface;
	ScaledScreen scaled{3, true};

	Screens() : plainSurface((kW / 2) * (kH / 2), 0), indexedSurface(plainSurface) {
		EXPECT_TRUE(plain.allocate(kW, kH));
		EXPECT_TRUE(indexed.allocate(kW, kH, true));
		for (Offscreen *o : all()) {
			o->setChannelMasks(0xFF0000, 0x00FF00, 0x0000FF);
			o->resetDirty();
		}
	}
	std::vector<Offscreen *> all() { return {&plain, &indexed, &scaled.screen}; }
	void setPalette(int seed) {
		for (Offscreen *o : all()) {
			for (int i = 0; i < 256; ++i) {
				o->_palette[i] = uint32_t(i * 0x010305 + seed * 0x2B1D07) & 0xFFFFFF;
			}
			o->_fullRefresh = true;
		}
	}
	void copyRect(int x, int y, int w, int h, const std::vector<uint8_t> &buf, bool transparent) {
		for (Offscreen *o : all()) {
			o->copyRect(x, y, w, h, buf.data(), w, transparent);
		}
	}
	void fillRect(int x, int y, int w, int h, uint8_t color) {
		for (Offscreen *o : all()) {
			o->fillRect(x, y, w, h, color);
		}
	}
	void darkenRect(int x, int y, int w, int h) {
		for (Offscreen *o : all()) {
			o->darkenRect(x, y, w, h);
		}
	}
	// Presents both; false, with a message, when they differ or a changed
	// pixel's tile was not reported.
	bool present(std::string *why) {
		const std::vector<uint32_t> before = indexedSurface;
		indexed.clearChangedTiles();
		plain.halveInto((uint8_t *)plainSurface.data(), (kW / 2) * 4);
		indexed.halveInto((uint8_t *)indexedSurface.data(), (kW / 2) * 4);
		for (int y = 0; y < kH / 2; ++y) {
			for (int x = 0; x < kW / 2; ++x) {
				const int i = y * (kW / 2) + x;
				if (plainSurface[i] != indexedSurface[i]) {
					*why = "surface pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
					return false;
				}
				if (before[i] != indexedSurface[i] &&
					!indexed.tileChanged(x / Offscreen::kTileW, y / Offscreen::kTileH)) {
					*why = "surface pixel " + std::to_string(x) + "," + std::to_string(y) +
						   " changed, its tile not";
					return false;
				}
			}
		}
		return scaled.present(why);
	}
	bool samePixels(std::string *why) const {
		for (int y = 0; y < kH; ++y) {
			for (int x = 0; x < kW; ++x) {
				if (plain.pixel(x, y) != indexed.pixel(x, y) ||
					plain.pixel(x, y) != scaled.screen.pixel(x, y)) {
					*why = "screen pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
					return false;
				}
			}
		}
		return true;
	}
};

std::vector<uint8_t> randomPicture(std::mt19937 &rnd, int w, int h) {
	std::vector<uint8_t> p(size_t(w) * h);
	const int zeros = int(rnd() % 4); // 0 is transparent: now and then many of them
	for (uint8_t &v : p) {
		v = rnd() % 4 < unsigned(zeros) ? 0 : uint8_t(rnd());
	}
	return p;
}

TEST(OffscreenIndexed, ShowsWhatAScreenConvertedWhenDrawnShows) {
	std::mt19937 rnd(7);
	Screens s;
	s.setPalette(1);
	const std::vector<uint8_t> full = randomPicture(rnd, kW, kH);
	std::string why;
	for (int step = 0; step < 300; ++step) {
		const int op = int(rnd() % 12);
		const int w = 1 + int(rnd() % 200), h = 1 + int(rnd() % 150);
		const int x = int(rnd() % (kW + 40)) - 20, y = int(rnd() % (kH + 40)) - 20;
		switch (op) {
		case 0: s.copyRect(0, 0, kW, kH, full, false); break;
		case 1: s.fillRect(0, 0, kW, kH, uint8_t(rnd())); break;
		case 2:
		case 3: s.copyRect(x, y, w, h, randomPicture(rnd, w, h), false); break;
		case 4:
		case 5: s.copyRect(x, y, w, h, randomPicture(rnd, w, h), true); break;
		case 6: s.fillRect(x, y, w, h, uint8_t(rnd())); break;
		case 7:
			if (rnd() % 4 == 0) {
				s.darkenRect(x, y, w, h);
			}
			break;
		case 8:
			if (rnd() % 3 == 0) {
				s.setPalette(int(rnd() % 100));
			}
			break;
		default: ASSERT_TRUE(s.present(&why)) << "step " << step << ": " << why; break;
		}
		if (step % 10 == 0) {
			ASSERT_TRUE(s.samePixels(&why)) << "step " << step << ": " << why;
		}
	}
	ASSERT_TRUE(s.present(&why)) << why;
	ASSERT_TRUE(s.samePixels(&why)) << why;
}

// The screen as drawn keeps its colours when the palette changes before it
// is presented; the game draws again after a change, and the new colours
// show then.
TEST(OffscreenIndexed, APaletteChangeDoesNotRecolourWhatWasDrawn) {
	Screens s;
	s.setPalette(1);
	const std::vector<uint8_t> picture(kW * kH, 5);
	s.copyRect(0, 0, kW, kH, picture, false);
	const uint32_t drawn = s.indexed.pixel(10, 10);
	s.setPalette(2);
	EXPECT_EQ(s.indexed.pixel(10, 10), drawn);
	std::string why;
	ASSERT_TRUE(s.present(&why)) << why;
	EXPECT_EQ(s.indexedSurface[0], drawn);
	s.fillRect(0, 0, 8, 8, 5); // drawn in the new palette; the rest keeps the old colours
	EXPECT_EQ(s.indexed.pixel(0, 0), s.indexed._palette[5]);
	EXPECT_EQ(s.indexed.pixel(10, 10), drawn);
	ASSERT_TRUE(s.samePixels(&why)) << why;
}

// The busy scene's case: a whole picture every frame, of which a small
// part changes; only the tiles of that part are reported.
TEST(OffscreenIndexed, OnlyTheTilesThatChangedAreReported) {
	Screens s;
	s.setPalette(1);
	std::mt19937 rnd(3);
	std::vector<uint8_t> picture = randomPicture(rnd, kW, kH);
	std::string why;
	s.copyRect(0, 0, kW, kH, picture, false);
	ASSERT_TRUE(s.present(&why)) << why;
	s.copyRect(0, 0, kW, kH, picture, false);
	ASSERT_TRUE(s.present(&why)) << why;
	for (int ty = 0; ty < s.indexed.tilesH(); ++ty) {
		for (int tx = 0; tx < s.indexed.tilesW(); ++tx) {
			ASSERT_FALSE(s.indexed.tileChanged(tx, ty)) << tx << "," << ty << ": the same picture again";
		}
	}
	// A small object moved: stored rows are bottom up, so screen row 100
	// is stored row 379.
	for (int row = 100; row < 110; ++row) {
		for (int col = 194; col < 222; ++col) {
			picture[size_t(kH - 1 - row) * kW + col] ^= 0x55;
		}
	}
	s.copyRect(0, 0, kW, kH, picture, false);
	ASSERT_TRUE(s.present(&why)) << why;
	int changed = 0;
	for (int ty = 0; ty < s.indexed.tilesH(); ++ty) {
		for (int tx = 0; tx < s.indexed.tilesW(); ++tx) {
			changed += s.indexed.tileChanged(tx, ty);
		}
	}
	// Surface columns 97 .. 110 and rows 50 .. 54: one tile.
	EXPECT_EQ(changed, 1);
	EXPECT_TRUE(s.indexed.tileChanged(100 / Offscreen::kTileW, 50 / Offscreen::kTileH));
	EXPECT_EQ(s.scaled.changedTiles(), 1);
	EXPECT_TRUE(s.scaled.screen.tileChanged(100 / Offscreen::kTileW, 50 / Offscreen::kTileH));
}

} // namespace
