// The bag loop on the headless platform: when it refuses to open, the arrow
// keys across the action buttons and the object row, mouse clicks on the
// buttons, the slots and the items, the item swaps, the animation counters,
// and Tab, Return and quitting ending it. Every key is pressed for one pass
// and released at the next.

#include "test_bag_world.h"

#include <gtest/gtest.h>

namespace {

struct RefusalCase {
	const char *name;
	std::function<void(BagBench &)> setUp;
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
	*os << c.name;
}

class BagRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BagRefusal, ReturnsAtOnceWithoutDrawing) {
	BagBench b(false);
	GetParam().setUp(b);
	b.run(1);
	EXPECT_EQ(b.stub._presentCount, 0);
	EXPECT_EQ(b.stub._handleEventsCount, 0);
	EXPECT_EQ(b.g->_currentBagAction, 0);
}

INSTANTIATE_TEST_SUITE_P(
	States, BagRefusal,
	::testing::Values(RefusalCase{"LifeLevel10", [](BagBench &b) { b.g->_varsTable[kVarLifeLevel] = 10; }},
					  RefusalCase{"LifeLevel300", [](BagBench &b) { b.g->_varsTable[kVarLifeLevel] = 300; }},
					  RefusalCase{"NoObjectsLoaded",
								  [](BagBench &b) { b.g->_loadDataState = kLoadDataBackground; }},
					  RefusalCase{"SceneMinus1000", [](BagBench &b) { b.g->_sceneNumber = -1000; }},
					  RefusalCase{"QuitRequested", [](BagBench &b) { b.stub._quitRequested = true; }},
					  RefusalCase{"NoPanel",
								  [](BagBench &b) {
									  free(b.g->_bagBackgroundImage.bits);
									  b.g->_bagBackgroundImage = SceneBitmap();
								  }}),
	[](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST(Bag, OpensAtLifeLevel9AndClosesOnTabOrReturnOrQuit) {
	const std::vector<KeyAction> closers = {
		tabKey,
		[](InputState &in, bool down) { in.returnPressed = down; },
	};
	for (size_t i = 0; i < closers.size(); ++i) {
		BagBench b(false);
		b.g->_varsTable[kVarLifeLevel] = 9;
		b.tap(3, closers[i]);
		b.stub.at(30, [](SystemStub_Headless &s) { s._quitRequested = true; });
		b.g->handleBag();
		// Pictures 1 to 3; the pass after the third reads the key and ends.
		EXPECT_EQ(b.stub._presentCount, 3) << i;
		EXPECT_EQ(b.stub._sleepCount, 3) << i;
		EXPECT_FALSE(b.stub._input.tabPressed || b.stub._input.returnPressed) << "the key was taken";
	}
	BagBench b(false);
	b.stub.at(4, [](SystemStub_Headless &s) { s._quitRequested = true; });
	b.g->handleBag();
	EXPECT_EQ(b.stub._presentCount, 4);
}

// Arrow keys: L and R, one a pass.
struct KeysCase {
	int objects;
	int action, object;
	const char *keys;
	int wantAction, wantObject;
};

void PrintTo(const KeysCase &c, std::ostream *os) {
	*os << c.objects << " objects, action " << c.action << ", object " << c.object << ", keys " << c.keys;
}

class BagKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(BagKeys, MoveTheSelection) {
	const KeysCase &c = GetParam();
	BagBench b(false);
	for (int i = 0; i < c.objects; ++i) {
		b.addObject(("OBJ" + std::to_string(i)).c_str(), bagObjectPicture(10, 10, i));
	}
	b.g->_currentBagAction = c.action;
	b.g->_currentBagObject = c.object;
	int present = 1;
	for (const char *k = c.keys; *k; ++k, present += 2) {
		b.tapDirection(present, *k == 'L' ? kDirectionLeft : kDirectionRight);
	}
	b.run(present);
	EXPECT_EQ(b.g->_currentBagAction, c.wantAction) << c.keys;
	EXPECT_EQ(b.g->_currentBagObject, c.wantObject) << c.keys;
	EXPECT_EQ(b.stub._input.directionMask, 0);
}

INSTANTIATE_TEST_SUITE_P(
	Moves, BagKeys,
	::testing::Values(
		// Three objects: from action 2 into the row, along it, stopping at its end.
		KeysCase{3, 2, 0, "R", 3, 0}, KeysCase{3, 2, 0, "RR", 3, 1}, KeysCase{3, 2, 0, "RRR", 3, 2},
		KeysCase{3, 2, 0, "RRRRR", 3, 2},
		// Left from object 0 back to action 2, then along the buttons to 0, where it stays.
		KeysCase{3, 3, 0, "L", 2, 0}, KeysCase{3, 3, 2, "LLL", 2, 0}, KeysCase{3, 2, 0, "LLLL", 0, 0},
		KeysCase{3, 0, 0, "RR", 2, 0},
		// Without objects Right still enters the row but selects nothing.
		KeysCase{0, 2, -1, "R", 3, -1}, KeysCase{0, 2, -1, "RRR", 3, -1}, KeysCase{0, 3, -1, "L", 2, -1},
		// Objects beyond the four shown are reached too.
		KeysCase{6, 3, 3, "RR", 3, 5}));

// A click at (mx, my) on the panel.
struct ClickCase {
	bool demo;
	int mx, my;
	int wantAction, wantObject; // from action 2 with object 0 of three
};

void PrintTo(const ClickCase &c, std::ostream *os) {
	*os << (c.demo ? "demo " : "full ") << c.mx << "," << c.my;
}

class BagClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(BagClicks, SelectWhatLiesUnderTheMouse) {
	const ClickCase &c = GetParam();
	BagBench b(c.demo);
	for (int i = 0; i < 3; ++i) {
		b.addObject(("OBJ" + std::to_string(i)).c_str(), bagObjectPicture(12, 12, i));
	}
	b.g->_currentBagAction = 2;
	b.click(1, c.mx, c.my);
	b.run(3);
	EXPECT_EQ(b.g->_currentBagAction, c.wantAction) << c.mx << "," << c.my;
	EXPECT_EQ(b.g->_currentBagObject, c.wantObject) << c.mx << "," << c.my;
	EXPECT_FALSE(b.stub._input.mouseLeftPressed);
}

INSTANTIATE_TEST_SUITE_P(
	Full, BagClicks,
	::testing::Values(
		// Action button 1: x 163 .. 204, y 15 .. 54.
		ClickCase{false, 163, 15, 1, 0}, ClickCase{false, 204, 54, 1, 0}, ClickCase{false, 180, 30, 1, 0},
		ClickCase{false, 162, 30, 2, 0}, ClickCase{false, 205, 30, 2, 0}, ClickCase{false, 180, 14, 2, 0},
		ClickCase{false, 180, 55, 2, 0}, ClickCase{false, 118, 15, 0, 0}, ClickCase{false, 249, 54, 2, 0},
		// The slots: 32 wide from 261, y 4 .. 43; only three objects are there.
		ClickCase{false, 293, 4, 3, 1}, ClickCase{false, 324, 43, 3, 1}, ClickCase{false, 325, 43, 3, 2},
		ClickCase{false, 261, 20, 3, 0}, ClickCase{false, 293, 44, 2, 0}, ClickCase{false, 357, 20, 2, 0},
		ClickCase{false, -5, -5, 2, 0}));

// The demo's buttons and slots lie 22 pixels further left, and so do their hit boxes.
INSTANTIATE_TEST_SUITE_P(Demo, BagClicks,
						 ::testing::Values(ClickCase{true, 141, 15, 1, 0}, ClickCase{true, 182, 54, 1, 0},
										   ClickCase{true, 137, 30, 0, 0}, ClickCase{true, 140, 30, 2, 0},
										   ClickCase{true, 205, 30, 2, 0}, ClickCase{true, 239, 4, 3, 0},
										   ClickCase{true, 302, 43, 3, 1}, ClickCase{true, 238, 20, 2, 0}));

// The two items: variable 1 is item B, variable 2 item A.
struct ItemsCase {
	const char *name;
	bool demo;
	int16_t itemB, itemA;
	std::function<void(BagBench &)> input;
	int16_t wantB, wantA;
};

void PrintTo(const ItemsCase &c, std::ostream *os) {
	*os << c.name;
}

class BagItems : public ::testing::TestWithParam<ItemsCase> {};

TEST_P(BagItems, SwapTheSelection) {
	const ItemsCase &c = GetParam();
	BagBench b(c.demo);
	b.g->_varsTable[kVarItemB] = c.itemB;
	b.g->_varsTable[kVarItemA] = c.itemA;
	c.input(b);
	b.run(8);
	EXPECT_EQ(b.g->_varsTable[kVarItemB], c.wantB);
	EXPECT_EQ(b.g->_varsTable[kVarItemA], c.wantA);
}

void up(BagBench &b) {
	b.tapDirection(1, kDirectionUp);
}
void upTwice(BagBench &b) {
	b.tapDirection(1, kDirectionUp);
	b.tapDirection(3, kDirectionUp);
}
void down(BagBench &b) {
	b.tapDirection(1, kDirectionDown);
}

INSTANTIATE_TEST_SUITE_P(
	Swaps, BagItems,
	::testing::Values(
		ItemsCase{"UpSelectsA", false, 1, 2, up, 2, 1}, ItemsCase{"UpAgainStays", false, 1, 2, upTwice, 2, 1},
		ItemsCase{"DownSelectsB", false, 2, 1, down, 1, 2}, ItemsCase{"UpWithoutA", false, 1, 0, up, 1, 0},
		ItemsCase{"DownWithoutB", false, 0, 1, down, 0, 1},
		ItemsCase{"DownWhenBSelected", false, 1, 2, down, 1, 2},
		// Item A's picture (24 x 12) at (22, 22), item B's (24 x 14) at (22, 37).
		ItemsCase{"ClickOnA", false, 1, 2, [](BagBench &b) { b.click(1, 22, 22); }, 2, 1},
		ItemsCase{"ClickOnALastPixel", false, 1, 2, [](BagBench &b) { b.click(1, 45, 33); }, 2, 1},
		ItemsCase{"ClickLeftOfA", false, 1, 2, [](BagBench &b) { b.click(1, 21, 25); }, 1, 2},
		ItemsCase{"ClickBelowA", false, 1, 2, [](BagBench &b) { b.click(1, 30, 34); }, 1, 2},
		ItemsCase{"ClickRightOfA", false, 1, 2, [](BagBench &b) { b.click(1, 46, 25); }, 1, 2},
		ItemsCase{"ClickOnB", false, 2, 1, [](BagBench &b) { b.click(1, 30, 37); }, 1, 2},
		ItemsCase{"ClickOnBLastPixel", false, 2, 1, [](BagBench &b) { b.click(1, 45, 50); }, 1, 2},
		ItemsCase{"ClickBelowB", false, 2, 1, [](BagBench &b) { b.click(1, 30, 51); }, 2, 1},
		// The demo has no item B picture: nothing to click on.
		ItemsCase{"DemoClickOnB", true, 2, 1, [](BagBench &b) { b.click(1, 30, 40); }, 2, 1},
		ItemsCase{"DemoClickOnA", true, 1, 2, [](BagBench &b) { b.click(1, 30, 25); }, 2, 1}),
	[](const ::testing::TestParamInfo<ItemsCase> &info) { return std::string(info.param.name); });

// After n passes: the life indicator always moves, the slot marker only
// while the object row holds the selection, the highlight only while an
// item is selected.
TEST(Bag, AnimationCountersAdvanceOncePerPass) {
	struct Case {
		int objects, action, object;
		int16_t itemB, itemA;
		int passes;
		int life, marker, highlight;
	};
	const Case cases[] = {
		{0, 0, -1, 0, 0, 5, 5, 0, 0},  {0, 0, -1, 0, 0, 12, 0, 0, 0}, {0, 0, -1, 0, 0, 13, 1, 0, 0},
		{2, 3, 1, 0, 0, 11, 11, 1, 0}, {2, 2, 1, 0, 0, 4, 4, 0, 0},   {5, 3, 4, 0, 0, 3, 3, 0, 0},
		{0, 3, 0, 0, 0, 3, 3, 0, 0},   {0, 0, -1, 1, 0, 7, 7, 0, 7},  {0, 0, -1, 2, 1, 11, 11, 0, 1},
	};
	for (const Case &c : cases) {
		BagBench b(false);
		for (int i = 0; i < c.objects; ++i) {
			b.addObject("O", bagObjectPicture(8, 8, i));
		}
		b.g->_currentBagAction = c.action;
		b.g->_currentBagObject = c.object;
		b.g->_varsTable[kVarItemB] = c.itemB;
		b.g->_varsTable[kVarItemA] = c.itemA;
		b.run(c.passes);
		EXPECT_EQ(b.stub._presentCount, c.passes);
		EXPECT_EQ(b.g->_lifeIndicatorFrame, c.life) << c.passes;
		EXPECT_EQ(b.g->_bagSlotMarkerFrame, c.marker) << c.objects << " " << c.action << " " << c.object;
		EXPECT_EQ(b.g->_itemHighlightFrame, c.highlight) << c.itemB << " " << c.itemA;
	}
}

// Every pass shows the panel composed from the state of that pass: what an
// earlier pass drew (the highlight of the button left, the marker of the
// slot left) is gone.
TEST(Bag, EveryPassShowsThePanelOfItsOwnState) {
	for (bool demo : {false, true}) {
		BagBench b(demo);
		b.addObject("KEY", bagObjectPicture(20, 30, 1));
		b.addObject("COIN", bagObjectPicture(16, 16, 2));
		b.g->_varsTable[kVarItemA] = 1;
		b.g->_varsTable[kVarItemB] = 2;
		b.g->_varsTable[kVarItemACount] = 2;
		b.g->_varsTable[kVarLifeLevel] = 4;
		const char keys[] = "RRRRDLL";
		std::vector<std::string> problems;
		for (int n = 1; n <= 15; ++n) {
			if (n % 2 == 1 && keys[n / 2]) {
				b.tapDirection(n, keys[n / 2] == 'L'   ? kDirectionLeft
								  : keys[n / 2] == 'D' ? kDirectionDown
													   : kDirectionRight);
			}
			b.stub.at(n, [&b, &problems, n, demo](SystemStub_Headless &s) {
				const ::testing::AssertionResult r =
					sameScreen(s, b.expectedScreen(viewOf(*b.g, b.objects, kBagPassShown)),
							   std::string(demo ? "demo" : "full") + "-bag-pass" + std::to_string(n));
				if (!r) {
					problems.push_back(r.message());
				}
			});
		}
		b.run(15);
		EXPECT_TRUE(problems.empty()) << problems.size() << " passes differ, the first: " << problems.front();
		EXPECT_EQ(b.g->_currentBagAction, 2);
		EXPECT_EQ(b.g->_varsTable[kVarItemB], 1);
	}
}

} // namespace
