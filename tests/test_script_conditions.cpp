// Conditions that read the prev fields (the object as last drawn) against
// those that read the fields of the next drawing, the motion numbers of an
// object that shows another animation's motion, and the segment test of
// cop_isObjectNotIntersectingBox, each worked out by hand.

#include "script_fixture.h"

#include <functional>

namespace {

// Animations pad (object 0, motion 0, frame 0), hero (objects 1 hero0 and
// 2 hero1, motions 1 and 2, frames 1-3 and 4-6) and door (object 3 door0,
// motions 3 and 4, frames 7-9 and 10-12). hero0 was drawn at (100, 50) on frame 2 of
// motion 1 (10 x 20), state 1, and is set to (200, 300) on frame 6 of
// motion 2 (16 x 12), state 2.
struct PrevRig : ScriptRig {
	PrevRig() {
		addAnim("pad", 1, 1, 1);
		addAnim("hero", 2, 2, 3);
		addAnim("door", 1, 2, 3);
		setFrame(2, 10, 20, 0, 0);
		setFrame(6, 16, 12, 0, 0);
		SceneObject &o = obj(1);
		o.xPrev = 100, o.yPrev = 50, o.frameNumPrev = 2, o.motionNum1 = 1, o.statePrev = 1;
		o.x = 200, o.y = 300, o.frameNum = 6, o.motionNum2 = 2, o.state = 2;
	}
};

struct Expect {
	const char *line;
	bool result;
};

void expectAll(const std::function<void(PrevRig &)> &setup, std::initializer_list<Expect> cases) {
	for (const Expect &c : cases) {
		PrevRig r;
		if (setup) {
			setup(r);
		}
		EXPECT_EQ(r.test(c.line, 1), c.result) << c.line;
	}
}

TEST(ScriptConditions, StateFlipFrameAndMotionOfEitherDrawing) {
	expectAll(
		[](PrevRig &r) {
			r.obj(1).flipPrev = 1;
			r.obj(1).flip = 2;
		},
		{
			{"cop_testObjectPrevState self 1", true},
			{"cop_testObjectPrevState self 2", false},
			{"cop_testObjectState self 2", true},
			{"cop_testObjectState self 1", false},
			{"cop_testObjectPrevFlip self 1", true},
			{"cop_testObjectPrevFlip self 2", false},
			{"cop_testObjectFlip self 2", true},
			{"cop_testObjectFlip self 1", false},
			// Frame 2 is the second of motion 1 (frames 1 .. 3).
			{"cop_testObjectPrevFrameNum self == 2", true},
			{"cop_testObjectPrevFrameNum self == 3", false},
			// Frame 6 is the third of motion 2 (frames 4 .. 6).
			{"cop_testObjectFrameNum self == 3", true},
			{"cop_testObjectFrameNum self == 2", false},
			{"cop_testObjectFrameNum \"hero1\" == 3", false}, // hero1 is on frame 1 of motion 1
			{"cop_testObjectFrameNum \"hero1\" == 1", true},
			{"cop_testPrevMotionNum self == 1", true},
			{"cop_testPrevMotionNum self == 2", false},
			{"cop_testMotionNum self == 2", true},
			{"cop_testMotionNum self == 1", false},
		});
}

// The frame number of 3410 counts within motion motionNum2, whatever motion
// was shown last.
TEST(ScriptConditions, FrameNumberCountsWithinItsOwnMotion) {
	expectAll(
		[](PrevRig &r) {
			SceneObject &o = r.obj(1);
			o.motionNum1 = 3; // door's motion 1: frames 7 .. 9
			o.frameNumPrev = 9;
			o.motionNum2 = 1; // hero's motion 1: frames 1 .. 3
			o.frameNum = 2;
		},
		{
			{"cop_testObjectPrevFrameNum self == 3", true},
			{"cop_testObjectFrameNum self == 2", true},
			{"cop_testObjectFrameNum self in 2..2", true},
		});
}

// Span tests: from pos + fraction 1 to pos + fraction 2 of the frame's size,
// both ends included. Drawn: x 100 .. 110, y 50 .. 70; next: x 200 .. 216,
// y 300 .. 312.
TEST(ScriptConditions, SpanTestsOfEitherDrawing) {
	expectAll(nullptr, {
						   {"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 100", true},
						   {"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 110", true},
						   {"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 111", false},
						   {"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 99", false},
						   {"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 205", false},
						   {"cop_testObjectTransformXPos self 0 1 0 1 1 0 216", true},
						   {"cop_testObjectTransformXPos self 0 1 0 1 1 0 217", false},
						   {"cop_testObjectTransformXPos self 0 1 0 1 1 0 105", false},
						   {"cop_testPrevObjectTransformYPos self 0 1 0 1 1 0 70", true},
						   {"cop_testPrevObjectTransformYPos self 0 1 0 1 1 0 71", false},
						   {"cop_testPrevObjectTransformYPos self 0 1 0 1 1 0 300", false},
						   {"cop_testObjectTransformYPos self 1 2 0 1 1 0 306", true}, // 306 .. 312
						   {"cop_testObjectTransformYPos self 1 2 0 1 1 0 305", false},
						   {"cop_testObjectTransformYPos self 1 2 0 1 1 0 60", false},
					   });
}

TEST(ScriptConditions, SpanTestsLookAtTheirOwnState) {
	// Drawn but now hidden.
	expectAll([](PrevRig &r) { r.obj(1).state = 0; },
			  {
				  {"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 105", true},
				  {"cop_testPrevObjectTransformYPos self 0 1 0 1 1 0 60", true},
				  {"cop_testObjectTransformXPos self 0 1 0 1 1 0 205", false},
				  {"cop_testObjectTransformYPos self 0 1 0 1 1 0 305", false},
				  // 3050 takes the drawn rectangle but the state of the next drawing.
				  {"cop_isObjectInRect self 0 100 0 100", false},
			  });
	// Not drawn, to be shown (tested by a direct call: an object not drawn
	// runs no script).
	expectAll(
		[](PrevRig &r) {
			r.obj(1).statePrev = 0;
			r.obj(1).state = 1;
		},
		{
			{"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 105", false},
			{"cop_testObjectTransformXPos self 0 1 0 1 1 0 205", true},
			{"cop_testObjectTransformYPos self 0 1 0 1 1 0 305", true},
			{"cop_isObjectInRect self 110 110 70 70", true}, // the corner, inclusive
			{"cop_isObjectInRect self 111 200 0 479", false},
		});
}

// Mirroring: the span test mirrors a fraction f to size - f, the transformed
// position to size - f - 1. Drawn mirrored (10 wide at 100): the span
// (0, 1, 0) .. (0, 1, 3) is 107 .. 110; the point (0, 1, 0) is 109.
TEST(ScriptConditions, MirroredSpansAndPositionsDifferByOne) {
	const auto mirrored = [](PrevRig &r) {
		r.obj(1).flipPrev = 2;
		r.obj(1).flip = 2;
		r.g->_boxesCountTable[4] = 2;
		r.g->_boxesTable[4][0] = {109, 109, 0, 479, kBoxDisabled, 0, 0, 0};
		r.g->_boxesTable[4][1] = {110, 110, 0, 479, kBoxDisabled, 0, 0, 0};
	};
	expectAll(mirrored, {
							{"cop_testPrevObjectTransformXPos self 0 1 0 0 1 3 110", true},
							{"cop_testPrevObjectTransformXPos self 0 1 0 0 1 3 107", true},
							{"cop_testPrevObjectTransformXPos self 0 1 0 0 1 3 106", false},
							{"cop_testPrevObjectTransformXPos self 0 1 0 0 1 3 111", false},
							// Next drawing: 16 wide at 200, 213 .. 216.
							{"cop_testObjectTransformXPos self 0 1 0 0 1 3 216", true},
							{"cop_testObjectTransformXPos self 0 1 0 0 1 3 212", false},
						});
	for (int box : {0, 1}) {
		PrevRig r;
		mirrored(r);
		r.g->_boxesTable[4][box].state = kBoxEnabled;
		EXPECT_EQ(r.test("cop_isObjectInBox 4 self 0 1 0 0 1 0 0 1 0 0 1 0", 1), box == 0)
			<< "the point is 100 + 10 - 0 - 1, box at " << 109 + box;
	}
}

// Motion numbers count within the animation A of the motion shown last
// (motionNum1). When the object is named and its own animation (that of
// motionFirst) is not A, A's motion number offset is added.
TEST(ScriptConditions, NamedObjectsShowingAnotherAnimationsMotionAddItsOffset) {
	const auto borrowing = [](PrevRig &r) {
		r.g->_animationsTable[1].motionNumOffset = 100; // hero's own
		r.g->_animationsTable[2].motionNumOffset = 10;  // door's
		SceneObject &o = r.obj(1);                      // hero0, motionFirst 1
		o.motionNum1 = 4;                               // door's motion 2
		o.motionNum2 = 3;                               // door's motion 1
		o.frameNumPrev = 10;
		o.frameNum = 7;
	};
	expectAll(borrowing, {
							 {"cop_testPrevMotionNum self == 2", true},
							 {"cop_testMotionNum self == 1", true},
							 {"cop_testPrevMotionNum \"hero0\" == 12", true},
							 {"cop_testMotionNum \"hero0\" == 11", true},
							 {"cop_testPrevMotionNum \"hero0\" == 2", false},
							 // door0 shows its own animation: no offset.
							 {"cop_testPrevMotionNum \"door0\" == 1", true},
							 // hero1 shows hero's motion: no offset either.
							 {"cop_testMotionNum \"hero1\" == 1", true},
						 });
	// motionNum2 in a third animation still counts from A's first motion.
	expectAll(
		[&](PrevRig &r) {
			borrowing(r);
			r.obj(1).motionNum2 = 0;
			r.obj(1).frameNum = 0;
		},
		{
			{"cop_testMotionNum self == -2", true},
			{"cop_testMotionNum \"hero0\" == 8", true},
		});
}

// --- The segment test ----------------------------------------------------------

// The segment runs from hero0's drawn position to door0's (transformed with
// (0, 1, 0), so the positions themselves); box 0 of group 4 covers 10 .. 20
// in both directions. The condition holds when no box is touched.
struct Segment {
	int16_t x1, y1, x2, y2;
	bool touched;
	const char *why;
};

bool notIntersecting(ScriptRig &r, const Segment &s, const char *group = "4") {
	r.obj(0).xPrev = s.x1, r.obj(0).yPrev = s.y1;
	r.obj(1).xPrev = s.x2, r.obj(1).yPrev = s.y2;
	return r.test(std::string("cop_isObjectNotIntersectingBox ") + group +
				  " \"hero0\" 0 1 0 0 1 0 \"door0\" 0 1 0 0 1 0");
}

void segmentScene(ScriptRig &r) {
	r.addAnim("hero", 1);
	r.addAnim("door", 1);
	r.g->_boxesCountTable[4] = 1;
	r.g->_boxesTable[4][0] = {10, 20, 10, 20, kBoxEnabled, 0, 0, 0};
}

TEST(ScriptConditions, SegmentTouchesBoxGeometry) {
	const Segment cases[] = {
		{15, 15, 40, 40, true, "one end inside"},
		{40, 40, 20, 20, true, "one end on the corner"},
		{0, 12, 30, 18, true, "both ends outside, crossing diagonally (left edge at y 14)"},
		{30, 18, 0, 12, true, "the same, the other way"},
		{12, 0, 18, 30, true, "steep crossing through top and bottom"},
		{0, 15, 15, 0, false, "past the corner: edges at y 5, -5 and x 5, -5"},
		{0, 15, 30, 15, true, "horizontal through"},
		{15, 0, 15, 30, true, "vertical through"},
		{0, 25, 30, 25, false, "horizontal below"},
		{0, 0, 9, 30, false, "left of the box"},
		{21, 0, 40, 30, false, "right of the box"},
		// Bottom edge: x = 0 - (0 - 20) * -10 / -21 = -(200 / -21) = 9 with
		// truncation toward zero (10, on the box, when rounding down).
		{0, 0, 10, 21, false, "just past the lower left corner"},
		{0, 0, 10, 20, true, "the lower left corner itself"},
		{-30000, 15, 30000, 15, true, "horizontal from far away"},
	};
	for (const Segment &s : cases) {
		ScriptRig r;
		segmentScene(r);
		EXPECT_EQ(notIntersecting(r, s), !s.touched) << s.why;
	}
}

TEST(ScriptConditions, SegmentTestCountsOnlyEnabledBoxesOfGAndGPlus10) {
	const Segment through = {0, 12, 30, 18, true, ""};
	struct Case {
		uint8_t state;
		int group, count;
		const char *operand;
		bool touched;
	};
	const Case cases[] = {
		{kBoxEnabled, 4, 1, "4", true},    {kBoxDisabled, 4, 1, "4", false}, {kBoxRedraw, 4, 1, "4", false},
		{kBoxEnabled, 14, 1, "4", true},   {kBoxEnabled, 4, 0, "4", false},  {kBoxEnabled, 3, 1, "4", false},
		{kBoxEnabled, 14, 1, "14", false}, // group 14 as g: outside 0 .. 9, no boxes
	};
	for (const Case &c : cases) {
		ScriptRig r;
		r.addAnim("hero", 1);
		r.addAnim("door", 1);
		r.g->_boxesCountTable[c.group] = c.count;
		r.g->_boxesTable[c.group][0] = {10, 20, 10, 20, c.state, 0, 0, 0};
		EXPECT_EQ(notIntersecting(r, through, c.operand), !c.touched)
			<< "state " << int(c.state) << " group " << c.group << " count " << c.count << " g " << c.operand;
	}
	// A second box touched later in the group counts too.
	ScriptRig r;
	segmentScene(r);
	r.g->_boxesCountTable[4] = 3;
	r.g->_boxesTable[4][0] = {500, 600, 500, 600, kBoxEnabled, 0, 0, 0};
	r.g->_boxesTable[4][1] = {0, 5, 0, 5, kBoxDisabled, 0, 0, 0};
	r.g->_boxesTable[4][2] = {10, 20, 10, 20, kBoxEnabled, 0, 0, 0};
	EXPECT_FALSE(notIntersecting(r, through));
}

TEST(ScriptConditions, SegmentTestNeedsBothObjectsDrawn) {
	const Segment away = {0, 100, 30, 100, false, ""};
	for (int object : {0, 1}) {
		ScriptRig r;
		segmentScene(r);
		EXPECT_TRUE(notIntersecting(r, away));
		r.obj(object).statePrev = 0; // tested by a direct call, as for the current object
		EXPECT_FALSE(notIntersecting(r, away)) << "object " << object << " not drawn: false, not true";
	}
	ScriptRig r;
	segmentScene(r);
	EXPECT_FALSE(r.test("cop_isObjectNotIntersectingBox 4 \"hero0\" 0 1 0 0 1 0 \"nobody\" 0 1 0 0 1 0"));
	EXPECT_FALSE(r.test("cop_isObjectNotIntersectingBox 4 none 0 1 0 0 1 0 \"door0\" 0 1 0 0 1 0"));
}

TEST(ScriptConditionsDeathTest, SegmentTestOnABoxOutsideTheTable) {
	ScriptRig r;
	segmentScene(r);
	EXPECT_DEATH(r.g->segmentTouchesBox(4, 10, 0, 0, 1, 1), "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10");
	EXPECT_DEATH(r.g->segmentTouchesBox(20, 0, 0, 0, 1, 1), "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10");
}

} // namespace
