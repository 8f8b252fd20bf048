// What the box, bag, dialogue and scene operators leave in the game state,
// worked out by hand from their rules: boxes set from an object's
// transformed positions, moved and clipped; the bag picture unpacked from a
// kit-packed frame; the bag selection after a removal; the dialogue's four
// strings; the boxes carried into groups g + 10 by the scene operators.

#include "script_fixture.h"

#include "spr.h"

namespace {

// --- Boxes ---------------------------------------------------------------------

// hero0 last drawn at (100, 50) on a 10 x 20 frame. The four triples are
// (0, 1, 0), (1, 1, 0), (0, 1, 0), (1, 1, 0): left and right, top and bottom.
TEST(ScriptBoxResults, BoxSetToAnObjectsTransformedPositions) {
	struct Case {
		int16_t flipPrev;
		int16_t x1, x2, y1, y2;
	};
	const Case cases[] = {
		{0, 100, 110, 50, 70},
		// Mirrored: 100 + 10 - 0 - 1 = 109 and 100 + 10 - 10 - 1 = 99.
		{2, 99, 109, 50, 70},
		// Flip 1 measures from the bottom: 50 + 19 and 50 + 20 - 20 - 1.
		{1, 100, 110, 49, 69},
	};
	for (const Case &c : cases) {
		ScriptRig r;
		r.addAnim("hero", 1);
		r.setFrame(0, 10, 20, 3, 4);
		r.place(0, 100, 50, 0);
		r.obj(0).flipPrev = c.flipPrev;
		r.g->_boxesTable[3][1] = {0, 0, 0, 0, kBoxRedraw, 5, 6, 7};
		r.runOne(false, "oop_setBoxToObject 3 1 self 0 1 0 1 1 0 0 1 0 1 1 0");
		const Box &b = r.g->_boxesTable[3][1];
		EXPECT_EQ(b.x1, c.x1) << c.flipPrev;
		EXPECT_EQ(b.x2, c.x2) << c.flipPrev;
		EXPECT_EQ(b.y1, c.y1) << c.flipPrev;
		EXPECT_EQ(b.y2, c.y2) << c.flipPrev;
		EXPECT_EQ(b.state, kBoxRedraw) << "the state is kept";
		EXPECT_EQ(b.z, 5);
	}
	ScriptRig r;
	r.addAnim("hero", 2);
	r.obj(1).statePrev = 0;
	r.g->_boxesTable[3][1] = {1, 2, 3, 4, kBoxEnabled, 0, 0, 0};
	r.runOperators("oop_setBoxToObject 3 1 \"hero1\" 0 1 0 1 1 0 0 1 0 1 1 0\noop_evalVar 9 = 1");
	EXPECT_EQ(r.g->_boxesTable[3][1].x2, 2) << "an object not drawn leaves the box alone";
	EXPECT_EQ(r.g->_varsTable[9], 1);
}

// Group 0 holds two boxes in use and a third beyond its count; group 9 one;
// group 10 one, carried over from the scene before.
void fillBoxes(Game &g) {
	g._boxesCountTable[0] = 2;
	g._boxesTable[0][0] = {10, 20, 30, 40, kBoxEnabled, 0, 0, 0};
	g._boxesTable[0][1] = {-5, 5, -8, 8, kBoxDisabled, 0, 0, 0};
	g._boxesTable[0][2] = {1, 1, 1, 1, kBoxEnabled, 0, 0, 0};
	g._boxesCountTable[9] = 1;
	g._boxesTable[9][0] = {600, 700, 400, 500, kBoxEnabled, 0, 0, 0};
	g._boxesCountTable[10] = 1;
	g._boxesTable[10][0] = {10, 20, 30, 40, kBoxEnabled, 0, 0, 0};
}

TEST(ScriptBoxResults, MovingAndClippingTouchOnlyTheScenesBoxesInUse) {
	struct Rect {
		int16_t x1, x2, y1, y2;
	};
	struct Case {
		const char *line;
		Rect g0b0, g0b1, g9b0;
	};
	const Case cases[] = {
		{"oop_evalBoxesXPos += 5", {15, 25, 30, 40}, {0, 10, -8, 8}, {605, 705, 400, 500}},
		{"oop_evalBoxesYPos *= 2", {10, 20, 60, 80}, {-5, 5, -16, 16}, {600, 700, 800, 1000}},
		{"oop_evalBoxesYPos = 7", {10, 20, 7, 7}, {-5, 5, 7, 7}, {600, 700, 7, 7}},
		{"oop_evalBoxesXPos /= -2", {-5, -10, 30, 40}, {2, -2, -8, 8}, {-300, -350, 400, 500}},
		{"oop_clipBoxes 0 0 639 479", {10, 20, 30, 40}, {0, 5, 0, 8}, {600, 639, 400, 479}},
		// An empty range: the lower bound is tested first, so a value below
		// it becomes xMin and any other value xMax.
		{"oop_clipBoxes 15 35 12 36", {15, 12, 35, 36}, {15, 15, 35, 35}, {12, 12, 36, 36}},
	};
	for (const Case &c : cases) {
		ScriptRig r;
		r.addAnim("hero", 1);
		fillBoxes(*r.g);
		r.runOne(false, c.line);
		for (const auto &want : {std::make_pair(&c.g0b0, &r.g->_boxesTable[0][0]),
								 std::make_pair(&c.g0b1, &r.g->_boxesTable[0][1]),
								 std::make_pair(&c.g9b0, &r.g->_boxesTable[9][0])}) {
			EXPECT_EQ(want.second->x1, want.first->x1) << c.line;
			EXPECT_EQ(want.second->x2, want.first->x2) << c.line;
			EXPECT_EQ(want.second->y1, want.first->y1) << c.line;
			EXPECT_EQ(want.second->y2, want.first->y2) << c.line;
		}
		EXPECT_EQ(r.g->_boxesTable[0][2].x2, 1) << c.line << ": beyond the count";
		EXPECT_EQ(r.g->_boxesTable[10][0].x1, 10) << c.line << ": carried over";
		EXPECT_EQ(r.g->_boxesTable[10][0].y2, 40) << c.line << ": carried over";
	}
	ScriptRig r;
	r.addAnim("hero", 1);
	fillBoxes(*r.g);
	testing::internal::CaptureStderr();
	r.runOne(false, "oop_evalBoxesXPos ?5 3");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Invalid eval op 5!\n");
	EXPECT_EQ(r.g->_boxesTable[0][0].x1, 10);
}

// Every group 0 .. 9 holds a different number of boxes with distinct
// fields; group k + 10 holds stale boxes beforehand.
void fillAllGroups(Game &g) {
	for (int k = 0; k < 20; ++k) {
		g._boxesCountTable[k] = k < 10 ? k % 4 : 3;
		for (int j = 0; j < 10; ++j) {
			const int16_t v = int16_t(k * 100 + j * 10);
			g._boxesTable[k][j] = {v,
								   int16_t(v + 5),
								   int16_t(v + 1),
								   int16_t(v + 6),
								   uint8_t((j + 1) % 3),
								   int16_t(v + 2),
								   int16_t(v + 3),
								   int16_t(v + 4)};
		}
	}
	g._sceneConditionsCount = 3;
	g._nextScenesTable[0] = {2, "A.SCN"};
	g._nextScenesTable[1] = {4, "B.SCN"};
	g._nextScenesTable[2] = {4, "C.SCN"};
	g._nextScenesTable[3] = {6, "D.SCN"}; // beyond the count
}

bool sameBox(const Box &a, const Box &b) {
	return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2 && a.state == b.state && a.z == b.z &&
		   a.startColor == b.startColor && a.endColor == b.endColor;
}

// A rig whose box groups are all filled, with a copy of them as they were.
struct FilledBoxes {
	ScriptRig r;
	Box before[20][10];
	FilledBoxes() {
		r.addAnim("hero", 1);
		fillAllGroups(*r.g);
		memcpy(before, r.g->_boxesTable, sizeof(before));
	}
};

TEST(ScriptBoxResults, SceneSwitchCarriesTheBoxesIntoGroupsPlus10) {
	FilledBoxes filled;
	ScriptRig &r = filled.r;
	const Box(&before)[20][10] = filled.before;
	r.runOne(false, "oop_switchSceneCopyBoxes 4");
	EXPECT_EQ(r.g->_nextSceneIndex, 1) << "the first exit numbered 4";
	for (int k = 0; k < 10; ++k) {
		EXPECT_EQ(r.g->_boxesCountTable[k + 10], k % 4) << k;
		EXPECT_EQ(r.g->_boxesCountTable[k], k % 4) << k;
		for (int j = 0; j < 10; ++j) {
			const Box &want = j < k % 4 ? before[k][j] : before[k + 10][j];
			EXPECT_TRUE(sameBox(r.g->_boxesTable[k + 10][j], want)) << k << " " << j;
			EXPECT_TRUE(sameBox(r.g->_boxesTable[k][j], before[k][j])) << k << " " << j;
		}
	}

	// The boxes of group 1 (one box, enabled, 100 .. 105 x 101 .. 106) stay
	// visible to the box conditions of the next scene through group 11.
	r.g->clearSceneData(-1);
	r.addAnim("next", 1);
	r.place(0, 104, 90, r.frameOf(0, 0, 0)); // 4 x 4: rows 90 .. 94, left of 101
	EXPECT_EQ(r.g->_boxesCountTable[1], 0);
	EXPECT_FALSE(r.test("cop_isObjectInBox 1 self 0 1 0 1 1 0 0 1 0 1 1 0"));
	r.place(0, 104, 98, r.frameOf(0, 0, 0)); // rows 98 .. 102
	EXPECT_TRUE(r.test("cop_isObjectInBox 1 self 0 1 0 1 1 0 0 1 0 1 1 0"));
}

TEST(ScriptBoxResults, SceneSwitchClearingEmptiesGroupsPlus10Only) {
	FilledBoxes filled;
	ScriptRig &r = filled.r;
	const Box(&before)[20][10] = filled.before;
	r.runOne(false, "oop_switchSceneClearBoxes 2");
	EXPECT_EQ(r.g->_nextSceneIndex, 0);
	for (int k = 0; k < 10; ++k) {
		EXPECT_EQ(r.g->_boxesCountTable[k + 10], 0) << k;
		EXPECT_EQ(r.g->_boxesCountTable[k], k % 4) << k;
	}
	EXPECT_EQ(memcmp(before, r.g->_boxesTable, sizeof(before)), 0) << "no box is changed";
}

TEST(ScriptBoxResults, AnExitNobodyCarriesChangesNothing) {
	for (const char *line :
		 {"oop_switchSceneCopyBoxes 6", "oop_switchSceneClearBoxes 6", "oop_switchSceneCopyBoxes -1"}) {
		ScriptRig r;
		r.addAnim("hero", 1);
		fillAllGroups(*r.g);
		r.g->_nextSceneIndex = -1;
		r.runOne(false, line);
		EXPECT_EQ(r.g->_nextSceneIndex, -1) << line;
		for (int k = 10; k < 20; ++k) {
			EXPECT_EQ(r.g->_boxesCountTable[k], 3) << line << " " << k;
		}
	}
}

// --- Bag -----------------------------------------------------------------------

// Puts a kit-packed raw sprite of the given top-down pixels on frame i.
void packedFrame(ScriptRig &r, int i, int w, int h, const std::vector<uint8_t> &topDown) {
	const SprFrame f = makeSprFrame(w, h, topDown);
	SceneObjectFrame &fr = r.frame(i);
	free(fr.data);
	fr.data = (uint8_t *)malloc(f.data.size());
	memcpy(fr.data, f.data.data(), f.data.size());
	fr.width = int16_t(w);
	fr.height = int16_t(h);
}

// The raw sprite as the bag keeps it, written out by hand: width - 1 and
// height - 1 as little-endian words, then the rows from the bottom up.
Bytes rawSprite(int w, int h, const std::vector<uint8_t> &topDown) {
	Bytes b = {uint8_t((w - 1) & 0xFF), uint8_t((w - 1) >> 8), uint8_t((h - 1) & 0xFF),
			   uint8_t((h - 1) >> 8)};
	for (int row = h - 1; row >= 0; --row) {
		b.insert(b.end(), topDown.begin() + row * w, topDown.begin() + (row + 1) * w);
	}
	return b;
}

std::vector<uint8_t> pattern(int w, int h) {
	std::vector<uint8_t> p(size_t(w) * h);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			p[size_t(y) * w + x] = uint8_t((x / 3 * 7 + y * 3) % 251 + 1);
		}
	}
	return p;
}

