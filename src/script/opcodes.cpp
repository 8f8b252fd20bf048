/*
 * Finds, for an opcode number, the code that runs it and the layout of its operands, separately
 * for conditions and operators. The two constant tables are the source; when the program starts,
 * each is hashed into an OpcodeIndex that holds pointers into its table. The find functions only
 * ask their index, so a caller gets the table's own entry or null, and nothing here changes
 * afterwards. The indexes must be built before the first lookup: one made while another file's
 * statics are still being constructed may meet an empty index.
 */
#include "script/opcodes.h"

// Number, the handler on the byte code, its decoded form, the operands' layout.

const ConditionOpcode kConditionOpcodes[] = {
	{10, &Game::cop_true, &cop_true<DecodedOperands>, ""},
	{100, &Game::cop_isInRandomRange, &cop_isInRandomRange<DecodedOperands>, "w"},
	{500, &Game::cop_isKeyPressed, &cop_isKeyPressed<DecodedOperands>, "w"},
	{510, &Game::cop_isKeyNotPressed, &cop_isKeyNotPressed<DecodedOperands>, "w"},
	{1100, &Game::cop_testMouseButtons, &cop_testMouseButtons<DecodedOperands>, "w"},
	{2500, &Game::cop_isObjectInScene, &cop_isObjectInScene<DecodedOperands>, "o"},
	{3000, &Game::cop_testObjectPrevState, &cop_testObjectPrevState<DecodedOperands>, "o w"},
	{3010, &Game::cop_testObjectState, &cop_testObjectState<DecodedOperands>, "o w"},
	{3050, &Game::cop_isObjectInRect, &cop_isObjectInRect<DecodedOperands>, "o 4w"},
	{3100, &Game::cop_testPrevObjectTransformXPos, &cop_testPrevObjectTransformXPos<DecodedOperands>, "o 7w"},
	{3105, &Game::cop_testObjectTransformXPos, &cop_testObjectTransformXPos<DecodedOperands>, "o 7w"},
	{3110, &Game::cop_testPrevObjectTransformYPos, &cop_testPrevObjectTransformYPos<DecodedOperands>, "o 7w"},
	{3150, &Game::cop_testObjectTransformYPos, &cop_testObjectTransformYPos<DecodedOperands>, "o 7w"},
	{3300, &Game::cop_testObjectPrevFlip, &cop_testObjectPrevFlip<DecodedOperands>, "o w"},
	{3310, &Game::cop_testObjectFlip, &cop_testObjectFlip<DecodedOperands>, "o w"},
	{3400, &Game::cop_testObjectPrevFrameNum, &cop_testObjectPrevFrameNum<DecodedOperands>, "o c"},
	{3410, &Game::cop_testObjectFrameNum, &cop_testObjectFrameNum<DecodedOperands>, "o c"},
	{3500, &Game::cop_testPrevMotionNum, &cop_testPrevMotionNum<DecodedOperands>, "o c"},
	{3510, &Game::cop_testMotionNum, &cop_testMotionNum<DecodedOperands>, "o c"},
	{3600, &Game::cop_testObjectVar, &cop_testObjectVar<DecodedOperands>, "w o c"},
	{3700, &Game::cop_testObjectAndObjectXPos, &cop_testObjectAndObjectXPos<DecodedOperands>, "o 6w o 6w"},
	{3710, &Game::cop_testObjectAndObjectYPos, &cop_testObjectAndObjectYPos<DecodedOperands>, "o 6w o 6w"},
	{4110, &Game::cop_testObjectMotionYPos, &cop_testObjectMotionYPos<DecodedOperands>, "o 2w"},
	{6000, &Game::cop_testVar, &cop_testVar<DecodedOperands>, "w c"},
	{6500, &Game::cop_isCurrentBagAction, &cop_isCurrentBagAction<DecodedOperands>, "w"},
	{7000, &Game::cop_isObjectInBox, &cop_isObjectInBox<DecodedOperands>, "w o 12w"},
	{7500, &Game::cop_isObjectNotInBox, &cop_isObjectNotInBox<DecodedOperands>, "w o 12w"},
	{8500, &Game::cop_isObjectNotIntersectingBox, &cop_isObjectNotIntersectingBox<DecodedOperands>,
	 "w o 6w o 6w"},
	{10000, &Game::cop_isCurrentBagObject, &cop_isCurrentBagObject<DecodedOperands>, "s"},
	{20000, &Game::cop_isLifeBarDisplayed, &cop_isLifeBarDisplayed<DecodedOperands>, ""},
	{20010, &Game::cop_isLifeBarNotDisplayed, &cop_isLifeBarNotDisplayed<DecodedOperands>, ""},
	{25000, &Game::cop_testLastDialogue, &cop_testLastDialogue<DecodedOperands>, "c"},
	{30000, &Game::cop_isNextScene, &cop_isNextScene<DecodedOperands>, "w"},
};

