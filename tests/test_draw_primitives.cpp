// The bitmap primitives of the scene drawing: sprites clipped at every edge
// (mirrored too), rectangle copies with their colour filter and limits, the
// depth sort, and foreground boxes restored between the right objects.

#include "game/game.h"
#include "game_fixture.h"
#include "game_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A bitmap owning its pixels, rows bottom first.
struct TestBitmap {
	// bm.bits points into this vector, so the vector must not be resized, and a copied TestBitmap
	// would still draw into the original's pixels.
	std::vector<uint8_t> pixels;
	SceneBitmap bm = {};
	TestBitmap(int w, int h, uint8_t fill) {
		// SceneBitmap holds the last valid column and row rather than the counts, so limit tests
		// against bm.w and bm.h are inclusive.
		bm.w = uint16_t(w - 1);
		bm.h = uint16_t(h - 1);
		// Rows are padded to a multiple of four bytes: a width of 19 gives a pitch of 20, with one
		// padding byte that belongs to no column.
		bm.pitch = uint16_t((w + 3) & ~3);
		pixels.assign(size_t(bm.pitch) * h, fill);
		bm.bits = pixels.data();
	}
	uint8_t at(int x, int row) const { return pixels[row * bm.pitch + x]; }
};

// A raw sprite whose pixel at column c, row r is value(c, r).
template <typename F> std::vector<uint8_t> rawSprite(int w, int h, F value) {
	// The header is width - 1 and height - 1 as little-endian 16-bit values, so a 7x5 sprite
	// starts with 6, 0, 4, 0 and its pixels follow from byte 4.
	std::vector<uint8_t> s = {uint8_t((w - 1) & 0xFF), uint8_t((w - 1) >> 8), uint8_t((h - 1) & 0xFF),
							  uint8_t((h - 1) >> 8)};
	for (int r = 0; r < h; ++r) {
		for (int c = 0; c < w; ++c) {
			s.push_back(value(c, r));
		}
	}
	return s;
}

class DrawTest : public testing::Test, protected GameRig {
protected:
	void SetUp() override {
		useEmptyStartScene();
		start().resetGameState();
	}
};

// Slow and obvious: every sprite pixel, tested one by one against the bitmap.
void referenceDrawSprite(int x, int y, const std::vector<uint8_t> &s, TestBitmap &dst, bool mirrored) {
	const int w = (s[0] | s[1] << 8) + 1, h = (s[2] | s[3] << 8) + 1;
	for (int r = 0; r < h; ++r) {
		for (int c = 0; c < w; ++c) {
			const uint8_t p = s[4 + r * w + c];
			// Mirroring flips the columns inside the same x .. x + w - 1 span: column 0 lands on x
			// + w - 1 and the last column on x.
			const int col = mirrored ? x + w - 1 - c : x + c, row = y + r;
			// Colour 0 is transparent and leaves the bitmap as it was.
			if (p != 0 && col >= 0 && col <= dst.bm.w && row >= 0 && row <= dst.bm.h) {
				dst.pixels[row * dst.bm.pitch + col] = p;
			}
		}
	}
}

TEST_F(DrawTest, SpritesClipAtEveryEdge) {
	// Column 3 is transparent. The other pixels all differ and reach at most 47, so they can't be
	// mistaken for the fill of 200 or for a neighbour when a clip is off by one.
	const auto sprite = rawSprite(7, 5, [](int c, int r) { return uint8_t(c == 3 ? 0 : 1 + c + 10 * r); });
	// The bitmap is 19x10. {-6, -4} and {18, 9} leave a single column and row visible, while {-7,
	// 0}, {19, 0}, {4, 10} and {4, -5} lie just outside one edge each.
	const int positions[][2] = {{-5, 2}, {0, 0},  {16, 1}, {18, 9}, {-6, -4},  {3, -4},   {10, 9},
								{-7, 0}, {19, 0}, {4, 10}, {4, -5}, {-100, 3}, {5, 30000}};
	for (bool mirrored : {false, true}) {
		for (const auto &p : positions) {
			TestBitmap got(19, 10, 200), want(19, 10, 200);
			if (mirrored) {
				g->drawSpriteMirrored(p[0], p[1], sprite.data(), &got.bm);
			} else {
				g->drawSprite(p[0], p[1], sprite.data(), &got.bm);
			}
			referenceDrawSprite(p[0], p[1], sprite, want, mirrored);
			// Whole buffers are compared, so a write into the padding byte at the end of a row
			// fails as well.
			EXPECT_EQ(got.pixels, want.pixels) << p[0] << "," << p[1] << (mirrored ? " mirrored" : "");
		}
	}
}

