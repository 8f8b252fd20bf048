// drawBag: the panel with its items, life indicator, action highlight,
// objects and markers against the panel composed independently, for both
// data sets and states taken to their ends (variables a saved game may
// hold among them); a few positions also checked pixel by pixel; the panel
// left as it was after each pass.

#include "test_bag_world.h"

#include <gtest/gtest.h>

namespace {

struct DrawCase {
	BagState state;
	int objects; // bag objects, of sizes from kObjectSizes
	int markerFrame, highlightFrame;
};

void PrintTo(const DrawCase &c, std::ostream *os) {
	*os << c.state.name;
}

const int kObjectSizes[][2] = {{20, 30}, {16, 16}, {32, 40}, {8, 12}, {30, 8}, {40, 44}};

class BagDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(BagDraw, ShowsThePanelAsComposed) {
	const DrawCase &c = GetParam();
	BagBench b(c.state.demo);
	for (int i = 0; i < c.objects; ++i) {
		b.addObject("OBJ", bagObjectPicture(kObjectSizes[i][0], kObjectSizes[i][1], i));
	}
	Game &g = *b.g;
	b.setState(c.state);
	g._bagSlotMarkerFrame = c.markerFrame;
	g._itemHighlightFrame = c.highlightFrame;
	g.drawBag(panelX(b.files), panelY(b.files));
	EXPECT_TRUE(sameScreen(b.stub, b.expectedScreen(viewOf(g, b.objects, kToBeDrawn)),
						   std::string("bag-draw-") + c.state.name));
}

INSTANTIATE_TEST_SUITE_P(
	States, BagDraw,
	::testing::Values(DrawCase{{"Empty", false, {0, 0, 0, 0, 0}, 0, -1, 0}, 0, 0, 0},
					  DrawCase{{"EachAction1", false, {3, 0, 0, 0, 0}, 1, 0, 5}, 1, 0, 0},
					  DrawCase{{"EachAction2", false, {3, 0, 0, 0, 0}, 2, 0, 11}, 1, 0, 0},
					  DrawCase{{"ObjectRowMarkerFrame", false, {1, 0, 0, 0, 0}, 3, 2, 3}, 4, 7, 0},
					  DrawCase{{"SixObjectsFourShown", false, {1, 0, 0, 0, 0}, 3, 5, 3}, 6, 7, 0},
					  DrawCase{{"MarkerStillOffTheRow", false, {1, 0, 0, 0, 0}, 1, 3, 3}, 4, 7, 0},
					  // Item A: picture 13 - count, overlay row 1 while the count is above 0.
					  DrawCase{{"ItemACount0", false, {0, 2, 1, 0, 0}, 0, -1, 0}, 0, 0, 4},
					  DrawCase{{"ItemACount3", false, {0, 2, 1, 4, 3}, 0, -1, 0}, 0, 0, 4},
					  DrawCase{{"ItemACount20", false, {0, 0, 2, 2, 20}, 0, -1, 0}, 0, 0, 4},
					  DrawCase{{"ItemACountNegative", false, {0, 0, 2, 2, -5}, 0, -1, 0}, 0, 0, 4},
					  DrawCase{{"ItemAStateNone", false, {0, 0, 2, 5, 1}, 0, -1, 0}, 0, 0, 4},
					  DrawCase{{"ItemAStateNegative", false, {0, 0, 2, -1, 1}, 0, -1, 0}, 0, 0, 4},
					  DrawCase{{"ItemBSelected", false, {0, 1, 2, 0, 1}, 0, -1, 0}, 0, 0, 6},
					  // The life indicator shows min(variable 0, 10); below 0, level 0.
					  DrawCase{{"Life10", false, {10, 0, 0, 0, 0}, 0, -1, 9}, 0, 0, 0},
					  DrawCase{{"Life25", false, {25, 0, 0, 0, 0}, 0, -1, 9}, 0, 0, 0},
					  DrawCase{{"LifeNegative", false, {-3, 0, 0, 0, 0}, 0, -1, 9}, 0, 0, 0},
					  // Values no pass leaves but a saved game may hold.
					  DrawCase{{"ActionOutOfRange", false, {0, 0, 0, 0, 0}, -2, 7, 20}, 2, -4, 33},
					  DrawCase{{"DemoEverything", true, {4, 1, 2, 3, 2}, 3, 1, 6}, 3, 5, 5},
					  DrawCase{{"DemoAction2", true, {7, 0, 1, 0, 0}, 2, 0, 1}, 2, 0, 0}),
	[](const ::testing::TestParamInfo<DrawCase> &info) { return std::string(info.param.state.name); });

// The panel's pixels on the screen, top row first.
std::vector<uint32_t> panelPixels(const BagBench &b) {
	std::vector<uint32_t> out;
	const int x0 = panelX(b.files), y0 = panelY(b.files);
	for (int y = 0; y < b.files.panel.height; ++y) {
		for (int x = 0; x < b.files.panel.width; ++x) {
			out.push_back(b.stub._screen.pixel(x0 + x, y0 + y));
		}
	}
	return out;
}

// The rectangle of the panel showing colour c: x0, y0, x1, y1, or all -1.
std::vector<int> boundsOf(const BagBench &b, uint8_t c) {
	const uint32_t want = b.stub._screen._palette[c];
	const std::vector<uint32_t> px = panelPixels(b);
	const int w = b.files.panel.width;
	std::vector<int> r = {w, 1000, -1, -1};
	for (size_t i = 0; i < px.size(); ++i) {
		if (px[i] == want) {
			const int x = int(i % w), y = int(i / w);
			r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x), std::max(r[3], y)};
		}
	}
	return r[2] < 0 ? std::vector<int>{-1, -1, -1, -1} : r;
}

