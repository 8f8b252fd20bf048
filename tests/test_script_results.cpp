// The numbers the object operators produce, each worked out by hand from
// the rules of the operator (the derivation stands beside the case): motion
// and frame changes of the adjust and setup families, straight and
// mirrored, the wrapped offsets, grid alignment, saved status, the three
// modes of oop_initializeObject and the start motion and frame that the cel
// operators leave for it.

#include "script_fixture.h"

#include <iterator>
#include <sstream>

namespace {

// Animations pad (object 0, motion 0, frame 0), hero (object 1, motions 1
// and 2, frames 1-3 and 4-6) and door (object 2, motions 3 and 4, frames
// 7-9 and 10-12), so that no index of hero or door is 0. hero0 is the
// current object, last drawn at (100, 50) on frame 1.
struct World : ScriptRig {
	static const int kHero = 1, kDoor = 2; // object indexes; pad0 is object 0
	World() {
		addAnim("pad", 1, 1, 1);
		addAnim("hero", 1, 2, 3);
		addAnim("door", 1, 2, 3);
		setFrame(1, 10, 20, 3, 4);   // P: hero motion 1, frame 1
		setFrame(4, 8, 8, -5, 10);   // hero motion 2, frame 1
		setFrame(5, 16, 12, 7, -2);  // hero motion 2, frame 2
		setFrame(6, 16, 12, 15, -2); // hero motion 2, frame 3
		setFrame(10, 6, 6, 1, 2);    // door motion 2, frame 1
		place(kHero, 100, 50, 1);
	}
	SceneObject &hero() { return obj(kHero); }
	int op(const std::string &line) { return runOne(false, line, nullptr, kHero); }
};

// Every field, for comparisons that show what differs.
std::string fields(const SceneObject &o) {
	std::ostringstream s;
	s << "init " << o.xInit << "," << o.yInit << " z" << o.zInit << " flip" << o.flipInit << " motion"
	  << o.motionInit << " frame" << o.frameInit << " | pos " << o.x << "," << o.y << " z" << o.z << " flip"
	  << o.flip << " frame" << o.frameNum << " motion" << o.motionNum2 << " state" << o.state << " | prev "
	  << o.xPrev << "," << o.yPrev << " z" << o.zPrev << " flip" << o.flipPrev << " frame" << o.frameNumPrev
	  << " motion" << o.motionNum1 << " state" << o.statePrev << " | mode " << o.mode << "/" << o.modeRndMul
	  << " first" << o.motionFirst << " " << o.name;
	for (int16_t v : o.varsTable) {
		s << " " << v;
	}
	return s.str();
}

struct Placement {
	const char *line;
	int16_t flipPrev;
	int motionNum2, frameNum;
	int16_t x, y;
};

void expectPlacements(const Placement *cases, size_t count) {
	for (size_t k = 0; k < count; ++k) {
		const Placement &c = cases[k];
		SCOPED_TRACE(std::string(c.line) + " flipPrev " + std::to_string(c.flipPrev));
		World w;
		w.hero().flipPrev = c.flipPrev;
		w.op(c.line);
		EXPECT_EQ(w.hero().motionNum2, c.motionNum2);
		EXPECT_EQ(w.hero().frameNum, c.frameNum);
		EXPECT_EQ(w.hero().x, c.x);
		EXPECT_EQ(w.hero().y, c.y);
		EXPECT_EQ(w.hero().xPrev, 100) << "the last drawn place stays";
		EXPECT_EQ(w.hero().frameNumPrev, 1);
	}
}

// P is frame 1 (10 x 20, offsets 3, 4). Straight: x = 100 - 3 + ox; mirrored:
// x = 100 + 3 - ox + 10 - N.width; y = 50 - 4 + oy. ox and oy are the new
// frame's offsets unless the operator gives them.
TEST(ScriptResults, AdjustFamily) {
	const Placement cases[] = {
		// N = frame 5 (16 x 12, offsets 7, -2)
		{"oop_adjustObjectPos_vv0000 self 2 2", 0, 2, 5, 104, 44},
		{"oop_adjustObjectPos_vv0000 self 2 2", 2, 2, 5, 90, 44},  // 6 wider: 6 more to the left
		{"oop_adjustObjectPos_vv0000 self 2 2", 1, 2, 5, 104, 44}, // flip 1 moves like no flip
		{"oop_adjustObjectPos_vv1v00 self 2 2 20 99", 0, 2, 5, 117, 44},
		{"oop_adjustObjectPos_vv1v00 self 2 2 20 99", 2, 2, 5, 77, 44},
		{"oop_adjustObjectPos_vv1v1v self 2 2 20 30", 0, 2, 5, 117, 76},
		{"oop_adjustObjectPos_vv1v1v self 2 2 20 30", 2, 2, 5, 77, 76},
		// N = frame 4, the first of motion 2 (8 x 8, offsets -5, 10)
		{"oop_adjustObjectPos_1v0000 self 2", 0, 2, 4, 92, 56},
		{"oop_adjustObjectPos_1v0000 self 2", 2, 2, 4, 110, 56},
		{"oop_adjustObjectPos_1v1v1v self 2 20 30", 0, 2, 4, 117, 76},
		{"oop_adjustObjectPos_1v1v1v self 2 20 30", 2, 2, 4, 85, 76},
		// Named: motions count from door0's first motion (3): motion 4, frame
		// 10 (6 x 6, offsets 1, 2).
		{"oop_adjustObjectPos_vv0000 \"door0\" 2 1", 0, 4, 10, 98, 48},
		{"oop_adjustObjectPos_1v0000 \"door0\" 2", 2, 4, 10, 106, 48},
		// Named by its own name: hero0's first motion, the same as self.
		{"oop_adjustObjectPos_vv0000 \"hero0\" 2 2", 0, 2, 5, 104, 44},
	};
	expectPlacements(cases, std::size(cases));
}

// Assignments to one field of the named object, or of the current one
// after three ignored words; all in 16 bits.
TEST(ScriptResults, FieldAssignments) {
	struct Case {
		const char *line;
		int16_t SceneObject::*field;
		int16_t before, after;
	};
	const Case cases[] = {
		{"oop_evalCurrentObjectX 7 8 9 += 5", &SceneObject::x, 100, 105},
		{"oop_evalCurrentObjectY -1 -1 -1 -= 60", &SceneObject::y, 50, -10},
		{"oop_evalObjectX \"door0\" += 1", &SceneObject::x, 32767, -32768},
		{"oop_evalObjectY \"door0\" *= -3", &SceneObject::y, 12000, 29536},
		{"oop_evalObjectZ \"door0\" /= 4", &SceneObject::z, -9, -2},
		{"oop_evalObjectXInit \"door0\" = -7", &SceneObject::xInit, 3, -7},
		{"oop_evalObjectYInit \"door0\" -= 1", &SceneObject::yInit, -32768, 32767},
		{"oop_evalObjectZInit \"door0\" += 2", &SceneObject::zInit, 40, 42},
	};
	for (const Case &c : cases) {
		World w;
		const bool current = strstr(c.line, "Current") != nullptr;
		SceneObject &o = w.obj(current ? World::kHero : World::kDoor);
		o.*c.field = c.before;
		w.op(c.line);
		EXPECT_EQ(o.*c.field, c.after) << c.line;
	}
	// A current object of state 0 is left alone, its operands skipped.
	World w;
	w.hero().state = 0;
	w.setScript(
		1, "statement\ndo\noop_evalCurrentObjectX 7 8 9 += 5\noop_evalVar 9 = 1\nend\n"); // hero's script
	w.g->runObjectScript(World::kHero);
	EXPECT_EQ(w.hero().x, 100);
	EXPECT_EQ(w.g->_varsTable[9], 1);
}

// Positions are 16-bit: a frame change near the edge of the range wraps.
TEST(ScriptResults, PlacementWrapsIn16Bits) {
	World w;
	w.place(World::kHero, 32766, -32760, 1);
	w.op("oop_adjustObjectPos_vv1v1v self 2 2 20 -30");
	EXPECT_EQ(w.hero().x, -32753) << "32766 - 3 + 20";
	EXPECT_EQ(w.hero().y, 32742) << "-32760 - 4 - 30";
}

// X window "0 1 -2 1 2 0" on P's width 10: ends -2 and 5, so min -2, range 7.
// Y window "0 1 0 1 4 0" on P's height 20: ends 0 and 5, so min 0, range 5.
// wrap(d, min, range): k = (min - range + 1) / range, v = k * range + d rem
// range, plus range when below min.
// Frame 3 of motion 2 is frame 6 (16 x 12, offsets 15, -2): dx = 15 - 3 = 12,
// wrap(12, -2, 7): k = -8 / 7 = -1, v = -7 + 5 = -2. dy = -2 - 4 = -6,
// wrap(-6, 0, 5): k = -4 / 5 = 0, v = -1 + 5 = 4.
// Frame 1 of motion 2 is frame 4 (8 x 8, offsets -5, 10): dx = -8,
// wrap(-8, -2, 7) = -7 - 1 + 7 = -1. dy = 6, wrap(6, 0, 5) = 1.
// Straight x = 100 + dx; mirrored x = 100 - dx + 10 - N.width; y = 50 + dy,
// or for y mode 3 y = 50 + oy - 4.
TEST(ScriptResults, SetupFamilyWrapsIntoItsWindows) {
	const Placement cases[] = {
		{"oop_setupObjectPos_121 self 0 1 -2 1 2 0 2 3", 0, 2, 6, 98, 44},
		{"oop_setupObjectPos_121 self 0 1 -2 1 2 0 2 3", 2, 2, 6, 96, 44},
		{"oop_setupObjectPos_122 self 0 1 -2 1 2 0 0 1 0 1 4 0 2 3", 0, 2, 6, 98, 54},
		{"oop_setupObjectPos_123 self 0 1 -2 1 2 0 2 3 99 30", 0, 2, 6, 98, 76},
		{"oop_setupObjectPos_123 self 0 1 -2 1 2 0 2 3 99 30", 2, 2, 6, 96, 76},
		{"oop_setupObjectPos_021 self 0 1 -2 1 2 0 2", 0, 2, 4, 99, 56},
		{"oop_setupObjectPos_021 self 0 1 -2 1 2 0 2", 2, 2, 4, 103, 56},
		{"oop_setupObjectPos_022 self 0 1 -2 1 2 0 0 1 0 1 4 0 2", 0, 2, 4, 99, 51},
		{"oop_setupObjectPos_022 self 0 1 -2 1 2 0 0 1 0 1 4 0 2", 2, 2, 4, 103, 51},
		{"oop_setupObjectPos_023 self 0 1 -2 1 2 0 2 99 30", 0, 2, 4, 99, 76},
		// Window [20, 30): k = 11 / 10 = 1; dx 12 gives 10 + 2, below 20: 22.
		{"oop_setupObjectPos_121 self 0 1 20 0 1 30 2 3", 0, 2, 6, 122, 44},
		// Ends given the other way round: the same window.
		{"oop_setupObjectPos_121 self 1 2 0 0 1 -2 2 3", 0, 2, 6, 98, 44},
		// A window of range 0 leaves the offset as it is.
		{"oop_setupObjectPos_121 self 0 1 5 0 1 5 2 3", 0, 2, 6, 112, 44},
		// Named: door0's motion 2 frame 1 is frame 10 (offsets 1, 2): dx = -2, dy = -2.
		{"oop_setupObjectPos_121 \"door0\" 0 1 -2 1 2 0 2 1", 0, 4, 10, 98, 48},
	};
	expectPlacements(cases, std::size(cases));
}

// The phase t = (x - xInit - initial term - frame term - c) rem b (plus b
// when negative); t > b / 2 moves forward by min(d, b - t), otherwise back
// by min(d, t). hero0 starts on frame 1 (10 x 20, offsets 3, 4) from
// (10, 20); frame 5 is 16 x 12 with offsets 7, -2. Only the current fields
// count: the last drawn place is far away.
TEST(ScriptResults, GridAlignmentMovesTowardTheNearestLine) {
	struct Case {
		const char *line;
		int16_t pos; // x or y before
		int frame;   // frameNum
		int16_t flip, flipInit;
		int16_t result;
	};
	const Case cases[] = {
		{"oop_translateObjectXPos self 0 8 0 2", 37, 1, 0, 0, 35}, // t = 27 rem 8 = 3: back 2
		{"oop_translateObjectXPos self 0 8 0 5", 37, 1, 0, 0, 34}, // back t = 3
		{"oop_translateObjectXPos self 0 8 0 5", 40, 1, 0, 0, 42}, // t = 6: forward 8 - 6
		{"oop_translateObjectXPos self 0 8 0 1", 40, 1, 0, 0, 41}, // forward d = 1
		{"oop_translateObjectXPos self 0 8 0 9", 42, 1, 0, 0, 42}, // t = 0: stays
		{"oop_translateObjectXPos self 0 8 0 9", 39, 1, 0, 0, 42}, // t = 5, just above 4
		{"oop_translateObjectXPos self 0 8 0 9", 38, 1, 0, 0, 34}, // t = 4 = b / 2: back
		{"oop_translateObjectXPos self 0 8 0 9", 5, 1, 0, 0, 2},   // -5 rem 8 = -5, + 8 = 3
		{"oop_translateObjectXPos self 0 8 3 9", 37, 1, 0, 0, 37}, // c = 3: t = 24 rem 8 = 0
		{"oop_translateObjectXPos self 0 7 0 9", 14, 1, 0, 0, 17}, // t = 4 > 7 / 2 = 3
		{"oop_translateObjectXPos self 0 8 0 9", 41, 5, 0, 0, 38}, // frame term 7 - 3: t = 27 rem 8
		// Frame term 1 + 10 - 16 + 3 - 7 = -9, initial term 1 - 10 - 1 = -10:
		// t = (37 - 10 + 10 + 9 - 3) rem 8 = 3.
		{"oop_translateObjectXPos self 1 8 3 9", 37, 5, 2, 2, 34},
		{"oop_translateObjectXPos self 1 8 3 9", 37, 5, 2, 0, 36}, // t = 33 rem 8 = 1
		{"oop_translateObjectXPos self 1 8 3 9", 37, 5, 0, 2, 39}, // frame term 4: t = 30 rem 8 = 6
		{"oop_translateObjectXPos self 1 8 3 9", 37, 5, 1, 1, 33}, // flip 1 is not mirrored in X: t = 4
		{"oop_translateObjectYPos self 0 8 0 9", 47, 1, 0, 0, 44}, // t = 27 rem 8 = 3
		// Frame term 1 + 20 - 12 + 4 + 2 = 15, initial term 1 - 20 - 1 = -20:
		// t = (47 - 20 + 20 - 15 - 3) rem 8 = 5.
		{"oop_translateObjectYPos self 1 8 3 9", 47, 5, 1, 1, 50},
		{"oop_translateObjectYPos self 1 8 3 9", 47, 5, 2, 2, 49}, // frame term -6: t = 30 rem 8 = 6
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.pos) + " frame " +
					 std::to_string(c.frame) + " flip " + std::to_string(c.flip) + "/" +
					 std::to_string(c.flipInit));
		World w;
		SceneObject &o = w.hero();
		o.xInit = 10;
		o.yInit = 20;
		o.xPrev = o.yPrev = 1000;
		const bool yAxis = strstr(c.line, "YPos") != nullptr;
		(yAxis ? o.y : o.x) = c.pos;
		o.frameNum = int16_t(c.frame);
		o.flip = c.flip;
		o.flipInit = c.flipInit;
		w.op(c.line);
		EXPECT_EQ(yAxis ? o.y : o.x, c.result);
	}
}

