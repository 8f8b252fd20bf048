// The statement loop and the end of a script pass: which objects run, how
// conditions and operators are read, opcode 100, unknown opcodes, damaged
// byte code, and the exit, game-over and end-of-game rules.

#include "script_fixture.h"

namespace {

// Each statement counts in variable v of the current object when it runs.
std::string counting(int v) {
	return "oop_evalObjectVar " + std::to_string(v) + " self += 1";
}

TEST(ScriptLoop, ConditionsAndOperatorsOfEachStatement) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.g->_keysPressed[5] = 1;
	r.setScript(0, "statement\ndo\n" + counting(1) +
					   "\nend\n"                                  // no conditions: always
					   "statement\ncop_isKeyPressed 5\ndo\nend\n" // no operators
					   "statement\ncop_isKeyPressed 5\ncop_isKeyPressed 6\ndo\n" +
					   counting(2) +
					   "\nend\n"
					   "statement\ncop_isKeyPressed 5\ncop_true\ndo\n" +
					   counting(3) + "\n" + counting(3) + "\nend\n");
	r.g->runObjectScript(0);
	EXPECT_EQ(r.obj(0).varsTable[1], 1);
	EXPECT_EQ(r.obj(0).varsTable[2], 0);
	EXPECT_EQ(r.obj(0).varsTable[3], 2);
}

TEST(ScriptLoop, AFailingConditionLeavesTheRestOfItsStatementUnread) {
	ScriptRig r;
	r.addAnim("hero", 1);
	// Read on, the rectangle condition would stop the program (x1 > x2).
	r.setScript(0, "statement\ncop_isKeyPressed 1\ncop_isObjectInRect self 9 0 0 0\ndo\n" + counting(1) +
					   "\nend\nstatement\ndo\n" + counting(2) + "\nend\n");
	r.g->runObjectScript(0);
	EXPECT_EQ(r.obj(0).varsTable[1], 0);
	EXPECT_EQ(r.obj(0).varsTable[2], 1);
}

TEST(ScriptLoop, StopEndsTheObjectsScriptOnly) {
	ScriptRig r;
	r.addAnim("hero", 2);
	r.setScript(0, "statement\ndo\n" + counting(1) + "\nstop\n" + counting(2) + "\nend\n" +
					   "statement\ndo\n" + counting(3) + "\nend\n");
	r.g->runObjectScript(0);
	r.g->runObjectScript(1);
	for (int i = 0; i < 2; ++i) {
		EXPECT_EQ(r.obj(i).varsTable[1], 1);
		EXPECT_EQ(r.obj(i).varsTable[2], 0);
		EXPECT_EQ(r.obj(i).varsTable[3], 0);
	}
}

TEST(ScriptLoop, WhichObjectsRunInAPass) {
	ScriptRig r;
	r.addAnim("hero", 4);
	r.setScript(0, "statement\ndo\n" + counting(1) + "\nend\n");
	const int16_t prev[] = {1, 0, -1, 2};
	for (int i = 0; i < 4; ++i) {
		r.obj(i).statePrev = prev[i];
		r.obj(i).mode = 0; // not restarted at the end of the pass
	}
	r.g->_isFlyScene = 1;
	r.g->runObjectsScript();
	EXPECT_EQ(r.obj(0).varsTable[1], 0) << "the first pass after a FLY scene leaves object 0 out";
	EXPECT_EQ(r.obj(1).varsTable[1], 0);
	EXPECT_EQ(r.obj(2).varsTable[1], 0);
	EXPECT_EQ(r.obj(3).varsTable[1], 1);
	r.obj(0).statePrev = 1;
	r.g->runObjectsScript();
	EXPECT_EQ(r.obj(0).varsTable[1], 1);
	EXPECT_EQ(r.obj(3).varsTable[1], 2);
}