// Objects hero0 .. hero2; hero0 was last drawn on frame 0, a packed 3 x 2
// sprite, and is set to frame 1 for the next drawing; hero1 was drawn on
// frame 2, a packed 300 x 70 one; hero2 is named "HERO0".
struct BagRig : ScriptRig {
	const std::vector<uint8_t> small = {1, 2, 3, 4, 5, 6};
	const std::vector<uint8_t> large = pattern(300, 70);
	BagRig() {
		addAnim("hero", 3, 1, 3);
		packedFrame(*this, 0, 3, 2, small);
		packedFrame(*this, 1, 2, 2, {9, 9, 9, 9});
		packedFrame(*this, 2, 300, 70, large);
		obj(0).frameNum = 1;
		obj(1).frameNumPrev = 2;
		strcpy(obj(2).name, "HERO0");
	}
	Bytes bagData(int i) const {
		const BagObject &b = g->_bagObjectsTable[i];
		return Bytes(b.data, b.data + b.dataSize);
	}
};

TEST(ScriptBagResults, AddingUnpacksTheLastDrawnFrame) {
	BagRig r;
	ASSERT_EQ(r.g->_currentBagObject, -1);
	r.runOne(false, "oop_addObjectToBag self");
	ASSERT_EQ(r.g->_bagObjectsCount, 1);
	EXPECT_STREQ(r.g->_bagObjectsTable[0].name, "hero0");
	EXPECT_EQ(r.g->_bagObjectsTable[0].dataSize, 3u * 2 + 4);
	EXPECT_EQ(r.bagData(0), (Bytes{2, 0, 1, 0, 4, 5, 6, 1, 2, 3}));
	EXPECT_EQ(r.g->_currentBagObject, 0);

	r.runOne(false, "oop_addObjectToBag \"hero1\"");
	ASSERT_EQ(r.g->_bagObjectsCount, 2);
	EXPECT_EQ(r.g->_bagObjectsTable[1].dataSize, 300u * 70 + 4);
	EXPECT_EQ(r.bagData(1), rawSprite(300, 70, r.large));
	EXPECT_EQ(r.g->_currentBagObject, 0) << "the selection stays";

	// The pictures are the bag's own: the scratch buffer is reused.
	memset(r.g->_tempDecodeBuffer, 0xEE, 1000);
	EXPECT_EQ(r.bagData(0), (Bytes{2, 0, 1, 0, 4, 5, 6, 1, 2, 3}));

	for (const char *again : {"oop_addObjectToBag \"HERO0\"", "oop_addObjectToBag self",
							  "oop_addObjectToBag none", "oop_addObjectToBag \"nobody\""}) {
		r.runOne(false, again);
		EXPECT_EQ(r.g->_bagObjectsCount, 2) << again;
	}
}

