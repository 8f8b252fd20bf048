#include "script/opcodes.h"

#include "common/util.h"
#include "game/game.h"
#include "script/conditions.h"
#include "script/operands.h"
#include "script/operators_objects.h"
#include "script/operators_world.h"
#include "script/variables.h"

// An entry: the number, the opcode's template on the byte code and on decoded
// operands, the operands' layout.
#define KV_OPCODE(num, name, layout)                                                                         \
	{ num, &name<ScriptOperands>, &name<DecodedOperands>, layout }

const ConditionOpcode kConditionOpcodes[] = {
	KV_OPCODE(10, cop_true, ""),
	KV_OPCODE(100, cop_isInRandomRange, "w"),
	KV_OPCODE(500, cop_isKeyPressed, "w"),
	KV_OPCODE(510, cop_isKeyNotPressed, "w"),
	KV_OPCODE(1100, cop_testMouseButtons, "w"),
	KV_OPCODE(2500, cop_isObjectInScene, "o"),
	KV_OPCODE(3000, cop_testObjectPrevState, "ow"),
	KV_OPCODE(3010, cop_testObjectState, "ow"),
	KV_OPCODE(3050, cop_isObjectInRect, "owwww"),
	KV_OPCODE(3100, cop_testPrevObjectTransformXPos, "owwwwwww"),
	KV_OPCODE(3105, cop_testObjectTransformXPos, "owwwwwww"),
	KV_OPCODE(3110, cop_testPrevObjectTransformYPos, "owwwwwww"),
	KV_OPCODE(3150, cop_testObjectTransformYPos, "owwwwwww"),
	KV_OPCODE(3300, cop_testObjectPrevFlip, "ow"),
	KV_OPCODE(3310, cop_testObjectFlip, "ow"),
	KV_OPCODE(3400, cop_testObjectPrevFrameNum, "oc"),
	KV_OPCODE(3410, cop_testObjectFrameNum, "oc"),
	KV_OPCODE(3500, cop_testPrevMotionNum, "oc"),
	KV_OPCODE(3510, cop_testMotionNum, "oc"),
	KV_OPCODE(3600, cop_testObjectVar, "woc"),
	KV_OPCODE(3700, cop_testObjectAndObjectXPos, "owwwwwwowwwwww"),
	KV_OPCODE(3710, cop_testObjectAndObjectYPos, "owwwwwwowwwwww"),
	KV_OPCODE(4110, cop_testObjectMotionYPos, "oww"),
	KV_OPCODE(6000, cop_testVar, "wc"),
	KV_OPCODE(6500, cop_isCurrentBagAction, "w"),
	KV_OPCODE(7000, cop_isObjectInBox, "wowwwwwwwwwwww"),
	KV_OPCODE(7500, cop_isObjectNotInBox, "wowwwwwwwwwwww"),
	KV_OPCODE(8500, cop_isObjectNotIntersectingBox, "wowwwwwwowwwwww"),
	KV_OPCODE(10000, cop_isCurrentBagObject, "s"),
	KV_OPCODE(20000, cop_isLifeBarDisplayed, ""),
	KV_OPCODE(20010, cop_isLifeBarNotDisplayed, ""),
	KV_OPCODE(25000, cop_testLastDialogue, "c"),
	KV_OPCODE(30000, cop_isNextScene, "w"),
};