TEST(ScriptLoop, LaterStatementsAndObjectsSeeEarlierOperators) {
	ScriptRig r;
	r.addAnim("hero", 2);
	r.setScript(0, "statement\ncop_testVar 20 == 0\ndo\noop_evalVar 20 = 1\nend\n"
				   "statement\ncop_testVar 20 == 1\ndo\noop_evalVar 21 += 1\nend\n");
	r.g->runObjectScript(0);
	r.g->runObjectScript(1);
	EXPECT_EQ(r.g->_varsTable[21], 2);
}

// The byte code of one statement with conditions and operators given as
// words, its next offset pointing at its end unless told otherwise.
Bytes statementWords(const std::vector<int16_t> &conds, const std::vector<int16_t> &ops, int next = -1) {
	ByteWriter w;
	w.i16(0);
	for (int16_t c : conds) {
		w.i16(c);
	}
	w.i16(0);
	for (int16_t o : ops) {
		w.i16(o);
	}
	Bytes b = w.take();
	const int n = next < 0 ? int(b.size()) : next;
	b[0] = uint8_t(n);
	b[1] = uint8_t(n >> 8);
	return b;
}

Bytes concat(Bytes a, const Bytes &b, int offset) {
	Bytes shifted = b;
	const int next = (shifted[0] | (shifted[1] << 8)) + offset;
	shifted[0] = uint8_t(next);
	shifted[1] = uint8_t(next >> 8);
	a.insert(a.end(), shifted.begin(), shifted.end());
	return a;
}

TEST(ScriptLoop, UnknownOpcodesAbandonTheirStatementAfterAMessage) {
	ScriptRig r;
	r.addAnim("hero", 1);
	const Bytes badCond = statementWords({77, 6000, 0, 0, 0}, {6000, 30, 0, 1});
	const Bytes badOp = statementWords({}, {6000, 31, 0, 1, 88, 6000, 32, 0, 1});
	const Bytes good = statementWords({}, {6000, 33, 0, 1});
	Bytes code =
		concat(concat(badCond, badOp, int(badCond.size())), good, int(badCond.size() + badOp.size()));
	r.setScriptBytes(0, code);
	testing::internal::CaptureStderr();
	r.g->runObjectScript(0);
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("ERROR: Invalid condition 77!"), std::string::npos) << err;
	EXPECT_NE(err.find("ERROR: Invalid operator 88!"), std::string::npos) << err;
	EXPECT_EQ(r.g->_varsTable[30], 0);
	EXPECT_EQ(r.g->_varsTable[31], 1);
	EXPECT_EQ(r.g->_varsTable[32], 0);
	EXPECT_EQ(r.g->_varsTable[33], 1);
}

// The next statement starts at next even when the operators of the one
// before read past it: next lies after the statement's start, so the loop
// still moves forward. Here the three words that oop_evalCurrentObjectX
// skips are also the header, the condition end and the opcode of the second
// statement, and its assignment (+= 0) holds the second one's variable and
// assignment code.
TEST(ScriptLoop, OperatorsReadingPastNextLeaveTheNextStatementInPlace) {
	ScriptRig r;
	r.addAnim("hero", 1);
	const int16_t var = kEvalAdd; // the second statement's variable is the first one's add code
	const int16_t words[] = {
		6,        // offset 0: next of statement 0
		0,        // no condition
		3100,     // oop_evalCurrentObjectX: three words skipped, then an assignment
		18,       // offset 6, statement 1: next, the end of the script
		0,        // no condition
		6000,     // oop_evalVar
		var,      // offset 12: 3100's assignment code, 6000's variable
		kEvalSet, // 3100's operand 0, 6000's assignment code
		7,        // 6000's operand
	};
	ByteWriter w;
	for (int16_t word : words) {
		w.i16(word);
	}
	r.setScriptBytes(0, w.take());
	r.obj(0).x = 40;
	testing::internal::CaptureStderr();
	r.g->runObjectScript(0);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(r.obj(0).x, 40) << "x += 0";
	EXPECT_EQ(r.g->_varsTable[var], 7) << "the second statement ran";
}