TEST(ScriptBagResultsDeathTest, FullBagAndAFrameThatLiesAboutItsSize) {
	{
		BagRig r;
		for (int i = 0; i < NUM_BAG_OBJECTS; ++i) {
			addTestBagObject(*r.g, ("item" + std::to_string(i)).c_str());
		}
		EXPECT_DEATH(r.runOne(false, "oop_addObjectToBag self"), "_bagObjectsCount < NUM_BAG_OBJECTS");
	}
	BagRig r;
	r.frame(0).width = 4;
	EXPECT_DEATH(r.runOne(false, "oop_addObjectToBag self"), "bo->dataSize == size");
}

// Removal by name, ignoring case; the selection follows the object it was
// on, or goes to entry 0, or to -1 when the bag is empty.
TEST(ScriptBagResults, RemovingKeepsTheOrderAndTheSelection) {
	struct Case {
		std::vector<const char *> bag;
		int selected;
		const char *name;
		std::vector<const char *> after;
		int selectedAfter;
	};
	const Case cases[] = {
		{{"key", "map", "rope"}, 1, "KEY", {"map", "rope"}, 0}, // before the selection: same object
		{{"key", "map", "rope"}, 1, "map", {"key", "rope"}, 0}, // the selected one: entry 0
		{{"key", "map", "rope"}, 0, "key", {"map", "rope"}, 0}, // the selected first one
		{{"key", "map", "rope"}, 2, "Map", {"key", "rope"}, 1}, // same object, one place down
		{{"key", "map", "rope"}, 0, "rope", {"key", "map"}, 0}, // after the selection
		{{"key"}, 0, "key", {}, -1},                            // the selected and only one
		{{"key", "map"}, 1, "lamp", {"key", "map"}, 1},         // not in the bag
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		ScriptRig r;
		r.addAnim("hero", 1);
		for (const char *n : c.bag) {
			addTestBagObject(*r.g, n);
		}
		r.g->_currentBagObject = c.selected;
		std::vector<uint8_t *> pictures;
		for (const char *n : c.after) {
			pictures.push_back(r.g->_bagObjectsTable[r.g->findBagObjectByName(n)].data);
		}
		r.runOne(false, std::string("oop_removeObjectFromBag \"") + c.name + "\"");
		ASSERT_EQ(r.g->_bagObjectsCount, int(c.after.size()));
		for (size_t i = 0; i < c.after.size(); ++i) {
			EXPECT_STREQ(r.g->_bagObjectsTable[i].name, c.after[i]);
			EXPECT_EQ(r.g->_bagObjectsTable[i].data, pictures[i]) << "the picture moves with its entry";
		}
		EXPECT_EQ(r.g->_currentBagObject, c.selectedAfter);
	}
}