const OperatorOpcode kOperatorOpcodes[] = {
	KV_OPCODE(3000, oop_initializeObject, "ow"),
	KV_OPCODE(3100, oop_evalCurrentObjectX, "wwwa"),
	KV_OPCODE(3110, oop_evalCurrentObjectY, "wwwa"),
	KV_OPCODE(3120, oop_evalObjectX, "oa"),
	KV_OPCODE(3130, oop_evalObjectY, "oa"),
	KV_OPCODE(3200, oop_evalObjectZ, "oa"),
	KV_OPCODE(3300, oop_setObjectFlip, "ow"),
	KV_OPCODE(3400, oop_adjustObjectPos_vv0000, "oww"),
	KV_OPCODE(3410, oop_adjustObjectPos_vv1v00, "owwww"),
	KV_OPCODE(3430, oop_adjustObjectPos_vv1v1v, "owwww"),
	KV_OPCODE(3440, oop_setupObjectPos_121, "owwwwwwww"),
	KV_OPCODE(3460, oop_setupObjectPos_122, "owwwwwwwwwwwwww"),
	KV_OPCODE(3480, oop_setupObjectPos_123, "owwwwwwwwww"),
	KV_OPCODE(3500, oop_adjustObjectPos_1v0000, "ow"),
	KV_OPCODE(3530, oop_adjustObjectPos_1v1v1v, "owww"),
	KV_OPCODE(3540, oop_setupObjectPos_021, "owwwwwww"),
	KV_OPCODE(3560, oop_setupObjectPos_022, "owwwwwwwwwwwww"),
	KV_OPCODE(3580, oop_setupObjectPos_023, "owwwwwwwww"),
	KV_OPCODE(4000, oop_evalObjectVar, "woa"),
	KV_OPCODE(4100, oop_translateObjectXPos, "owwww"),
	KV_OPCODE(4200, oop_translateObjectYPos, "owwww"),
	KV_OPCODE(5000, oop_setObjectMode, "om"),
	KV_OPCODE(5100, oop_setObjectInitPos, "oww"),
	KV_OPCODE(5110, oop_setObjectTransformInitPos, "owwwwww"),
	KV_OPCODE(5112, oop_evalObjectXInit, "oa"),
	KV_OPCODE(5114, oop_evalObjectYInit, "oa"),
	KV_OPCODE(5200, oop_evalObjectZInit, "oa"),
	KV_OPCODE(5300, oop_setObjectFlipInit, "ow"),
	KV_OPCODE(5400, oop_setObjectCel, "oww"),
	KV_OPCODE(5500, oop_resetObjectCel, "ow"),
	KV_OPCODE(6000, oop_evalVar, "wa"),
	KV_OPCODE(6100, oop_getSceneNumberInVar, "w"),
	KV_OPCODE(7000, oop_disableBox, "ww"),
	KV_OPCODE(7010, oop_enableBox, "ww"),
	KV_OPCODE(7100, oop_evalBoxesXPos, "a"),
	KV_OPCODE(7110, oop_evalBoxesYPos, "a"),
	KV_OPCODE(7200, oop_setBoxToObject, "wwowwwwwwwwwwww"),
	KV_OPCODE(7300, oop_clipBoxes, "wwww"),
	KV_OPCODE(8000, oop_saveObjectStatus, "w"),
	KV_OPCODE(10000, oop_addObjectToBag, "o"),
	KV_OPCODE(11000, oop_removeObjectFromBag, "s"),
	KV_OPCODE(20000, oop_playSoundLowerEqualPriority, "ww"),
	KV_OPCODE(20010, oop_playSoundLowerPriority, "ww"),
	KV_OPCODE(25000, oop_startDialogue, "ssss"),
	KV_OPCODE(30000, oop_switchSceneClearBoxes, "w"),
	KV_OPCODE(30010, oop_switchSceneCopyBoxes, "w"),
};

// The counts are worked out here because sizeof needs the complete array; the header declares the
// tables without a size, so other files have to use these constants.
const int kConditionOpcodesCount = int(sizeof(kConditionOpcodes) / sizeof(kConditionOpcodes[0]));
const int kOperatorOpcodesCount = int(sizeof(kOperatorOpcodes) / sizeof(kOperatorOpcodes[0]));

// The tables stay the lists above; an index built from them once finds an
// opcode in one or two probes instead of a walk of up to 46 entries, and
// gives the same answer: the first entry with the number.
namespace {

// An open-addressed hash table with linear probing over one opcode table. It owns nothing: the
// slots point at the table's entries, which therefore have to outlive it. Nothing is ever removed,
// so a probe may stop at the first empty slot.
template <typename Opcode> class OpcodeIndex {
public:
	OpcodeIndex(const Opcode *table, int count) {
		for (int i = 0; i < count; ++i) {
			// In the condition table 2500 and 3110 both hash to slot 21. 2500 comes first and
			// takes it, so 3110 moves on to slot 22.
			int slot = slotOf(table[i].num);
			while (_entries[slot] && _entries[slot]->num != table[i].num) {
				// The mask wraps slot 255 round to 0; it works as a remainder only while kSlots is
				// a power of two.
				slot = (slot + 1) & (kSlots - 1);
			}
			// The slot is already filled only when an earlier entry has the same number; keeping
			// that one makes the first entry win.
			if (!_entries[slot]) {
				_entries[slot] = &table[i];
			}
		}
	}
	const Opcode *find(int32_t num) const {
		// Follows the same path as the constructor: for 3110 it looks at slot 21, sees 2500, and
		// finds its entry in slot 22. An unknown number ends on an empty slot, whose null pointer
		// is the answer. The loop has no other end, so at least one slot must stay free.
		for (int slot = slotOf(num);; slot = (slot + 1) & (kSlots - 1)) {
			const Opcode *op = _entries[slot];
			if (!op || op->num == num) {
				return op;
			}
		}
	}

private:
	static const int kSlots =
		256; // a power of two, several times the entries, so a probe ends on an empty slot
	// Keeps the top 8 bits of the 32-bit product, a slot from 0 to 255; a change of kSlots needs
	// another shift as well. The product of 10 wraps to 774553834, which gives slot 46. The
	// unsigned cast makes the overflow well defined and lets negative numbers hash too.
	static int slotOf(int32_t num) { return int((uint32_t(num) * 2654435761u) >> 24); }
	// The initializer sets every slot to null, which the constructor relies on to tell free slots
	// from taken ones.
	const Opcode *_entries[kSlots] = {};
};

} // namespace

