// Comparisons and assignments in 16 bits, the variable opcodes, and a few
// world operators whose rules are easy to get wrong: the kept box of object
// 0, box carry-over across a scene switch, clipping.

#include "script_fixture.h"

namespace {

TEST(ScriptExpr, AssignmentsWrapAndDivideTowardZero) {
	struct Case {
		int16_t x;
		const char *assign;
		int16_t result;
	};
	// Results keep their low 16 bits as a signed value: 30000 + 10000 = 40000 becomes 40000 -
	// 65536 = -25536, and 300 * 300 = 90000 becomes 24464. Division by zero and the unknown
	// operator 9 leave the variable as it was.
	const Case cases[] = {
		{30000, "+= 10000", -25536}, {-7, "/= 2", -3}, {7, "/= -2", -3},
		{300, "*= 300", 24464},      {5, "/= 0", 5},   {5, "?9 1", 5},
		{-32768, "-= 1", 32767},     {1, "= -4", -4},
	};
	for (const Case &c : cases) {
		ScriptRig r;
		r.addAnim("hero", 1);
		r.g->_varsTable[40] = c.x;
		testing::internal::CaptureStderr();
		// The operands take 6 bytes even when the operation is refused, so the script goes on at
		// the right place.
		EXPECT_EQ(r.runOne(false, std::string("oop_evalVar 40 ") + c.assign), 6) << c.assign;
		testing::internal::GetCapturedStderr();
		EXPECT_EQ(r.g->_varsTable[40], c.result) << c.x << " " << c.assign;
	}
}

TEST(ScriptExpr, ComparisonsReadAllTheirWords) {
	struct Case {
		int16_t value;
		const char *cmp;
		bool result;
	};
	// Ranges include both ends, an empty list matches nothing, and an unknown comparison is false.
	const Case cases[] = {
		{3, "== 3", true},         {3, "!= 3", false},         {-1, "< 0", true},  {0, "> 0", false},
		{4, "<= 4", true},         {4, ">= 5", false},         {2, "in", false},   {2, "in 1..3 8..9", true},
		{9, "in 1..3 8..9", true}, {5, "in 1..3 8..9", false}, {3, "?6 3", false},
	};
	for (const Case &c : cases) {
		ScriptRig r;
		r.addAnim("hero", 1);
		r.g->_varsTable[40] = c.value;
		// Starts as the opposite of the expected answer, so an opcode that never stores its result
		// fails.
		bool result = !c.result;
		testing::internal::CaptureStderr();
		const int consumed = r.runOne(true, std::string("cop_testVar 40 ") + c.cmp, &result);
		const std::string err = testing::internal::GetCapturedStderr();
		// The value 2 already matches 1..3, yet 8..9 must be consumed too, or the next opcode
		// would be read from the middle of the list.
		EXPECT_EQ(consumed, ScriptRig::operandBytes(true, std::string("cop_testVar 40 ") + c.cmp)) << c.cmp;
		EXPECT_EQ(result, c.result) << c.value << " " << c.cmp;
		if (c.cmp[0] == '?') {
			EXPECT_EQ(err, "ERROR: Invalid eval op 6!\n");
		}
	}
}

TEST(ScriptExpr, VariableIndexesOutsideTheirTables) {
	ScriptRig r;
	r.addAnim("hero", 1);
	EXPECT_FALSE(r.test("cop_testVar 310 == 0")) << "no such variable: false, comparison read";
	EXPECT_FALSE(r.test("cop_testVar -1 in 0..0"));
	EXPECT_FALSE(r.test("cop_testObjectVar 99 none == 0")) << "not found: the index is never checked";
	// Unlike the tests above, which answer false, an assignment to a variable outside the table
	// ends the process.
	EXPECT_DEATH(r.runOne(false, "oop_evalVar 310 = 1"), "var >= 0 && var < NUM_VARS");
	EXPECT_DEATH(r.runOne(false, "oop_evalObjectVar 10 self = 1"), "var >= 0 && var < 10");
	EXPECT_DEATH(r.test("cop_testVar 1 in 5..4"), "cmp1 <= cmp2");
	// The scene number is wider than a variable, which keeps only the low 16 bits.
	r.g->_sceneNumber = 0x12345;
	r.runOne(false, "oop_getSceneNumberInVar 7");
	EXPECT_EQ(r.g->_varsTable[7], 0x2345);
}

TEST(ScriptWorld, ObjectZeroKeepsItsBoxInStatements38And39) {
	// 37 and 40 are the neighbours just outside the exception, and object 1 shows that it belongs
	// to object 0 alone.
	for (int statement : {37, 38, 39, 40}) {
		for (int object : {0, 1}) {
			ScriptRig r;
			r.addAnim("hero", 2);
			r.g->_boxesTable[4][2].state = kBoxEnabled;
			r.g->_statementNum = statement;
			r.runOne(false, "oop_disableBox 4 2", nullptr, object);
			const bool kept = object == 0 && (statement == 38 || statement == 39);
			EXPECT_EQ(r.g->_boxesTable[4][2].state, kept ? kBoxEnabled : kBoxDisabled)
				<< statement << " " << object;
		}
	}
}

TEST(ScriptWorld, CopiedBoxesAreSeenThroughGroupPlus10AfterTheSwitch) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.g->_sceneConditionsCount = 1;
	r.g->_nextScenesTable[0] = {3, "NEXT.SCN"};
	r.g->_boxesCountTable[2] = 1;
	r.g->_boxesTable[2][0] = {0, 50, 0, 50, kBoxEnabled, 0, 0, 0};
	// The copy replaces what group 12 held: its count goes from 3 to 1, the count of group 2, and
	// not to 4.
	r.g->_boxesCountTable[12] = 3;
	r.runOne(false, "oop_switchSceneCopyBoxes 3");
	// The index is the exit's place in _nextScenesTable, not its number 3.
	EXPECT_EQ(r.g->_nextSceneIndex, 0);
	EXPECT_EQ(r.g->_boxesCountTable[12], 1);
	r.g->clearSceneData(-1);
	r.addAnim("next", 1);
	r.obj(0).xPrev = r.obj(0).yPrev = 10;
	EXPECT_EQ(r.g->_boxesCountTable[2], 0);
	// Group 2 is empty by now, so the hit at 10, 10 can only come from the box carried over in
	// group 12.
	EXPECT_TRUE(r.test("cop_isObjectInBox 2 self 0 1 0 1 1 0 0 1 0 1 1 0"));
	r.runOne(false, "oop_switchSceneClearBoxes 3");
	EXPECT_EQ(r.g->_boxesCountTable[12], 1) << "no exit 3 in the new scene: nothing happens";
	// clearSceneData set this count to 0. Raising it makes the exit 3 still stored in entry 0
	// count again.
	r.g->_sceneConditionsCount = 1;
	r.runOne(false, "oop_switchSceneClearBoxes 3");
	EXPECT_EQ(r.g->_boxesCountTable[12], 0);
	EXPECT_FALSE(r.test("cop_isObjectInBox 2 self 0 1 0 1 1 0 0 1 0 1 1 0"));
	EXPECT_TRUE(r.test("cop_isObjectNotInBox 2 self 0 1 0 1 1 0 0 1 0 1 1 0"));
}