TEST(ScriptBagResults, AddThenRemoveThroughTheStatementLoop) {
	BagRig r;
	r.runOperators(
		"oop_addObjectToBag self\noop_addObjectToBag \"hero1\"\noop_removeObjectFromBag \"HERO0\"");
	ASSERT_EQ(r.g->_bagObjectsCount, 1);
	EXPECT_STREQ(r.g->_bagObjectsTable[0].name, "hero1");
	EXPECT_EQ(r.bagData(0), rawSprite(300, 70, r.large));
	EXPECT_EQ(r.g->_currentBagObject, 0);
	EXPECT_TRUE(r.test("cop_isCurrentBagObject \"Hero1\""));
}

// --- Dialogue ----------------------------------------------------------------

TEST(ScriptDialogueResults, TheFourStringsPointIntoTheScript) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.runOperators("oop_startDialogue \"Start2\" \"..\\\\dlg\\\\talk.dlg\" \"..\\\\wgp\\\\left.spr\" "
				   "\"..\\\\wgp\\\\right.spr\"");
	Game &g = *r.g;
	EXPECT_TRUE(g._startDialogue);
	EXPECT_STREQ(g._dialogueStartNode, "Start2");
	EXPECT_STREQ(g._dialogueFile, "..\\dlg\\talk.dlg");
	EXPECT_STREQ(g._dialogueSpriteFileLeft, "..\\wgp\\left.spr");
	EXPECT_STREQ(g._dialogueSpriteFileRight, "..\\wgp\\right.spr");
	const uint8_t *begin = g._animationsTable[0].scriptData;
	const uint8_t *end = begin + g._animationsTable[0].scriptSize;
	for (const char *s :
		 {g._dialogueStartNode, g._dialogueFile, g._dialogueSpriteFileLeft, g._dialogueSpriteFileRight}) {
		EXPECT_TRUE((const uint8_t *)s >= begin && (const uint8_t *)s < end) << s;
	}
	EXPECT_LT(g._dialogueStartNode, g._dialogueFile);
	EXPECT_LT(g._dialogueFile, g._dialogueSpriteFileLeft);
	EXPECT_LT(g._dialogueSpriteFileLeft, g._dialogueSpriteFileRight);
}

} // namespace