TEST(ScriptResults, GridAlignmentMovesTheNamedObject) {
	World w;
	SceneObject &door = w.obj(World::kDoor);
	door.xInit = 0;
	door.x = 13; // on frame 7 with offsets 0: t = 13 rem 8 = 5
	w.op("oop_translateObjectXPos \"door0\" 0 8 0 9");
	EXPECT_EQ(door.x, 16);
	EXPECT_EQ(w.hero().x, 100);
}

// Entry i gets the object as last drawn: its right edge when mirrored, and
// motion and frame counted from its animation's first motion and the
// motion's first frame.
TEST(ScriptResults, SavedStatusOfAMirroredObject) {
	struct Case {
		int16_t flipPrev;
		int16_t x;
	};
	for (const Case c : {Case{2, 205}, Case{0, 200}, Case{1, 200}}) {
		World w;
		SceneObject &door = w.obj(World::kDoor);
		door.xPrev = 200;
		door.yPrev = 60;
		door.zPrev = 7;
		door.flipPrev = c.flipPrev;
		door.motionNum1 = 4;
		door.frameNumPrev = 12;
		w.setFrame(12, 6, 9, 0, 0);
		// The fields of the next drawing differ from all of these.
		door.x = door.y = door.z = 1;
		door.flip = 0;
		door.motionNum2 = 3;
		door.frameNum = 7;
		w.runOne(false, "oop_saveObjectStatus 199", nullptr, World::kDoor);
		const SceneObjectStatus &st = w.g->_sceneObjectStatusTable[199];
		EXPECT_EQ(st.x, c.x) << c.flipPrev;
		EXPECT_EQ(st.y, 60);
		EXPECT_EQ(st.z, 7);
		EXPECT_EQ(st.motionNum, 1) << "motion 4 of door's motions 3, 4";
		EXPECT_EQ(st.frameNum, 2) << "frame 12 of motion 4's frames 10 .. 12";
		EXPECT_EQ(st.flip, c.flipPrev);
	}
}

