#include "script/opcodes.h"

const ConditionOpcode kConditionOpcodes[] = {
	{10, &Game::cop_true},
	{100, &Game::cop_isInRandomRange},
	{500, &Game::cop_isKeyPressed},
	{510, &Game::cop_isKeyNotPressed},
	{1100, &Game::cop_testMouseButtons},
	{2500, &Game::cop_isObjectInScene},
	{3000, &Game::cop_testObjectPrevState},
	{3010, &Game::cop_testObjectState},
	{3050, &Game::cop_isObjectInRect},
	{3100, &Game::cop_testPrevObjectTransformXPos},
	{3105, &Game::cop_testObjectTransformXPos},
	{3110, &Game::cop_testPrevObjectTransformYPos},
	{3150, &Game::cop_testObjectTransformYPos},
	{3300, &Game::cop_testObjectPrevFlip},
	{3310, &Game::cop_testObjectFlip},
	{3400, &Game::cop_testObjectPrevFrameNum},
	{3410, &Game::cop_testObjectFrameNum},
	{3500, &Game::cop_testPrevMotionNum},
	{3510, &Game::cop_testMotionNum},
	{3600, &Game::cop_testObjectVar},
	{3700, &Game::cop_testObjectAndObjectXPos},
	{3710, &Game::cop_testObjectAndObjectYPos},
	{4110, &Game::cop_testObjectMotionYPos},
	{6000, &Game::cop_testVar},
	{6500, &Game::cop_isCurrentBagAction},
	{7000, &Game::cop_isObjectInBox},
	{7500, &Game::cop_isObjectNotInBox},
	{8500, &Game::cop_isObjectNotIntersectingBox},
	{10000, &Game::cop_isCurrentBagObject},
	{20000, &Game::cop_isLifeBarDisplayed},
	{20010, &Game::cop_isLifeBarNotDisplayed},
	{25000, &Game::cop_testLastDialogue},
	{30000, &Game::cop_isNextScene},
};

const OperatorOpcode kOperatorOpcodes[] = {
	{3000, &Game::oop_initializeObject},
	{3100, &Game::oop_evalCurrentObjectX},
	{3110, &Game::oop_evalCurrentObjectY},
	{3120, &Game::oop_evalObjectX},
	{3130, &Game::oop_evalObjectY},
	{3200, &Game::oop_evalObjectZ},
	{3300, &Game::oop_setObjectFlip},
	{3400, &Game::oop_adjustObjectPos_vv0000},
	{3410, &Game::oop_adjustObjectPos_vv1v00},
	{3430, &Game::oop_adjustObjectPos_vv1v1v},
	{3440, &Game::oop_setupObjectPos_121},
	{3460, &Game::oop_setupObjectPos_122},
	{3480, &Game::oop_setupObjectPos_123},
	{3500, &Game::oop_adjustObjectPos_1v0000},
	{3530, &Game::oop_adjustObjectPos_1v1v1v},
	{3540, &Game::oop_setupObjectPos_021},
	{3560, &Game::oop_setupObjectPos_022},
	{3580, &Game::oop_setupObjectPos_023},
	{4000, &Game::oop_evalObjectVar},
	{4100, &Game::oop_translateObjectXPos},
	{4200, &Game::oop_translateObjectYPos},
	{5000, &Game::oop_setObjectMode},
	{5100, &Game::oop_setObjectInitPos},
	{5110, &Game::oop_setObjectTransformInitPos},
	{5112, &Game::oop_evalObjectXInit},
	{5114, &Game::oop_evalObjectYInit},
	{5200, &Game::oop_evalObjectZInit},
	{5300, &Game::oop_setObjectFlipInit},
	{5400, &Game::oop_setObjectCel},
	{5500, &Game::oop_resetObjectCel},
	{6000, &Game::oop_evalVar},
	{6100, &Game::oop_getSceneNumberInVar},
	{7000, &Game::oop_disableBox},
	{7010, &Game::oop_enableBox},
	{7100, &Game::oop_evalBoxesXPos},
	{7110, &Game::oop_evalBoxesYPos},
	{7200, &Game::oop_setBoxToObject},
	{7300, &Game::oop_clipBoxes},
	{8000, &Game::oop_saveObjectStatus},
	{10000, &Game::oop_addObjectToBag},
	{11000, &Game::oop_removeObjectFromBag},
	{20000, &Game::oop_playSoundLowerEqualPriority},
	{20010, &Game::oop_playSoundLowerPriority},
	{25000, &Game::oop_startDialogue},
	{30000, &Game::oop_switchSceneClearBoxes},
	{30010, &Game::oop_switchSceneCopyBoxes},
};

const int kConditionOpcodesCount = int(sizeof(kConditionOpcodes) / sizeof(kConditionOpcodes[0]));
const int kOperatorOpcodesCount = int(sizeof(kOperatorOpcodes) / sizeof(kOperatorOpcodes[0]));

// The tables stay the lists above; an index built from them once finds an
// opcode in one or two probes instead of a walk of up to 46 entries, and
// gives the same answer: the first entry with the number.
namespace {

template <typename Opcode> class OpcodeIndex {
public:
	OpcodeIndex(const Opcode *table, int count) {
		for (int i = 0; i < count; ++i) {
			int slot = slotOf(table[i].num);
			while (_entries[slot] && _entries[slot]->num != table[i].num) {
				slot = (slot + 1) & (kSlots - 1);
			}
			if (!_entries[slot]) {
				_entries[slot] = &table[i];
			}
		}
	}
	const Opcode *find(int32_t num) const {
		for (int slot = slotOf(num);; slot = (slot + 1) & (kSlots - 1)) {
			const Opcode *op = _entries[slot];
			if (!op || op->num == num) {
				return op;
			}
		}
	}

private:
	static const int kSlots = 256; // a power of two, several times the entries, so a probe ends on an empty slot
	static int slotOf(int32_t num) { return int((uint32_t(num) * 2654435761u) >> 24); }
	const Opcode *_entries[kSlots] = {};
};

} // namespace

// Built when the program starts, after the tables above (same file).
static const OpcodeIndex<ConditionOpcode> s_conditionIndex(kConditionOpcodes, kConditionOpcodesCount);
static const OpcodeIndex<OperatorOpcode> s_operatorIndex(kOperatorOpcodes, kOperatorOpcodesCount);

const ConditionOpcode *findConditionOpcode(int32_t num) {
	return s_conditionIndex.find(num);
}

const OperatorOpcode *findOperatorOpcode(int32_t num) {
	return s_operatorIndex.find(num);
}