TEST(ScriptWorld, ClipAndMoveBoxesOfTheScenesGroupsOnly) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.g->_boxesCountTable[0] = 2;
	r.g->_boxesTable[0][0] = {-20, 30, 10, 700, kBoxEnabled, 0, 0, 0};
	r.g->_boxesTable[0][1] = {-90, -50, 0, 5, kBoxEnabled, 0, 0, 0};
	// The same box as in group 0, but in a group that clipping and moving must leave alone.
	r.g->_boxesCountTable[15] = 1;
	r.g->_boxesTable[15][0] = {-20, 30, 10, 700, kBoxEnabled, 0, 0, 0};
	r.runOne(false, "oop_clipBoxes 0 0 639 479");
	EXPECT_EQ(r.g->_boxesTable[0][0].x1, 0);
	EXPECT_EQ(r.g->_boxesTable[0][0].y2, 479);
	EXPECT_EQ(r.g->_boxesTable[0][1].x1, 0) << "wholly left: a line on xMin";
	EXPECT_EQ(r.g->_boxesTable[0][1].x2, 0);
	r.runOne(false, "oop_evalBoxesXPos += 5");
	// Clipping left x from 0 to 30, and both edges then move by 5.
	EXPECT_EQ(r.g->_boxesTable[0][0].x1, 5);
	EXPECT_EQ(r.g->_boxesTable[0][0].x2, 35);
	EXPECT_EQ(r.g->_boxesTable[15][0].x1, -20);
}

} // namespace