// Built when the program starts, after the tables above (same file).
static const OpcodeIndex<ConditionOpcode> s_conditionIndex(kConditionOpcodes, kConditionOpcodesCount);
// Conditions and operators need an index each because their numbers overlap: 3000 is
// cop_testObjectPrevState in one table and oop_initializeObject in the other.
static const OpcodeIndex<OperatorOpcode> s_operatorIndex(kOperatorOpcodes, kOperatorOpcodesCount);

const ConditionOpcode *findConditionOpcode(int32_t num) {
	return s_conditionIndex.find(num);
}

const OperatorOpcode *findOperatorOpcode(int32_t num) {
	return s_operatorIndex.find(num);
}

// --- The walk of a decoded script ----------------------------------------------

// The opcodes that most entries of the scripts measured run (the sample
// game's scenes and the bench's typical scene, under callgrind): the walk
// runs them in place. Any other goes through its table entry's pointer.
#define KV_INLINED_CONDITIONS(X)                                                                             \
	X(cop_isKeyPressed)                                                                                      \
	X(cop_isKeyNotPressed)                                                                                   \
	X(cop_testVar)                                                                                           \
	X(cop_testObjectVar)                                                                                     \
	X(cop_testObjectState)                                                                                   \
	X(cop_testMotionNum)                                                                                     \
	X(cop_isObjectInRect)                                                                                    \
	X(cop_isObjectInBox)                                                                                     \
	X(cop_isObjectInScene)                                                                                   \
	X(cop_testObjectPrevState)                                                                               \
	X(cop_true)
#define KV_INLINED_OPERATORS(X)                                                                              \
	X(oop_evalVar)                                                                                           \
	X(oop_evalObjectVar)                                                                                     \
	X(oop_evalObjectX)                                                                                       \
	X(oop_adjustObjectPos_vv0000)                                                                            \
	X(oop_setupObjectPos_121)