TEST(ScriptLoop, DamagedByteCodeStopsTheScriptInsideItsBytes) {
	struct Case {
		const char *what;
		Bytes code;
	};
	const Case cases[] = {
		{"next points back to the start", statementWords({}, {6000, 30, 1, 1}, 0)},
		{"next points backward", statementWords({}, {6000, 30, 1, 1}, -6)},
		{"next points into its own conditions",
		 concat(statementWords({}, {6000, 30, 1, 1}), statementWords({500, 1}, {}, 2), 0)},
		{"operands cut short", Bytes{10, 0, 0, 0, 0x70, 0x17, 30}},
		{"next past the end", statementWords({}, {6000, 30, 1, 1}, 400)},
		{"a name longer than the script", statementWords({3000, 200}, {})},
		{"odd operator end", statementWords({}, {6000, 30, 1, 1}, 11)},
	};
	for (const Case &c : cases) {
		ScriptRig r;
		r.addAnim("hero", 1);
		r.setScriptBytes(0, c.code);
		testing::internal::CaptureStderr();
		r.g->runObjectScript(0);
		testing::internal::GetCapturedStderr();
		EXPECT_LE(r.g->_objectScript.dataOffset, int(c.code.size())) << c.what;
		EXPECT_LE(r.g->_varsTable[30], 1) << c.what;
	}
}

TEST(ScriptLoop, ObjectReferences) {
	ScriptRig r;
	r.addAnim("hero", 3);
	struct Case {
		Bytes ref;
		int object;
		bool nameGiven;
		int consumed;
	};
	const Case cases[] = {
		{{0xFF, 0xFF}, -1, true, 2},
		{{0, 0}, 1, false, 2},
		{{6, 0, 'h', 'e', 'r', 'o', '2', 0}, 2, true, 8},
		{{5, 0, 'h', 'e', 'r', 'o', 0}, -1, true, 7},        // a prefix names nothing
		{{6, 0, 'h', 'e', 'r', 'o', '2', '2'}, -1, true, 8}, // no NUL: the name is longer
		{{0xFE, 0xFF, 0, 0}, -1, true, 2},                   // below -1: nothing more read
		{{9, 0, 'h', 'e', 'r', 'o'}, -1, true, 6},           // past the end of the script
	};
	for (const Case &c : cases) {
		r.g->_currentObjectNum = 1;
		r.g->_objectScript.reset(c.ref.data(), int(c.ref.size()));
		EXPECT_EQ(r.g->findObjectByName(), c.object);
		EXPECT_EQ(r.g->_objectNameGiven, c.nameGiven);
		EXPECT_EQ(r.g->_objectScript.dataOffset, c.consumed);
	}
}

TEST(ScriptPass, TheLastExitChosenWinsAfterThePass) {
	ScriptRig r;
	r.addAnim("hero", 2);
	r.g->_sceneConditionsCount = 3;
	r.g->_nextScenesTable[0] = {3, "A.SCN"};
	r.g->_nextScenesTable[1] = {4, "B.SCN"};
	r.g->_nextScenesTable[2] = {4, "C.SCN"};
	r.g->_switchScene = false;
	r.setScript(0, "statement\ncop_isObjectInScene \"hero0\"\ndo\noop_switchSceneClearBoxes 4\n"
				   "oop_switchSceneClearBoxes 9\nend\n"
				   "statement\ncop_isObjectInScene \"hero1\"\ndo\noop_switchSceneClearBoxes 3\nend\n");
	r.g->runObjectsScript();
	EXPECT_TRUE(r.g->_switchScene);
	EXPECT_STREQ(r.g->_nextSceneScn, "A.SCN");
	r.g->_switchScene = false;
	r.obj(1).statePrev = 0;
	r.obj(1).mode = 0;
	r.g->runObjectsScript();
	EXPECT_STREQ(r.g->_nextSceneScn, "B.SCN") << "a number twice in the exits selects its first entry";
}

