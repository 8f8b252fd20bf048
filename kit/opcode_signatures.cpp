/*
 * Describes the script opcodes in one constant table and finds entries by number or by name. Each
 * row ties a kind (condition or not) and a number to a name and a string giving the operand
 * layout. Both lookups scan the table from the top and return a pointer into it, or null when
 * nothing fits. They hand the layout string on without interpreting it, so a changed layout
 * affects whoever reads the entry and not the search.
 */
#include "script_asm.h"

#include <cstring>

// The operand layout of every opcode, conditions first, in table order.
const OpcodeSignature kOpcodeSignatures[] = {
	{true, 10, "cop_true", ""},
	{true, 100, "cop_isInRandomRange", "w"},
	{true, 500, "cop_isKeyPressed", "w"},
	{true, 510, "cop_isKeyNotPressed", "w"},
	{true, 1100, "cop_testMouseButtons", "w"},
	{true, 2500, "cop_isObjectInScene", "o"},
	{true, 3000, "cop_testObjectPrevState", "ow"},
	{true, 3010, "cop_testObjectState", "ow"},
	{true, 3050, "cop_isObjectInRect", "owwww"},
	{true, 3100, "cop_testPrevObjectTransformXPos", "owwwwwww"},
	{true, 3105, "cop_testObjectTransformXPos", "owwwwwww"},
	{true, 3110, "cop_testPrevObjectTransformYPos", "owwwwwww"},
	{true, 3150, "cop_testObjectTransformYPos", "owwwwwww"},
	{true, 3300, "cop_testObjectPrevFlip", "ow"},
	{true, 3310, "cop_testObjectFlip", "ow"},
	{true, 3400, "cop_testObjectPrevFrameNum", "oc"},
	{true, 3410, "cop_testObjectFrameNum", "oc"},
	{true, 3500, "cop_testPrevMotionNum", "oc"},
	{true, 3510, "cop_testMotionNum", "oc"},
	{true, 3600, "cop_testObjectVar", "woc"},
	{true, 3700, "cop_testObjectAndObjectXPos", "owwwwwwowwwwww"},
	{true, 3710, "cop_testObjectAndObjectYPos", "owwwwwwowwwwww"},
	{true, 4110, "cop_testObjectMotionYPos", "oww"},
	{true, 6000, "cop_testVar", "wc"},
	{true, 6500, "cop_isCurrentBagAction", "w"},
	{true, 7000, "cop_isObjectInBox", "wowwwwwwwwwwww"},
	{true, 7500, "cop_isObjectNotInBox", "wowwwwwwwwwwww"},
	{true, 8500, "cop_isObjectNotIntersectingBox", "wowwwwwwowwwwww"},
	{true, 10000, "cop_isCurrentBagObject", "s"},
	{true, 20000, "cop_isLifeBarDisplayed", ""},
	{true, 20010, "cop_isLifeBarNotDisplayed", ""},
	{true, 25000, "cop_testLastDialogue", "c"},
	{true, 30000, "cop_isNextScene", "w"},

	{false, 3000, "oop_initializeObject", "ow"},
	{false, 3100, "oop_evalCurrentObjectX", "wwwa"},
	{false, 3110, "oop_evalCurrentObjectY", "wwwa"},
	{false, 3120, "oop_evalObjectX", "oa"},
	{false, 3130, "oop_evalObjectY", "oa"},
	{false, 3200, "oop_evalObjectZ", "oa"},
	{false, 3300, "oop_setObjectFlip", "ow"},
	{false, 3400, "oop_adjustObjectPos_vv0000", "oww"},
	{false, 3410, "oop_adjustObjectPos_vv1v00", "owwww"},
	{false, 3430, "oop_adjustObjectPos_vv1v1v", "owwww"},
	{false, 3440, "oop_setupObjectPos_121", "owwwwwwww"},
	{false, 3460, "oop_setupObjectPos_122", "owwwwwwwwwwwwww"},
	{false, 3480, "oop_setupObjectPos_123", "owwwwwwwwww"},
	{false, 3500, "oop_adjustObjectPos_1v0000", "ow"},
	{false, 3530, "oop_adjustObjectPos_1v1v1v", "owww"},
	{false, 3540, "oop_setupObjectPos_021", "owwwwwww"},
	{false, 3560, "oop_setupObjectPos_022", "owwwwwwwwwwwww"},
	{false, 3580, "oop_setupObjectPos_023", "owwwwwwwww"},
	{false, 4000, "oop_evalObjectVar", "woa"},
	{false, 4100, "oop_translateObjectXPos", "owwww"},
	{false, 4200, "oop_translateObjectYPos", "owwww"},
	{false, 5000, "oop_setObjectMode", "om"},
	{false, 5100, "oop_setObjectInitPos", "oww"},
	{false, 5110, "oop_setObjectTransformInitPos", "owwwwww"},
	{false, 5112, "oop_evalObjectXInit", "oa"},
	{false, 5114, "oop_evalObjectYInit", "oa"},
	{false, 5200, "oop_evalObjectZInit", "oa"},
	{false, 5300, "oop_setObjectFlipInit", "ow"},
	{false, 5400, "oop_setObjectCel", "oww"},
	{false, 5500, "oop_resetObjectCel", "ow"},
	{false, 6000, "oop_evalVar", "wa"},
	{false, 6100, "oop_getSceneNumberInVar", "w"},
	{false, 7000, "oop_disableBox", "ww"},
	{false, 7010, "oop_enableBox", "ww"},
	{false, 7100, "oop_evalBoxesXPos", "a"},
	{false, 7110, "oop_evalBoxesYPos", "a"},
	{false, 7200, "oop_setBoxToObject", "wwowwwwwwwwwwww"},
	{false, 7300, "oop_clipBoxes", "wwww"},
	{false, 8000, "oop_saveObjectStatus", "w"},
	{false, 10000, "oop_addObjectToBag", "o"},
	{false, 11000, "oop_removeObjectFromBag", "s"},
	{false, 20000, "oop_playSoundLowerEqualPriority", "ww"},
	{false, 20010, "oop_playSoundLowerPriority", "ww"},
	{false, 25000, "oop_startDialogue", "ssss"},
	{false, 30000, "oop_switchSceneClearBoxes", "w"},
	{false, 30010, "oop_switchSceneCopyBoxes", "w"},
};

// Derived from the table itself, so adding or removing a row needs no second edit. The division
// works only where the array's full definition is visible, as it is here.
const int kOpcodeSignaturesCount = int(sizeof(kOpcodeSignatures) / sizeof(kOpcodeSignatures[0]));

// The number alone does not identify an opcode, because conditions and the other opcodes are
// numbered separately: 3000 is cop_testObjectPrevState with condition true and
// oop_initializeObject with condition false. Both fields therefore have to match. The first hit
// wins, so a second row with the same pair would never be found.
const OpcodeSignature *findOpcodeSignature(bool condition, int number) {
	for (const OpcodeSignature &s : kOpcodeSignatures) {
		if (s.condition == condition && s.number == number) {
			// The entry lives in static storage: callers may keep the pointer and must not free
			// it.
			return &s;
		}
	}
	return nullptr;
}

// The name is enough here, since the cop_ and oop_ prefixes keep the two kinds apart. The
// comparison covers the whole name and is case-sensitive, so "testVar" does not find cop_testVar.
const OpcodeSignature *findOpcodeSignature(const std::string &name) {
	for (const OpcodeSignature &s : kOpcodeSignatures) {
		if (name == s.name) {
			return &s;
		}
	}
	return nullptr;
}