TEST(ScriptResultsDeathTest, SavedStatusEntryOutsideTheTable) {
	World w;
	EXPECT_DEATH(w.op("oop_saveObjectStatus 200"), "i >= 0 && i < NUM_SCENE_OBJECT_STATUS");
	EXPECT_DEATH(w.op("oop_saveObjectStatus -1"), "i >= 0 && i < NUM_SCENE_OBJECT_STATUS");
}

// hero0 is drawn at (100, 50) on frame 1 and set for the next drawing at
// (104, 44) on frame 5; it restarts from (10, 20), depth 3, motion 2 frame
// 3 (frame 6, 16 wide).
void prepareInitialize(World &w, int16_t state, int16_t mode = 0, int16_t flipInit = 0) {
	SceneObject &o = w.hero();
	o.state = state;
	o.statePrev = state == 0 ? 0 : 1;
	o.x = 104;
	o.y = 44;
	o.frameNum = 5;
	o.motionNum2 = 2;
	o.xInit = 10;
	o.yInit = 20;
	o.zInit = 3;
	o.z = o.zPrev = 9;
	o.flipInit = flipInit;
	o.motionInit = 1;
	o.frameInit = 2;
	o.mode = mode;
}

// What reinitializing gives: the start values, and the prev fields too when
// the object was inactive (state 0) rather than leaving (-1).
void restarted(SceneObject &o, int16_t state, bool prevToo, int16_t x) {
	o.motionNum1 = o.motionNum2 = 2;
	o.x = x;
	o.y = 20;
	o.flip = o.flipPrev = o.flipInit;
	o.z = o.zPrev = 3;
	o.frameNum = 6;
	if (prevToo) {
		o.xPrev = o.x;
		o.yPrev = o.y;
		o.frameNumPrev = o.frameNum;
	}
	o.state = o.statePrev = state;
}

