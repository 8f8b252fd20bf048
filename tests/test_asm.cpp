// The kit's script assembler and disassembler: a corpus that uses every
// opcode goes through both unchanged, offsets are right, damaged byte code
// is printed raw and still assembles back, and bad text is refused with its
// line number.

#include "script_fixture.h"

#include <random>

namespace {

// One line per opcode, with every operand form.
std::string everyOpcodeCorpus() {
	// Objects appear as a quoted name, self and none, and names also carry escaped quotes,
	// backslashes and a \x01 byte. An "in" test is given with no ranges and with three, and
	// oop_setObjectMode comes twice because its last number may be left out.
	const char *lines[] = {
		"cop_true",
		"cop_isInRandomRange 3",
		"cop_isKeyPressed 37",
		"cop_isKeyNotPressed 38",
		"cop_testMouseButtons 2",
		"cop_isObjectInScene none",
		"cop_testObjectPrevState self 1",
		"cop_testObjectState \"door\" 2",
		"cop_isObjectInRect self -5 100 0 479",
		"cop_testPrevObjectTransformXPos self 1 2 0 1 1 -3 320",
		"cop_testObjectTransformXPos self 1 2 0 1 1 -3 320",
		"cop_testPrevObjectTransformYPos self 1 2 0 1 1 -3 320",
		"cop_testObjectTransformYPos self 1 2 0 1 1 -3 320",
		"cop_testObjectPrevFlip self 2",
		"cop_testObjectFlip self 0",
		"cop_testObjectPrevFrameNum self != 4",
		"cop_testObjectFrameNum self in",
		"cop_testPrevMotionNum \"a \\\"q\\\" \\\\ \\x01\" >= -32768",
		"cop_testMotionNum self in 1..2 4..4 -9..32767",
		"cop_testObjectVar 9 self ?7 1",
		"cop_testObjectAndObjectXPos self 0 1 0 1 1 0 \"b\" 0 1 0 1 1 0",
		"cop_testObjectAndObjectYPos self 0 1 0 1 1 0 none 0 1 0 1 1 0",
		"cop_testObjectMotionYPos self 8 0",
		"cop_testVar 309 < 5",
		"cop_isCurrentBagAction 3",
		"cop_isObjectInBox 2 self 0 1 0 1 1 0 0 1 0 1 1 0",
		"cop_isObjectNotInBox 9 self 0 1 0 1 1 0 0 1 0 1 1 0",
		"cop_isObjectNotIntersectingBox 1 self 1 2 0 1 2 0 \"x\" 1 2 0 1 2 0",
		"cop_isCurrentBagObject \"KEY\"",
		"cop_isLifeBarDisplayed",
		"cop_isLifeBarNotDisplayed",
		"cop_testLastDialogue > 0",
		"cop_isNextScene 4",
		"do",
		"oop_initializeObject self 2",
		"oop_evalCurrentObjectX 0 0 0 += 4",
		"oop_evalCurrentObjectY 0 0 0 -= 4",
		"oop_evalObjectX self = 1",
		"oop_evalObjectY self *= -1",
		"oop_evalObjectZ self /= 3",
		"oop_setObjectFlip self 2",
		"oop_adjustObjectPos_vv0000 self 1 2",
		"oop_adjustObjectPos_vv1v00 self 1 2 3 4",
		"oop_adjustObjectPos_vv1v1v self 1 2 3 4",
		"oop_setupObjectPos_121 self 0 1 0 1 1 0 1 2",
		"oop_setupObjectPos_122 self 0 1 0 1 1 0 0 1 0 1 1 0 1 2",
		"oop_setupObjectPos_123 self 0 1 0 1 1 0 1 2 0 3",
		"oop_adjustObjectPos_1v0000 self 2",
		"oop_adjustObjectPos_1v1v1v self 2 1 1",
		"oop_setupObjectPos_021 self 0 1 0 1 1 0 2",
		"oop_setupObjectPos_022 self 0 1 0 1 1 0 0 1 0 1 1 0 2",
		"oop_setupObjectPos_023 self 0 1 0 1 1 0 2 0 3",
		"oop_evalObjectVar 2 self ?9 3",
		"oop_translateObjectXPos self 0 8 0 2",
		"oop_translateObjectYPos self 0 8 0 2",
		"oop_setObjectMode self 2 5",
		"oop_setObjectMode self 1",
		"oop_setObjectInitPos self 1 2",
		"oop_setObjectTransformInitPos self 1 2 0 1 2 0",
		"oop_evalObjectXInit self += 1",
		"oop_evalObjectYInit self += 1",
		"oop_evalObjectZInit self += 1",
		"oop_setObjectFlipInit self 0",
		"oop_setObjectCel self 1 1",
		"oop_resetObjectCel self 1",
		"oop_evalVar 5 = 1",
		"oop_getSceneNumberInVar 6",
		"oop_disableBox 1 0",
		"oop_enableBox 1 0",
		"oop_evalBoxesXPos += 5",
		"oop_evalBoxesYPos -= 5",
		"oop_setBoxToObject 1 0 self 0 1 0 1 1 0 0 1 0 1 1 0",
		"oop_clipBoxes 0 0 639 479",
		"oop_saveObjectStatus 5",
		"oop_addObjectToBag \"key\"",
		"oop_removeObjectFromBag \"key\"",
		"oop_playSoundLowerEqualPriority 1 0",
		"oop_playSoundLowerPriority 2 0",
		"oop_startDialogue \"n1\" \"..\\\\dlg\\\\a.dlg\" \"l.spr\" \"r.spr\"",
		"stop",
		"oop_switchSceneClearBoxes 3",
		"oop_switchSceneCopyBoxes 3",
	};
	std::string text = "statement\n";
	for (const char *l : lines) {
		// The text is later compared character by character with the disassembler's output, so it
		// must have the same layout: a tab before each opcode, none before "do".
		text += std::string(strcmp(l, "do") == 0 ? "" : "\t") + l + "\n";
	}
	// Two short statements follow the long one, the first with neither conditions nor operators,
	// so that links between statements and empty lists are covered too.
	return text + "end\n\nstatement\ndo\nend\n\nstatement\n\tcop_true\ndo\n\toop_evalVar 1 = 2\nend\n";
}

TEST(ScriptAsm, DisassemblyOfTheAssemblyIsTheIdentity) {
	const std::string text = everyOpcodeCorpus();
	const Bytes code = ScriptRig::assemble(text);
	EXPECT_EQ(disassembleScript(code), text);
	// Guards the corpus itself: an opcode added to the signature table without a line above fails
	// here. The tab in front and the space or newline behind make the match a whole name;
	// otherwise oop_setObjectFlipInit would also pass for oop_setObjectFlip.
	for (int k = 0; k < kOpcodeSignaturesCount; ++k) {
		const std::string name = std::string("\t") + kOpcodeSignatures[k].name;
		EXPECT_TRUE(text.find(name + " ") != std::string::npos || text.find(name + "\n") != std::string::npos)
			<< kOpcodeSignatures[k].name;
	}
}

TEST(ScriptAsm, WritesNextOffsetsAndOperandsAsTheByteCodeLaysThemOut) {
	const Bytes code =
		ScriptRig::assemble("statement\n cop_testVar 5 in 1..2\n do\n oop_setObjectFlip \"ab\" 2\n"
							" end\nstatement\ndo\nstop\nend\n");
	// Words are little-endian: 0x70, 0x17 is 0x1770, or 6000. The sizes add up to the first word:
	// 2 for next, 4 + 8 for the condition, 2 for the end of conditions and 9 for the operator make
	// 25. Nothing marks the end of the operators; next alone tells where they stop.
	const Bytes expected = {
		25,   0,                             // next
		0x70, 0x17, 5, 0,                    // 6000, var 5
		0xFF, 0xFF, 1, 0, 1,   0,   2, 0,    // ranges: one pair 1..2
		0,    0,                             // end of conditions
		0xE4, 0x0C, 3, 0, 'a', 'b', 0, 2, 0, // 3300, "ab", 2
	};
	// Stops the test here when the code is too short, since the iterators below would run past its
	// end.
	ASSERT_GE(code.size(), expected.size());
	// The name made the first statement's length odd: words need no alignment.
	EXPECT_EQ(Bytes(code.begin(), code.begin() + 25), expected);
	// The offset counts from the start of the script, not of the statement: 25 + 6 bytes = 31.
	// Then come the empty condition list and the opcode of stop, 100.
	EXPECT_EQ(Bytes(code.begin() + 25, code.end()), (Bytes{31, 0, 0, 0, 100, 0}));
}

TEST(ScriptAsm, DamagedByteCodeIsPrintedRawAndAssemblesBack) {
	// The fixed seed gives the same 300 damaged scripts on every run, so a failure can be
	// repeated.
	std::mt19937 rnd(7);
	const Bytes good = ScriptRig::assemble(everyOpcodeCorpus());
	for (int n = 0; n < 300; ++n) {
		Bytes code = good;
		// Cuts to any length from nothing to the whole script, then overwrites up to three bytes.
		// A cut may leave no bytes at all, and the loop's empty check then avoids a remainder by
		// zero.
		code.resize(rnd() % (code.size() + 1));
		for (int k = rnd() % 4; k > 0 && !code.empty(); --k) {
			code[rnd() % code.size()] = uint8_t(rnd());
		}
		const std::string text = disassembleScript(code);
		Bytes back;
		std::string why;
		ASSERT_TRUE(assembleScript(text, &back, &why)) << why << "\n" << text;
		// Only the bytes have to survive the round trip here; the text may mix normal lines with
		// raw ones.
		EXPECT_EQ(back, code) << text;
	}
}

// Numbers are decimal unless "0x" is written: a leading 0 is no octal mark.
TEST(ScriptAsm, NumbersAreDecimalOrHexAfter0x) {
	struct Case {
		const char *text;
		int16_t value;
	};
	// Both signed and unsigned 16-bit spellings are accepted, from -32768 to 65535. Those above
	// 32767 keep their bits, so 65535 and 0xFFFF both read back as -1.
	const Case cases[] = {
		{"010", 10}, {"08", 8}, {"0x10", 16},  {"0X1f", 31},   {"-010", -10},      {"-0x10", -16},
		{"+7", 7},   {"0", 0},  {"65535", -1}, {"0xFFFF", -1}, {"-32768", -32768},
	};
	for (const Case &c : cases) {
		const Bytes code =
			ScriptRig::assemble(std::string("statement\ncop_isKeyPressed ") + c.text + "\ndo\nend\n");
		// Four words: next, the opcode, the operand and the end of conditions. The operand is
		// therefore at bytes 4 and 5.
		ASSERT_EQ(code.size(), 8u) << c.text;
		EXPECT_EQ(int16_t(code[4] | code[5] << 8), c.value) << c.text;
	}
	// 0x10000 and -32769 lie one step outside the accepted range; the others have missing digits,
	// stray characters or a sign after the prefix.
	for (const char *bad : {"0x", "08x", "0b1", "1.5", "-", "0x10000", "-32769", "0x-5"}) {
		Bytes out;
		std::string why;
		EXPECT_FALSE(
			assembleScript(std::string("statement\ncop_isKeyPressed ") + bad + "\ndo\nend\n", &out, &why))
			<< bad;
		EXPECT_EQ(why, std::string("line 2: expected a number, not '") + bad + "'");
	}
}

TEST(ScriptAsm, RefusesBadTextWithItsLineNumber) {
	struct Case {
		const char *text;
		const char *error;
	};
	const Case cases[] = {
		{"statement\ncop_bogus 1\ndo\nend\n", "line 2: unknown opcode 'cop_bogus'"},
		{"statement\ndo\ncop_true\nend\n", "line 3: condition 'cop_true' out of place"},
		{"statement\noop_evalVar 1 = 1\ndo\nend\n", "line 2: operator 'oop_evalVar' out of place"},
		{"\n\nstatement\ncop_isKeyPressed\ndo\nend\n", "line 4: missing number"},
		{"statement\ncop_isKeyPressed 99999\ndo\nend\n", "line 2: expected a number, not '99999'"},
		{"statement\ncop_isKeyPressed 1 2\ndo\nend\n", "line 2: unexpected '2'"},
		{"statement\ncop_testVar 1 ~ 2\ndo\nend\n", "line 2: unknown operation '~'"},
		{"statement\ncop_testVar 1 in 3-4\ndo\nend\n", "line 2: expected a range lo..hi, not '3-4'"},
		{"statement\ncop_isObjectInScene door\ndo\nend\n",
		 "line 2: expected an object: \"name\", self or none"},
		{"statement\ncop_isCurrentBagObject \"key\ndo\nend\n", "line 2: unterminated string"},
		{"statement\ndo\n", "line 1: statement has no 'end'"},
		{"do\n", "line 1: expected 'statement' or 'raw', not 'do'"},
		{"raw 0g\n", "line 1: expected a hex byte, not '0g'"},
	};
	for (const Case &c : cases) {
		Bytes out;
		std::string why;
		EXPECT_FALSE(assembleScript(c.text, &out, &why)) << c.text;
		// The whole message is compared, so a change of wording in the assembler has to be made
		// here as well.
		EXPECT_EQ(why, c.error) << c.text;
	}
}

} // namespace