TEST_F(DrawTest, SpriteAtMinusFiveShowsItsSixthColumnFirst) {
	const auto sprite = rawSprite(10, 1, [](int c, int) { return uint8_t(c + 1); });
	TestBitmap bm(20, 1, 0);
	g->drawSprite(-5, 0, sprite.data(), &bm.bm);
	EXPECT_EQ(bm.at(0, 0), 6);
	EXPECT_EQ(bm.at(4, 0), 10);
	TestBitmap mirrored(20, 1, 0);
	g->drawSpriteMirrored(-5, 0, sprite.data(), &mirrored.bm);
	// Mirrored at x = -5, bitmap column 0 shows sprite column -5 + 9 - 0 = 4, whose value is 5.
	EXPECT_EQ(mirrored.at(0, 0), 10 - 5); // column w - 6
	EXPECT_EQ(mirrored.at(4, 0), 1);
}

TEST_F(DrawTest, RectangleCopiesAndTheirColourFilter) {
	TestBitmap src(8, 6, 0), dst(8, 6, 255);
	for (int i = 0; i < int(src.pixels.size()); ++i) {
		// The pitch is 8, so i % 8 is the column and each row holds 98 to 105, none of them equal
		// to the fill of 255.
		src.pixels[i] = uint8_t(98 + i % 8);
	}
	g->copyBitmapRect(1, 1, 3, 2, &src.bm, &dst.bm);
	EXPECT_EQ(dst.at(1, 1), src.at(1, 1));
	EXPECT_EQ(dst.at(3, 2), src.at(3, 2));
	EXPECT_EQ(dst.at(4, 1), 255);
	EXPECT_EQ(dst.at(1, 3), 255);

	TestBitmap filtered(8, 6, 255);
	// The upper colour bound is exclusive: 100, 101 and 102 are left out, 103 is copied.
	g->copyBitmapRectExcludingColors(0, 0, 8, 5, &src.bm, &filtered.bm, 100, 103);
	for (int x = 0; x < 8; ++x) {
		const uint8_t v = src.at(x, 0);
		EXPECT_EQ(filtered.at(x, 0), (v >= 100 && v < 103) ? 255 : v) << int(v);
	}
}

TEST_F(DrawTest, RectangleCopyLimits) {
	TestBitmap src(8, 6, 7);
	const struct {
		int x, y, w, h;
		int copied;
	} cases[] = {
		{0, 0, 8, 6, 8 * 6}, // rows 0..5 of 6: maxY is 5, the rectangle starts below it
		{0, 5, 8, 1, 0},     // starting on the top stored row: nothing
		{-2, 0, 4, 1, 2},    {6, 0, 5, 1, 2},  {8, 0, 1, 1, 0},  {0, -1, 1, 2, 1},
		{0, 0, 0, 3, 0},     {0, 0, 3, -1, 0}, {-3, 0, 3, 1, 0},
	};
	// The source is all 7 and the target all 0, so counting the 7s gives the copied area after
	// clipping. {-2, 0, 4, 1} loses columns -2 and -1 and keeps two pixels.
	for (const auto &c : cases) {
		TestBitmap dst(8, 6, 0);
		g->copyBitmapRect(c.x, c.y, c.w, c.h, &src.bm, &dst.bm);
		int copied = 0;
		for (int row = 0; row < 6; ++row) {
			for (int x = 0; x < 8; ++x) {
				copied += dst.at(x, row) == 7;
			}
		}
		EXPECT_EQ(copied, c.copied) << c.x << "," << c.y << " " << c.w << "x" << c.h;
	}
	// The smaller of the two bitmaps sets the limits.
	TestBitmap small(4, 3, 0);
	g->copyBitmapRect(0, 0, 8, 6, &src.bm, &small.bm);
	EXPECT_EQ(small.at(3, 2), 7);
}

// Larger z sorts first, and the order among equal z is pinned too, since it decides which object
// is drawn over the other. For {1, 2, 2, 1}, a pass with gap 2 swaps objects 0 and 2, giving 2, 1,
// 0, 3, and the pass with gap 1 changes nothing. A stable sort would give 1, 2, 0, 3.
TEST_F(DrawTest, DepthSortIsTheShellSort) {
	const struct {
		std::vector<int> z;
		std::vector<int> order;
	} cases[] = {
		{{10, 30, 20}, {1, 2, 0}},
		{{5, 5}, {0, 1}},
		{{1, 2, 2, 1}, {2, 1, 0, 3}},
		{{3, 3, 3, 9, 3}, {3, 0, 2, 1, 4}},
	};
	for (const auto &c : cases) {
		g->_sceneObjectsCount = int(c.z.size());
		for (size_t i = 0; i < c.z.size(); ++i) {
			g->_sceneObjectsTable[i].z = int16_t(c.z[i]);
		}
		g->sortObjectsByDepth();
		std::vector<int> order;
		for (size_t i = 0; i < c.z.size(); ++i) {
			// The sorted table holds pointers into _sceneObjectsTable, so the difference is the
			// object's original index.
			order.push_back(int(g->_sortedSceneObjectsTable[i] - g->_sceneObjectsTable));
		}
		EXPECT_EQ(order, c.order);
	}
}