TEST(ScriptResults, InitializeObjectModes) {
	struct Case {
		const char *what;
		int16_t state, mode, flipInit;
		int16_t initMode; // the operand
		std::function<void(SceneObject &)> expect;
	};
	const Case cases[] = {
		{"hide an inactive object", 0, 1, 0, 0, [](SceneObject &) {}},
		{"hide an active object", 1, 1, 0, 0,
		 [](SceneObject &o) {
			 o.x = 100, o.y = 50, o.frameNum = 1;
			 o.state = -1;
		 }},
		{"show an active object", 1, 0, 0, 1, [](SceneObject &) {}},
		{"show a still object", 2, 0, 0, 1, [](SceneObject &o) { o.state = 1; }},
		{"show an inactive object whose mode never starts it", 0, 0, 0, 1,
		 [](SceneObject &o) { restarted(o, 1, true, 10); }},
		{"show a mirrored one: right edge at xInit", 0, 3, 2, 1,
		 [](SceneObject &o) { restarted(o, 1, true, 10 - 16 + 1); }},
		{"show a leaving object: its prev fields stay", -1, 0, 0, 1,
		 [](SceneObject &o) { restarted(o, 1, false, 10); }},
		{"freeze an active object", 1, 0, 0, 2,
		 [](SceneObject &o) {
			 o.x = 100, o.y = 50, o.frameNum = 1;
			 o.state = 2;
		 }},
		{"freeze an inactive object: started still", 0, 1, 0, 2,
		 [](SceneObject &o) { restarted(o, 2, true, 10); }},
		{"freeze a still object", 2, 0, 0, 2, [](SceneObject &) {}},
		{"another mode", 1, 1, 0, 7, [](SceneObject &) {}},
		{"another mode, inactive object", 0, 1, 0, -1, [](SceneObject &) {}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		World w;
		prepareInitialize(w, c.state, c.mode, c.flipInit);
		SceneObject expected = w.hero();
		c.expect(expected);
		w.op("oop_initializeObject self " + std::to_string(c.initMode));
		EXPECT_EQ(fields(w.hero()), fields(expected));
	}
}

// Hiding a still object erases its picture at once: the rectangle of its
// last frame at its last drawn place comes back from the background.
TEST(ScriptResults, HidingAStillObjectErasesItsPicture) {
	for (int16_t state : {2, 1}) {
		World w;
		prepareInitialize(w, state);
		std::vector<uint8_t> background(640 * 480, 7);
		w.g->_bitmapBuffer3 = {639, 479, 640, background.data()};
		w.g->_bitmapBuffer1 = {639, 479, 640, w.g->_bitmapBuffer2};
		memset(w.g->_bitmapBuffer2, 1, 640 * 480);
		w.op("oop_initializeObject self 0");
		EXPECT_EQ(w.hero().state, -1);
		// Frame 1 is 10 x 20 at (100, 50): screen rows 50 .. 69 are bitmap
		// rows 479 - 69 .. 479 - 50.
		int erased = 0, outside = 0;
		for (int row = 0; row < 480; ++row) {
			for (int col = 0; col < 640; ++col) {
				if (w.g->_bitmapBuffer2[row * 640 + col] == 7) {
					++erased;
					outside += !(row >= 410 && row <= 429 && col >= 100 && col <= 109);
				}
			}
		}
		EXPECT_EQ(erased, state == 2 ? 200 : 0) << state;
		EXPECT_EQ(outside, 0);
	}
}

// The cel operators set the start motion and frame (counted from 1 in the
// byte code) that the next restart uses.
TEST(ScriptResults, CelOperatorsChooseTheStartMotionAndFrame) {
	World w;
	prepareInitialize(w, 0, 1);
	w.hero().motionInit = w.hero().frameInit = 0;
	w.op("oop_setObjectCel self 2 3");
	EXPECT_EQ(w.hero().motionInit, 1);
	EXPECT_EQ(w.hero().frameInit, 2);
	w.op("oop_initializeObject self 1");
	EXPECT_EQ(w.hero().motionNum1, 2);
	EXPECT_EQ(w.hero().frameNum, 6) << "motion 2 frame 3";

	SceneObject &door = w.obj(World::kDoor);
	door.frameInit = 2;
	w.op("oop_resetObjectCel \"door0\" 2");
	EXPECT_EQ(door.motionInit, 1);
	EXPECT_EQ(door.frameInit, 0);
	door.state = 0;
	door.mode = 1;
	w.g->reinitializeObject(World::kDoor);
	EXPECT_EQ(door.motionNum2, 4);
	EXPECT_EQ(door.frameNum, 10) << "door's motion 2 frame 1";
}

// A direct setter whose script ends inside its operands stores nothing: not
// the 0 of the missing word (a motionInit of -1 would send the next restart
// outside the motion table), nor the words read before it.
TEST(ScriptResults, DirectSettersCutShortStoreNothing) {
	const char *lines[] = {
		"oop_setObjectFlip self 2",  "oop_setObjectFlipInit self 2", "oop_setObjectInitPos self 300 200",
		"oop_setObjectCel self 2 3", "oop_resetObjectCel self 2",
	};
	for (const char *line : lines) {
		const Bytes code = ScriptRig::assemble(std::string("statement\ndo\n") + line + "\nend\n");
		// Every cut from just after the opcode to one byte before the end.
		for (size_t size = 6; size <= code.size(); ++size) {
			SCOPED_TRACE(std::string(line) + ", " + std::to_string(size) + " of " +
						 std::to_string(code.size()));
			World w;
			w.hero().mode = kModeAlways;
			w.hero().motionInit = 0;
			w.hero().frameInit = 1;
			const std::string before = fields(w.hero());
			w.setScriptBytes(1, Bytes(code.begin(), code.begin() + long(size)));
			testing::internal::CaptureStderr();
			w.g->runObjectScript(World::kHero);
			testing::internal::GetCapturedStderr();
			if (size == code.size()) {
				EXPECT_NE(fields(w.hero()), before) << "the whole operator stores";
				continue;
			}
			EXPECT_EQ(fields(w.hero()), before);
			w.hero().state = kObjectInactive;
			w.g->reinitializeObject(World::kHero);
			EXPECT_EQ(w.hero().motionNum2, 1) << "hero's motion 1";
			EXPECT_EQ(w.hero().frameNum, 2) << "its frame 2";
		}
	}
}

// The current object's transformed positions become the start position of
// the referenced one: mirrored, (0, 1, 0) is the right edge 100 + 10 - 1.
TEST(ScriptResults, TransformInitPosTakesTheCurrentObjectsPositions) {
	World w;
	w.hero().flipPrev = 2;
	w.op("oop_setObjectTransformInitPos \"door0\" 0 1 0 1 2 0");
	EXPECT_EQ(w.obj(World::kDoor).xInit, 109);
	EXPECT_EQ(w.obj(World::kDoor).yInit, 60) << "50 + 20 / 2, not mirrored in Y";
	EXPECT_EQ(w.hero().xInit, 0);
}

} // namespace
