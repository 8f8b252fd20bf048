// Every opcode run alone in the engine consumes exactly the operand bytes
// that the kit's signature table lays out, and the engine's two tables list
// the same opcodes as the kit, in the same order.

#include "script_fixture.h"

#include <functional>
#include <set>

namespace {

// Object 0 "hero0" is the current object at (10, 20), hero1 at (12, 21);
// frames are 4 x 4. Every condition line below holds in this state.
void sceneState(ScriptRig &r) {
	r.addAnim("hero", 3, 2, 3, 2);
	// Only the first two objects get fixed coordinates. The sample lines depend on them: the X
	// transform conditions compare with 12, which is x 10 plus 2, and the Y ones with 22, which is
	// y 20 plus 2. Changing a position here means changing those operands too.
	for (int i = 0; i < 2; ++i) {
		SceneObject &o = r.obj(i);
		// The previous position equals the current one because the Prev conditions and their plain
		// counterparts are sampled with the same expected value.
		o.x = o.xPrev = int16_t(10 + 2 * i);
		o.y = o.yPrev = int16_t(20 + i);
		o.yInit = 20;
	}
	Game &g = *r.g;
	// Key 38 is not set here, since cop_isKeyNotPressed 38 needs it up.
	g._keysPressed[37] = 1;
	g._mouseButtonsMask = 1;
	// The sample condition spells this name "hero2", so it holds only if the difference in case
	// does not matter.
	addTestBagObject(g, "HERO2");
	g._currentBagObject = 0;
	g._currentBagAction = 2;
	g._lifeBarDisplayed = true;
	g._dialogueEnded = true;
	g._dialogueResult = 4;
	g._sceneConditionsCount = 1;
	// Exit number 3 is the one that cop_isNextScene and both scene switch samples use.
	g._nextScenesTable[0] = {3, "NEXT.SCN"};
	g._boxesCountTable[1] = 1;
	// The box goes into list 1 and spans 0 to 100, around both placed objects. The two negative
	// box conditions ask about list 2 instead.
	g._boxesTable[1][0] = {0, 100, 0, 100, kBoxEnabled, 0, 0, 0};
}

struct Line {
	const char *text;
	// Runs after sceneState, so it can override the common state for one line. It stays empty
	// where the common state is enough.
	std::function<void(Game &)> setup;
};

// Entries are found by opcode name, so their order is free, but each name in kOpcodeSignatures
// needs one. A condition's sample must also be true in its prepared state.
const Line kLines[] = {
	{"cop_true", nullptr},
	{"cop_isInRandomRange 1", nullptr},
	{"cop_isKeyPressed 37", nullptr},
	{"cop_isKeyNotPressed 38", nullptr},
	{"cop_testMouseButtons 0", nullptr},
	{"cop_isObjectInScene self", nullptr},
	{"cop_testObjectPrevState self 1", nullptr},
	{"cop_testObjectState \"hero1\" 1", nullptr},
	{"cop_isObjectInRect self 0 100 0 100", nullptr},
	{"cop_testPrevObjectTransformXPos self 0 1 0 1 1 0 12", nullptr},
	{"cop_testObjectTransformXPos self 0 1 0 1 1 0 12", nullptr},
	{"cop_testPrevObjectTransformYPos self 0 1 0 1 1 0 22", nullptr},
	{"cop_testObjectTransformYPos self 0 1 0 1 1 0 22", nullptr},
	{"cop_testObjectPrevFlip self 0", nullptr},
	{"cop_testObjectFlip self 0", nullptr},
	{"cop_testObjectPrevFrameNum self == 1", nullptr},
	{"cop_testObjectFrameNum self in 5..9 1..2", nullptr},
	{"cop_testPrevMotionNum self == 1", nullptr},
	{"cop_testMotionNum \"hero1\" <= 1", nullptr},
	{"cop_testObjectVar 3 self == 0", nullptr},
	{"cop_testObjectAndObjectXPos self 0 1 0 1 1 0 \"hero1\" 0 1 0 1 1 0", nullptr},
	{"cop_testObjectAndObjectYPos self 0 1 0 1 1 0 \"hero1\" 0 1 0 1 1 0", nullptr},
	{"cop_testObjectMotionYPos self 5 0", nullptr},
	{"cop_testVar 7 == 0", nullptr},
	{"cop_isCurrentBagAction 2", nullptr},
	{"cop_isObjectInBox 1 self 0 1 0 1 1 0 0 1 0 1 1 0", nullptr},
	{"cop_isObjectNotInBox 2 self 0 1 0 1 1 0 0 1 0 1 1 0", nullptr},
	{"cop_isObjectNotIntersectingBox 2 self 0 1 0 0 1 0 \"hero1\" 0 1 0 0 1 0", nullptr},
	{"cop_isCurrentBagObject \"hero2\"", nullptr},
	{"cop_isLifeBarDisplayed", nullptr},
	{"cop_isLifeBarNotDisplayed", [](Game &g) { g._lifeBarDisplayed = false; }},
	{"cop_testLastDialogue == 4", nullptr},
	{"cop_isNextScene 3", nullptr},

	{"oop_initializeObject self 1", nullptr},
	{"oop_evalCurrentObjectX 1 2 3 += 1", nullptr},
	{"oop_evalCurrentObjectY 1 2 3 -= 1", nullptr},
	{"oop_evalObjectX \"hero1\" = 5", nullptr},
	{"oop_evalObjectY self *= 2", nullptr},
	{"oop_evalObjectZ self /= 2", nullptr},
	{"oop_setObjectFlip self 0", nullptr},
	{"oop_adjustObjectPos_vv0000 self 1 2", nullptr},
	{"oop_adjustObjectPos_vv1v00 self 1 2 3 4", nullptr},
	{"oop_adjustObjectPos_vv1v1v self 1 2 3 4", nullptr},
	{"oop_setupObjectPos_121 self 0 1 0 1 1 0 1 2", nullptr},
	{"oop_setupObjectPos_122 self 0 1 0 1 1 0 0 1 0 1 1 0 1 2", nullptr},
	{"oop_setupObjectPos_123 self 0 1 0 1 1 0 1 2 9 3", nullptr},
	{"oop_adjustObjectPos_1v0000 self 2", nullptr},
	{"oop_adjustObjectPos_1v1v1v self 2 1 1", nullptr},
	{"oop_setupObjectPos_021 self 0 1 0 1 1 0 2", nullptr},
	{"oop_setupObjectPos_022 self 0 1 0 1 1 0 0 1 0 1 1 0 2", nullptr},
	{"oop_setupObjectPos_023 self 0 1 0 1 1 0 2 9 3", nullptr},
	{"oop_evalObjectVar 2 self += 3", nullptr},
	{"oop_translateObjectXPos self 0 8 0 2", nullptr},
	{"oop_translateObjectYPos self 0 8 0 2", nullptr},
	{"oop_setObjectMode \"hero1\" 2 5", nullptr},
	{"oop_setObjectInitPos self 1 2", nullptr},
	{"oop_setObjectTransformInitPos \"hero1\" 1 2 0 1 2 0", nullptr},
	{"oop_evalObjectXInit self += 1", nullptr},
	{"oop_evalObjectYInit self += 1", nullptr},
	{"oop_evalObjectZInit self += 1", nullptr},
	{"oop_setObjectFlipInit self 0", nullptr},
	{"oop_setObjectCel self 1 1", nullptr},
	{"oop_resetObjectCel self 1", nullptr},
	{"oop_evalVar 5 = 1", nullptr},
	{"oop_getSceneNumberInVar 6", nullptr},
	{"oop_disableBox 1 0", nullptr},
	{"oop_enableBox 1 0", nullptr},
	{"oop_evalBoxesXPos += 0", nullptr},
	{"oop_evalBoxesYPos += 0", nullptr},
	{"oop_setBoxToObject 1 0 self 0 1 0 1 1 0 0 1 0 1 1 0", nullptr},
	{"oop_clipBoxes 0 0 639 479", nullptr},
	{"oop_saveObjectStatus 5", nullptr},
	{"oop_addObjectToBag \"hero2\"", nullptr},
	{"oop_removeObjectFromBag \"nothing\"", nullptr},
	{"oop_playSoundLowerEqualPriority 1 0", nullptr},
	{"oop_playSoundLowerPriority 2 0", nullptr},
	{"oop_startDialogue \"a\" \"b\" \"c\" \"d\"", nullptr},
	{"oop_switchSceneClearBoxes 3", nullptr},
	{"oop_switchSceneCopyBoxes 3", nullptr},
};

const Line *lineFor(const std::string &name) {
	for (const Line &l : kLines) {
		// The whole first word is compared, because some names begin with another name:
		// oop_evalObjectX is a prefix of oop_evalObjectXInit. For a line without operands, such as
		// cop_true, find gives npos and substr keeps the full text.
		if (std::string(l.text).substr(0, std::string(l.text).find(' ')) == name) {
			return &l;
		}
	}
	return nullptr;
}

// Compares two independent counts: the bytes the engine read while running the opcode, and the
// bytes the signature gives for the same text. Each opcode gets a fresh rig, so moved objects or a
// chosen exit cannot affect the next sample.
TEST(ScriptOpcodes, EveryOpcodeConsumesWhatItsSignatureSays) {
	for (int k = 0; k < kOpcodeSignaturesCount; ++k) {
		const OpcodeSignature &sig = kOpcodeSignatures[k];
		const Line *line = lineFor(sig.name);
		ASSERT_TRUE(line) << "no sample line for " << sig.name;
		ScriptRig r;
		sceneState(r);
		if (line->setup) {
			line->setup(*r.g);
		}
		testing::internal::CaptureStderr(); // the sound operators warn about their missing files
		bool result = false;
		const int consumed = r.runOne(sig.condition, line->text, &result);
		// The text is dropped, but the call must stay in each round: googletest allows only one
		// stderr capture at a time.
		testing::internal::GetCapturedStderr();
		EXPECT_EQ(consumed, ScriptRig::operandBytes(sig.condition, line->text)) << line->text;
		if (sig.condition) {
			EXPECT_TRUE(result) << line->text;
		}
	}
}

// Both a present and an absent object are tried, since the extra word must be consumed even when
// there is nothing to change.
TEST(ScriptOpcodes, ModeWordReadsOneMoreWordOnlyForMode2) {
	for (const char *name : {"\"hero1\"", "\"nobody\""}) {
		ScriptRig r;
		sceneState(r);
		// For "hero1" strlen counts 7 with the quotes, so ref is 2 + 7 - 1 = 8. Mode 2 then
		// consumes 12 bytes and mode 3 consumes 10.
		const int ref = 2 + int(strlen(name)) - 1; // length word, the name without quotes, NUL
		EXPECT_EQ(r.runOne(false, std::string("oop_setObjectMode ") + name + " 2 5"), ref + 4);
		EXPECT_EQ(r.runOne(false, std::string("oop_setObjectMode ") + name + " 3"), ref + 2);
	}
}

TEST(ScriptOpcodes, EngineTablesMatchTheKitSignaturesInOrder) {
	ASSERT_EQ(kConditionOpcodesCount, 33);
	// These sizes are asserted because the loops index the tables side by side. Signatures 0 to 32
	// are conditions and 33 to 78 operators, so a new condition also moves the offset 33 used
	// below and in the next test.
	ASSERT_EQ(kOperatorOpcodesCount, 46);
	ASSERT_EQ(kOpcodeSignaturesCount, 33 + 46);
	for (int i = 0; i < kConditionOpcodesCount; ++i) {
		EXPECT_TRUE(kOpcodeSignatures[i].condition);
		EXPECT_EQ(kOpcodeSignatures[i].number, kConditionOpcodes[i].num);
		EXPECT_STREQ(kOpcodeSignatures[i].operands, kConditionOpcodes[i].operands)
			<< kOpcodeSignatures[i].name;
	}
	for (int i = 0; i < kOperatorOpcodesCount; ++i) {
		EXPECT_FALSE(kOpcodeSignatures[33 + i].condition);
		EXPECT_EQ(kOpcodeSignatures[33 + i].number, kOperatorOpcodes[i].num);
		EXPECT_STREQ(kOpcodeSignatures[33 + i].operands, kOperatorOpcodes[i].operands)
			<< kOpcodeSignatures[33 + i].name;
	}
	// The stop opcode is not in the operator table, so the 46 entries compared above do not
	// include it.
	EXPECT_EQ(findOperatorOpcode(kOpcodeStopScript), nullptr);
}

// When the object is not there, each operator skips its operands by its
// fixed count, so the next operator still runs.
TEST(ScriptOpcodes, NotFoundSkipsLeaveTheNextOperatorInPlace) {
	for (int k = 33; k < kOpcodeSignaturesCount; ++k) {
		const OpcodeSignature &sig = kOpcodeSignatures[k];
		std::string line = lineFor(sig.name)->text;
		const size_t self = line.find(" self");
		const size_t hero = line.find(" \"hero");
		// The open-ended prefix matches both "hero1" and "hero2".
		const size_t at = self != std::string::npos ? self : hero;
		if (at == std::string::npos || sig.operands[0] == 's') {
			continue;
		}
		const size_t end = line.find(' ', at + 1);
		// Only the reference is replaced: oop_evalObjectVar 2 self += 3 becomes oop_evalObjectVar
		// 2 "nobody" += 3. Operands on either side stay, so the skip has to cover the rest of
		// them.
		line = line.substr(0, at) + " \"nobody\"" + (end == std::string::npos ? "" : line.substr(end));
		ScriptRig r;
		sceneState(r);
		// The second operator is a marker. If the first skips too few or too many bytes, the next
		// opcode is read from the wrong place and variable 9 does not become 77.
		r.runOperators(line + "\noop_evalVar 9 = 77");
		EXPECT_EQ(r.g->_varsTable[9], 77) << line;
	}
}

} // namespace