class BoxRedrawTest : public DrawTest {
protected:
	TestBitmap background{640, 480, 0}, working{640, 480, 0};
	void SetUp() override {
		DrawTest::SetUp();
		for (size_t i = 0; i < background.pixels.size(); ++i) {
			// Values run from 100 to 106 and are never 0, so any nonzero pixel in the cleared
			// working bitmap must have come from the background.
			background.pixels[i] = uint8_t(100 + i % 7);
		}
		// Only the descriptors are copied. Their bits still point at the fixture's vectors, so the
		// tests can read what the game draws.
		g->_bitmapBuffer3 = background.bm;
		g->_bitmapBuffer1 = working.bm;
		g->_sceneObjectsCount = 3;
		const int z[] = {30, 20, 10};
		for (int i = 0; i < 3; ++i) {
			g->_sceneObjectsTable[i].z = int16_t(z[i]);
			// The sorted table is filled by hand, already farthest first, so these tests don't
			// depend on sortObjectsByDepth.
			g->_sortedSceneObjectsTable[i] = &g->_sceneObjectsTable[i];
		}
	}
	// Appends a box to the group, always over the same area. The reference is to the game's own
	// table entry, so a test can still change it before the redraw.
	Box &addBox(int group, int16_t z, uint8_t state = kBoxRedraw) {
		Box &b = g->_boxesTable[group][g->_boxesCountTable[group]++];
		b = Box();
		b.x1 = 10;
		b.x2 = 19;
		b.y1 = 100;
		b.y2 = 109;
		b.z = z;
		b.state = state;
		return b;
	}
	// Whether a call restored the box area: the working bitmap is cleared first.
	bool restores(int prevNum, int nextNum) {
		std::fill(working.pixels.begin(), working.pixels.end(), 0);
		// Both numbers index the sorted table; passing the last index twice stands for the end of
		// the list.
		g->redrawObjectBoxes(prevNum, nextNum);
		return working.at(15, 480 - 105) != 0;
	}
};

TEST_F(BoxRedrawTest, BoxIsRestoredRightAfterTheLastFartherObject) {
	addBox(0, 15);
	EXPECT_FALSE(restores(0, 1)); // between z 30 and 20
	EXPECT_TRUE(restores(1, 2));  // between z 20 and 10
	EXPECT_FALSE(restores(2, 2)); // after z 10: it is nearer than the box
}

TEST_F(BoxRedrawTest, BoxNearerThanEveryObjectIsRestoredAtTheEnd) {
	addBox(3, 5);
	EXPECT_FALSE(restores(0, 1));
	EXPECT_FALSE(restores(1, 2));
	EXPECT_TRUE(restores(2, 2));
}

TEST_F(BoxRedrawTest, OnlyRedrawBoxesOfTheSceneGroups) {
	// Depth 15 fits between objects 1 and 2 for both boxes, so only the state holds back the first
	// and only the group the second.
	addBox(0, 15, kBoxEnabled);
	addBox(12, 15);
	EXPECT_FALSE(restores(1, 2));
}

TEST_F(BoxRedrawTest, AreaCoversTheRowAboveAndTheColumns) {
	addBox(0, 15);
	std::fill(working.pixels.begin(), working.pixels.end(), 0);
	g->redrawObjectBoxes(1, 2);
	// Screen row r is stored row 479 - r: rows y1 - 1 .. y2 - 1 are restored.
	for (int screenRow = 95; screenRow < 115; ++screenRow) {
		const int row = 479 - screenRow;
		const bool inside = screenRow >= 99 && screenRow <= 108;
		EXPECT_EQ(working.at(10, row) != 0, inside) << screenRow;
		EXPECT_EQ(working.at(19, row) != 0, inside) << screenRow;
		EXPECT_EQ(working.at(9, row), 0) << screenRow;
		EXPECT_EQ(working.at(20, row), 0) << screenRow;
		if (inside) {
			EXPECT_EQ(working.at(12, row), background.at(12, row));
		}
	}
}

TEST_F(BoxRedrawTest, ColourRangeStopsOneShortOfItsEnd) {
	Box &b = addBox(0, 15);
	// Here 4 works as a count from startColor, not as a colour: the skipped range is 100 up to but
	// not including 100 + 4 - 1 = 103.
	b.startColor = 100;
	b.endColor = 4;
	std::fill(working.pixels.begin(), working.pixels.end(), 0);
	g->redrawObjectBoxes(1, 2);
	const int row = 479 - 104;
	// The background repeats every seven pixels, so these ten columns meet each colour from 100 to
	// 106, on both sides of the range.
	for (int x = 10; x <= 19; ++x) {
		const uint8_t v = background.at(x, row);
		EXPECT_EQ(working.at(x, row), (v >= 100 && v <= 102) ? 0 : v) << int(v);
	}
}

} // namespace