int countOf(const BagBench &b, uint8_t c) {
	const uint32_t want = b.stub._screen._palette[c];
	int n = 0;
	for (uint32_t p : panelPixels(b)) {
		n += p == want;
	}
	return n;
}

Picture solid(int w, int h, uint8_t c) {
	Picture p;
	p.width = w;
	p.height = h;
	p.pixels.assign(size_t(w) * h, c);
	return p;
}

// A 20 x 30 object in slot 1 lies at (261 + 32 + 6, 4 + 5) = (299, 9); the
// demo's slots start 22 pixels further left.
TEST(BagDraw, ObjectsAreCentredInTheirSlots) {
	for (bool demo : {false, true}) {
		BagBench b(demo);
		b.addObject("A", solid(8, 8, 180));
		b.addObject("B", solid(20, 30, 181));
		b.addObject("C", solid(40, 44, 182)); // larger than its slot: (32 - 40) / 2 = -4, (40 - 44) / 2 = -2
		b.g->drawBag(panelX(b.files), panelY(b.files));
		const int x = demo ? 239 : 261;
		EXPECT_EQ(boundsOf(b, 180), (std::vector<int>{x + 12, 20, x + 19, 27})) << demo;
		EXPECT_EQ(boundsOf(b, 181), (std::vector<int>{x + 32 + 6, 9, x + 32 + 25, 38})) << demo;
		EXPECT_EQ(boundsOf(b, 182), (std::vector<int>{x + 64 - 4, 2, x + 64 + 35, 45})) << demo;
	}
}