TEST(ScriptPass, EndOfPassResetsDialogueAndRestartsObjects) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.g->_dialogueEnded = true;
	r.obj(0).mode = 1;
	r.setScript(0, "statement\ndo\noop_initializeObject self 0\nend\n");
	r.g->runObjectsScript();
	EXPECT_FALSE(r.g->_dialogueEnded);
	EXPECT_EQ(r.obj(0).state, 1) << "hidden, then restarted by its mode in the same pass";
}

TEST(ScriptPass, GameOverStartsItsMusicOnce) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.g->_varsTable[kVarLifeLevel] = 10;
	r.g->runObjectsScript();
	EXPECT_TRUE(r.g->_gameOver);
	EXPECT_STREQ(r.g->_currentMusic, "..\\midi\\gameover.mid");
	snprintf(r.g->_currentMusic, sizeof(r.g->_currentMusic), "other");
	r.g->runObjectsScript();
	EXPECT_STREQ(r.g->_currentMusic, "other");
	r.g->_gameOver = false; // as when a scene is entered
	r.g->runObjectsScript();
	EXPECT_STREQ(r.g->_currentMusic, "..\\midi\\gameover.mid");
}

TEST(ScriptPass, EndOfGameFiresOnceAlsoWithoutObjects) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.setScript(0, "statement\ndo\noop_evalVar 241 = 1\nend\n");
	r.g->_switchScene = false;
	r.g->runObjectsScript();
	EXPECT_EQ(r.g->_varsTable[kVarFinalMovie], 2);
	EXPECT_STREQ(r.g->_nextSceneScn, "END.SCN");
	EXPECT_TRUE(r.g->_switchScene);
	EXPECT_EQ(r.g->_loadDataState, 0);
	EXPECT_EQ(r.g->_sceneObjectsCount, 0);
	snprintf(r.g->_nextSceneScn, sizeof(r.g->_nextSceneScn), "X.SCN");
	r.g->runObjectsScript();
	EXPECT_STREQ(r.g->_nextSceneScn, "X.SCN");
	r.g->_varsTable[kVarFinalMovie] = 1; // no objects loaded: the rule still applies
	r.g->runObjectsScript();
	EXPECT_STREQ(r.g->_nextSceneScn, "END.SCN");
}

TEST(ScriptPass, LockedKeyboardClearsTheKeysFirst) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.g->_keysPressed[40] = 1;
	r.setScript(0, "statement\ncop_isKeyPressed 40\ndo\noop_evalVar 30 = 1\nend\n");
	r.g->_varsTable[kVarKeyboardLocked] = 1;
	r.g->runObjectsScript();
	EXPECT_EQ(r.g->_keysPressed[40], 0);
	EXPECT_EQ(r.g->_varsTable[30], 0);
}

TEST(ScriptPassDeathTest, FatalChecks) {
	ScriptRig r;
	r.addAnim("hero", 1);
	r.g->_loadDataState = 3;
	EXPECT_DEATH(r.g->runObjectsScript(), "_loadDataState != 3");
	r.g->_loadDataState = 2;
	r.g->_sceneObjectMotionsTable[0].animNum = 5;
	EXPECT_DEATH(r.g->runObjectsScript(), "anim >= 0 && anim < _animationsCount");
	r.g->_sceneObjectMotionsTable[0].animNum = 0;
	r.setScriptBytes(0, statementWords({10000, 0}, {}));
	EXPECT_DEATH(r.g->runObjectScript(0), "len >= 1");
	r.setScriptBytes(0, statementWords({10000, 2, 0x4141}, {}));
	EXPECT_DEATH(r.g->runObjectScript(0), "len >= 1 && str\\[len - 1\\] == '\\\\0'");
}

} // namespace