namespace {

#define KV_INLINED_ENUM(name) kInlined_##name,
enum InlinedCondition : uint8_t { kCalledCondition, KV_INLINED_CONDITIONS(KV_INLINED_ENUM) kConditionKinds };
enum InlinedOperator : uint8_t { kCalledOperator, KV_INLINED_OPERATORS(KV_INLINED_ENUM) kOperatorKinds };
#undef KV_INLINED_ENUM

#define KV_INLINED_CASE(name)                                                                                \
	case kInlined_##name: return name(r);

inline bool runCondition(Game &g, const ScriptCode::Entry &e) {
	DecodedOperands r(g, e.operands);
	switch (e.inlined) {
		KV_INLINED_CONDITIONS(KV_INLINED_CASE)
	default: return e.condition(r);
	}
}

inline void runOperator(Game &g, const ScriptCode::Entry &e) {
	DecodedOperands r(g, e.operands);
	switch (e.inlined) {
		KV_INLINED_OPERATORS(KV_INLINED_CASE)
	default: return e.op(r);
	}
}

#undef KV_INLINED_CASE

// The walk that tests the debug channels as it goes, run while any is on.
// Flatten puts the opcodes of the lists above, and what they call, into the
// walk itself (gcc and clang both take it).
__attribute__((flatten)) bool walk(Game &g, const ScriptCode &code, int num) {
	const ScriptCode::Statement *s = code.statements(), *last = s + code.statementsCount();
	for (int n = 0; s != last; ++s, ++n) {
		g._statementNum = n;
		g._statementNext = s->next;
		const ScriptCode::Entry *e = s->conditions, *operators = s->operators;
		for (; e != operators; ++e) {
			debug(kDebugOpcodes, "statement %d condition %d op %d", n, g._currentObjectNum, e->opcode);
			if (!runCondition(g, *e)) {
				break;
			}
		}
		if (e == operators) {
			debug(kDebugOpcodes, "statement %d condition %d op %d", n, g._currentObjectNum, 0);
			for (const ScriptCode::Entry *end = s->end; e != end; ++e) {
				debug(kDebugOpcodes, "statement %d operator %d op %d", n, g._currentObjectNum, e->opcode);
				runOperator(g, *e);
			}
			if (s->stops) {
				debug(kDebugOpcodes, "statement %d operator %d op %d", n, g._currentObjectNum,
					  kOpcodeStopScript);
				return false;
			}
		}
		if (s->last) {
			if (s->badNext) {
				error("Script of object %d has a bad statement offset %d in statement %d", num, s->next, n);
			}
			return false;
		}
	}
	return true;
}

// The walk while every debug channel is off (nothing in a pass changes
// g_debugMask): along the steps, each of which jumps straight to the code of
// the next one's kind (labels as values, which gcc and clang both take), so
// that no loop, no statement record and no switch stands between two
// opcodes, and the opcodes of the lists above run in place with no debug
// line at all. It does what walk does, step for step.
__attribute__((flatten)) bool walkSteps(Game &g, const ScriptCode::Step *step, int num) {
#define KV_CONDITION_LABEL(name) &&condition_##name,
#define KV_OPERATOR_LABEL(name) &&operator_##name,
	static const void *const kLabels[] = {&&stop,
										  &&end,
										  &&resume,
										  &&calledCondition,
										  KV_INLINED_CONDITIONS(KV_CONDITION_LABEL) && calledOperator,
										  KV_INLINED_OPERATORS(KV_OPERATOR_LABEL)};
#undef KV_CONDITION_LABEL
#undef KV_OPERATOR_LABEL
	static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == kStepConditions + kConditionKinds + kOperatorKinds,
				  "a label for each step kind");
#define KV_NEXT_STEP goto *kLabels[step->kind]
	KV_NEXT_STEP;
// Only these steps store the statement's number and next offset: every
// opcode that reads them (oop_disableBox, oop_enableBox) is called, and the
// walk leaves them as the last statement it ran sets them.
#define KV_STATEMENT_FIELDS() (g._statementNum = step->statement, g._statementNext = step->next)
stop:
	KV_STATEMENT_FIELDS();
	return false;
end:
	KV_STATEMENT_FIELDS();
	if (step->badNext) {
		error("Script of object %d has a bad statement offset %d in statement %d", num, step->next,
			  step->statement);
	}
	return false;
resume:
	if (step->statement >= 0) {
		KV_STATEMENT_FIELDS();
	}
	return true;
calledCondition:
	KV_STATEMENT_FIELDS();
	step = step->condition(DecodedOperands(g, step->operands)) ? step + 1 : step->fail;
	KV_NEXT_STEP;
calledOperator:
	KV_STATEMENT_FIELDS();
	step->op(DecodedOperands(g, step->operands));
	++step;
	KV_NEXT_STEP;
#define KV_CONDITION_CODE(name)                                                                              \
	condition_##name : step = name(DecodedReader<true>(g, step->operands)) ? step + 1 : step->fail;          \
	KV_NEXT_STEP;
#define KV_OPERATOR_CODE(name)                                                                               \
	operator_##name : name(DecodedReader<true>(g, step->operands));                                          \
	++step;                                                                                                  \
	KV_NEXT_STEP;
	KV_INLINED_CONDITIONS(KV_CONDITION_CODE)
	KV_INLINED_OPERATORS(KV_OPERATOR_CODE)
#undef KV_CONDITION_CODE
#undef KV_OPERATOR_CODE
#undef KV_NEXT_STEP
#undef KV_STATEMENT_FIELDS
}

} // namespace

uint8_t conditionStepKind(uint8_t inlined) {
	return uint8_t(kStepConditions + inlined);
}

uint8_t operatorStepKind(uint8_t inlined) {
	return uint8_t(kStepConditions + kConditionKinds + inlined);
}

bool runDecodedScript(Game &g, const ScriptCode &code, int num) {
	if (g_debugMask == 0 && code.steps()) {
		return walkSteps(g, code.steps(), num);
	}
	return walk(g, code, num);
}

#define KV_INLINED_MATCH(name)                                                                               \
	if (handler == &name<DecodedOperands>) {                                                                 \
		return kInlined_##name;                                                                              \
	}

uint8_t inlinedCondition(DecodedCondition handler) {
	KV_INLINED_CONDITIONS(KV_INLINED_MATCH)
	return kCalledCondition;
}

uint8_t inlinedOperator(DecodedOperator handler) {
	KV_INLINED_OPERATORS(KV_INLINED_MATCH)
	return kCalledOperator;
}

#undef KV_INLINED_MATCH