// Item A's pictures carry as many dots (2 x 2, colour 226) as their number;
// its overlays are colour 230 in row 0 and 231 in row 1.
TEST(BagDraw, ItemAPictureAndOverlayRowFollowVariable4) {
	struct Case {
		int16_t count;
		int picture, row;
	};
	const Case cases[] = {{0, 13, 0}, {3, 10, 1}, {13, 0, 1}, {14, 0, 1}, {-2, 13, 0}};
	for (const Case &c : cases) {
		BagBench b(false);
		b.g->_varsTable[kVarItemA] = 2;
		b.g->_varsTable[kVarItemACount] = c.count;
		b.g->_varsTable[kVarItemAState] = 4;
		b.g->drawBag(panelX(b.files), panelY(b.files));
		EXPECT_EQ(countOf(b, 226), c.picture * 4) << c.count;
		// The overlay: 8 x 8 at (33, 32), its own colour but for the diagonal of state 4.
		EXPECT_EQ(countOf(b, uint8_t(230 + c.row)), 64 - 5) << c.count;
		EXPECT_EQ(countOf(b, uint8_t(231 - c.row)), 0) << c.count;
		EXPECT_EQ(boundsOf(b, uint8_t(230 + c.row)), (std::vector<int>{33, 32, 40, 39})) << c.count;
	}
}

// The copy of step 2 undoes each pass: after any number of passes the panel
// holds its own pixels and the four slot markers drawn into it for good.
TEST(BagDraw, ThePanelIsLeftAsItWasButForTheSlotMarkers) {
	for (bool demo : {false, true}) {
		BagBench b(demo);
		b.addObject("KEY", bagObjectPicture(20, 30, 1));
		Game &g = *b.g;
		g._varsTable[kVarItemA] = 1;
		g._varsTable[kVarItemB] = 2;
		Canvas kept(b.files.panel);
		for (int k = 0; k < 4; ++k) {
			kept.place(b.files.sprites.slotMarkers[0], (demo ? 247 : 269) + 32 * k, 33);
		}
		for (int pass = 0; pass < 5; ++pass) {
			g._currentBagAction = pass % 4;
			g._currentBagObject = 0;
			g._lifeIndicatorFrame = pass;
			g.drawBag(panelX(b.files), panelY(b.files));
			const SceneBitmap &p = g._bagBackgroundImage;
			for (int y = 0; y < kept.h; ++y) {
				const uint8_t *row = p.bits + (kept.h - 1 - y) * p.pitch;
				ASSERT_EQ(Bytes(row, row + kept.w),
						  Bytes(kept.px.begin() + y * kept.w, kept.px.begin() + (y + 1) * kept.w))
					<< "pass " << pass << " row " << y;
			}
		}
		// The last picture is that of the last pass alone.
		EXPECT_TRUE(sameScreen(b.stub, b.expectedScreen(viewOf(g, b.objects, kToBeDrawn)),
							   demo ? "bag-kept-demo" : "bag-kept-full"));
	}
}

// A bag object whose data is not a whole sprite (a damaged saved game) is
// left out; the others are drawn.
TEST(BagDraw, AnObjectThatIsNotAWholeSpriteIsLeftOut) {
	BagBench b(false);
	b.addObject("GOOD", solid(10, 10, 180));
	BagObject &bad = b.g->_bagObjectsTable[b.g->_bagObjectsCount++];
	snprintf(bad.name, sizeof(bad.name), "BAD");
	bad.data = (uint8_t *)calloc(1, 6);
	bad.data[0] = 200; // 201 x 1 pixels in 6 bytes
	bad.dataSize = 6;
	BagObject &none = b.g->_bagObjectsTable[b.g->_bagObjectsCount++];
	snprintf(none.name, sizeof(none.name), "NONE");
	none.dataSize = 400;
	b.g->_currentBagAction = 3;
	b.g->_currentBagObject = 2;
	b.g->drawBag(panelX(b.files), panelY(b.files));
	EXPECT_EQ(boundsOf(b, 180), (std::vector<int>{261 + 11, 19, 261 + 20, 28}));
	b.objects.clear();
	b.objects.push_back(solid(10, 10, 180));
	BagView v = viewOf(*b.g, b.objects, kToBeDrawn);
	v.objects.push_back(Picture()); // empty pictures: nothing drawn in slots 1 and 2
	v.objects.push_back(Picture());
	EXPECT_TRUE(sameScreen(b.stub, b.expectedScreen(v), "bag-bad-object"));
}

} // namespace