// A layout must list exactly what the handler takes from its reader, in the same order, since the
// decoder reads the operands by it. For 4000, "w o a" is the variable word, the object reference
// and the two words of the assignment; when the object is missing, the handler skips 4 bytes,
// which is that last part. For 3100, "3w" covers the 6 bytes its handler passes over before the
// assignment. KV_OPERATOR supplies both functions an entry points to.
const OperatorOpcode kOperatorOpcodes[] = {
	{3000, &Game::oop_initializeObject, &oop_initializeObject<DecodedOperands>, "o w"},
	{3100, &Game::oop_evalCurrentObjectX, &oop_evalCurrentObjectX<DecodedOperands>, "3w a"},
	{3110, &Game::oop_evalCurrentObjectY, &oop_evalCurrentObjectY<DecodedOperands>, "3w a"},
	{3120, &Game::oop_evalObjectX, &oop_evalObjectX<DecodedOperands>, "o a"},
	{3130, &Game::oop_evalObjectY, &oop_evalObjectY<DecodedOperands>, "o a"},
	{3200, &Game::oop_evalObjectZ, &oop_evalObjectZ<DecodedOperands>, "o a"},
	{3300, &Game::oop_setObjectFlip, &oop_setObjectFlip<DecodedOperands>, "o w"},
	{3400, &Game::oop_adjustObjectPos_vv0000, &oop_adjustObjectPos_vv0000<DecodedOperands>, "o 2w"},
	{3410, &Game::oop_adjustObjectPos_vv1v00, &oop_adjustObjectPos_vv1v00<DecodedOperands>, "o 4w"},
	{3430, &Game::oop_adjustObjectPos_vv1v1v, &oop_adjustObjectPos_vv1v1v<DecodedOperands>, "o 4w"},
	{3440, &Game::oop_setupObjectPos_121, &oop_setupObjectPos_121<DecodedOperands>, "o 8w"},
	{3460, &Game::oop_setupObjectPos_122, &oop_setupObjectPos_122<DecodedOperands>, "o 14w"},
	{3480, &Game::oop_setupObjectPos_123, &oop_setupObjectPos_123<DecodedOperands>, "o 10w"},
	{3500, &Game::oop_adjustObjectPos_1v0000, &oop_adjustObjectPos_1v0000<DecodedOperands>, "o w"},
	{3530, &Game::oop_adjustObjectPos_1v1v1v, &oop_adjustObjectPos_1v1v1v<DecodedOperands>, "o 3w"},
	{3540, &Game::oop_setupObjectPos_021, &oop_setupObjectPos_021<DecodedOperands>, "o 7w"},
	{3560, &Game::oop_setupObjectPos_022, &oop_setupObjectPos_022<DecodedOperands>, "o 13w"},
	{3580, &Game::oop_setupObjectPos_023, &oop_setupObjectPos_023<DecodedOperands>, "o 9w"},
	{4000, &Game::oop_evalObjectVar, &oop_evalObjectVar<DecodedOperands>, "w o a"},
	{4100, &Game::oop_translateObjectXPos, &oop_translateObjectXPos<DecodedOperands>, "o 4w"},
	{4200, &Game::oop_translateObjectYPos, &oop_translateObjectYPos<DecodedOperands>, "o 4w"},
	{5000, &Game::oop_setObjectMode, &oop_setObjectMode<DecodedOperands>, "o m"},
	{5100, &Game::oop_setObjectInitPos, &oop_setObjectInitPos<DecodedOperands>, "o 2w"},
	{5110, &Game::oop_setObjectTransformInitPos, &oop_setObjectTransformInitPos<DecodedOperands>, "o 6w"},
	{5112, &Game::oop_evalObjectXInit, &oop_evalObjectXInit<DecodedOperands>, "o a"},
	{5114, &Game::oop_evalObjectYInit, &oop_evalObjectYInit<DecodedOperands>, "o a"},
	{5200, &Game::oop_evalObjectZInit, &oop_evalObjectZInit<DecodedOperands>, "o a"},
	{5300, &Game::oop_setObjectFlipInit, &oop_setObjectFlipInit<DecodedOperands>, "o w"},
	{5400, &Game::oop_setObjectCel, &oop_setObjectCel<DecodedOperands>, "o 2w"},
	{5500, &Game::oop_resetObjectCel, &oop_resetObjectCel<DecodedOperands>, "o w"},
	{6000, &Game::oop_evalVar, &oop_evalVar<DecodedOperands>, "w a"},
	{6100, &Game::oop_getSceneNumberInVar, &oop_getSceneNumberInVar<DecodedOperands>, "w"},
	{7000, &Game::oop_disableBox, &oop_disableBox<DecodedOperands>, "2w"},
	{7010, &Game::oop_enableBox, &oop_enableBox<DecodedOperands>, "2w"},
	{7100, &Game::oop_evalBoxesXPos, &oop_evalBoxesXPos<DecodedOperands>, "a"},
	{7110, &Game::oop_evalBoxesYPos, &oop_evalBoxesYPos<DecodedOperands>, "a"},
	{7200, &Game::oop_setBoxToObject, &oop_setBoxToObject<DecodedOperands>, "2w o 12w"},
	{7300, &Game::oop_clipBoxes, &oop_clipBoxes<DecodedOperands>, "4w"},
	{8000, &Game::oop_saveObjectStatus, &oop_saveObjectStatus<DecodedOperands>, "w"},
	{10000, &Game::oop_addObjectToBag, &oop_addObjectToBag<DecodedOperands>, "o"},
	{11000, &Game::oop_removeObjectFromBag, &oop_removeObjectFromBag<DecodedOperands>, "s"},
	{20000, &Game::oop_playSoundLowerEqualPriority, &oop_playSoundLowerEqualPriority<DecodedOperands>, "2w"},
	{20010, &Game::oop_playSoundLowerPriority, &oop_playSoundLowerPriority<DecodedOperands>, "2w"},
	{25000, &Game::oop_startDialogue, &oop_startDialogue<DecodedOperands>, "4s"},
	{30000, &Game::oop_switchSceneClearBoxes, &oop_switchSceneClearBoxes<DecodedOperands>, "w"},
	{30010, &Game::oop_switchSceneCopyBoxes, &oop_switchSceneCopyBoxes<DecodedOperands>, "w"},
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
