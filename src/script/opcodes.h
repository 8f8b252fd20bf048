// The two dispatch tables of the script engine and the small pieces of
// operand arithmetic the opcode files share.
//
// Each table is a list of (opcode number, handler) pairs searched from its
// first entry; a handler is a Game operation without parameters that reads
// its operands through _objectScript. Opcode 100 is in neither table: it
// stops the current object's script for the pass.
//
// Every opcode is written once, as a function template of the handler's
// name over the operand reader (script/operands.h). The Game handler runs it
// on the byte code; the table also holds its decoded form, which a decoded
// script (ScriptCode) calls with the operands it has already read, and the
// layout of its operands, by which the decoder reads them.
#pragma once

#include "game/game.h"
#include "script/operands.h"
#include "script/script_code.h"

// A layout lists the operands in byte-code order, each kind letter after an
// optional count, spaces between: w word, o object reference, s string,
// c comparison, a assignment, m mode word (and one more word when it is 2).
struct ConditionOpcode {
	int32_t num;
	bool (Game::*handler)();
	DecodedCondition decoded;
	const char *operands;
};

struct OperatorOpcode {
	int32_t num;
	void (Game::*handler)();
	DecodedOperator decoded;
	const char *operands;
};

static const int kOpcodeStopScript = 100;

extern const ConditionOpcode kConditionOpcodes[];
extern const int kConditionOpcodesCount;
extern const OperatorOpcode kOperatorOpcodes[];
extern const int kOperatorOpcodesCount;

// Null when the number is not in the table.
const ConditionOpcode *findConditionOpcode(int32_t num);
const OperatorOpcode *findOperatorOpcode(int32_t num);

// Defines the Game handler of an opcode written as a template of the same
// name, and the decoded form of that template.
#define KV_CONDITION(name)                                                                                   \
	bool Game::name() {                                                                                      \
		return ::name(ScriptOperands(*this));                                                                \
	}                                                                                                        \
	template bool name(DecodedOperands r)
#define KV_OPERATOR(name)                                                                                    \
	void Game::name() {                                                                                      \
		::name(ScriptOperands(*this));                                                                       \
	}                                                                                                        \
	template void name(DecodedOperands r)

// script/conditions.cpp, script/expressions.cpp
template <class R> bool cop_true(R r);
template <class R> bool cop_isInRandomRange(R r);
template <class R> bool cop_isKeyPressed(R r);
template <class R> bool cop_isKeyNotPressed(R r);
template <class R> bool cop_testMouseButtons(R r);
template <class R> bool cop_isObjectInScene(R r);
template <class R> bool cop_testObjectPrevState(R r);
template <class R> bool cop_testObjectState(R r);
template <class R> bool cop_isObjectInRect(R r);
template <class R> bool cop_testPrevObjectTransformXPos(R r);
template <class R> bool cop_testObjectTransformXPos(R r);
template <class R> bool cop_testPrevObjectTransformYPos(R r);
template <class R> bool cop_testObjectTransformYPos(R r);
template <class R> bool cop_testObjectPrevFlip(R r);
template <class R> bool cop_testObjectFlip(R r);
template <class R> bool cop_testObjectPrevFrameNum(R r);
template <class R> bool cop_testObjectFrameNum(R r);
template <class R> bool cop_testPrevMotionNum(R r);
template <class R> bool cop_testMotionNum(R r);
template <class R> bool cop_testObjectVar(R r);
template <class R> bool cop_testObjectAndObjectXPos(R r);
template <class R> bool cop_testObjectAndObjectYPos(R r);
template <class R> bool cop_testObjectMotionYPos(R r);
template <class R> bool cop_testVar(R r);
template <class R> bool cop_isCurrentBagAction(R r);
template <class R> bool cop_isObjectInBox(R r);
template <class R> bool cop_isObjectNotInBox(R r);
template <class R> bool cop_isObjectNotIntersectingBox(R r);
template <class R> bool cop_isCurrentBagObject(R r);
template <class R> bool cop_isLifeBarDisplayed(R r);
template <class R> bool cop_isLifeBarNotDisplayed(R r);
template <class R> bool cop_testLastDialogue(R r);
template <class R> bool cop_isNextScene(R r);

// script/operators_objects.cpp, script/operators_world.cpp, script/expressions.cpp
template <class R> void oop_initializeObject(R r);
template <class R> void oop_evalCurrentObjectX(R r);
template <class R> void oop_evalCurrentObjectY(R r);
template <class R> void oop_evalObjectX(R r);
template <class R> void oop_evalObjectY(R r);
template <class R> void oop_evalObjectZ(R r);
template <class R> void oop_setObjectFlip(R r);
template <class R> void oop_adjustObjectPos_vv0000(R r);
template <class R> void oop_adjustObjectPos_vv1v00(R r);
template <class R> void oop_adjustObjectPos_vv1v1v(R r);
template <class R> void oop_setupObjectPos_121(R r);
template <class R> void oop_setupObjectPos_122(R r);
template <class R> void oop_setupObjectPos_123(R r);
template <class R> void oop_adjustObjectPos_1v0000(R r);
template <class R> void oop_adjustObjectPos_1v1v1v(R r);
template <class R> void oop_setupObjectPos_021(R r);
template <class R> void oop_setupObjectPos_022(R r);
template <class R> void oop_setupObjectPos_023(R r);
template <class R> void oop_evalObjectVar(R r);
template <class R> void oop_translateObjectXPos(R r);
template <class R> void oop_translateObjectYPos(R r);
template <class R> void oop_setObjectMode(R r);
template <class R> void oop_setObjectInitPos(R r);
template <class R> void oop_setObjectTransformInitPos(R r);
template <class R> void oop_evalObjectXInit(R r);
template <class R> void oop_evalObjectYInit(R r);
template <class R> void oop_evalObjectZInit(R r);
template <class R> void oop_setObjectFlipInit(R r);
template <class R> void oop_setObjectCel(R r);
template <class R> void oop_resetObjectCel(R r);
template <class R> void oop_evalVar(R r);
template <class R> void oop_getSceneNumberInVar(R r);
template <class R> void oop_disableBox(R r);
template <class R> void oop_enableBox(R r);
template <class R> void oop_evalBoxesXPos(R r);
template <class R> void oop_evalBoxesYPos(R r);
template <class R> void oop_setBoxToObject(R r);
template <class R> void oop_clipBoxes(R r);
template <class R> void oop_saveObjectStatus(R r);
template <class R> void oop_addObjectToBag(R r);
template <class R> void oop_removeObjectFromBag(R r);
template <class R> void oop_playSoundLowerEqualPriority(R r);
template <class R> void oop_playSoundLowerPriority(R r);
template <class R> void oop_startDialogue(R r);
template <class R> void oop_switchSceneClearBoxes(R r);
template <class R> void oop_switchSceneCopyBoxes(R r);

// c + (a * w) / b in 16 bits: the fraction a / b of a frame size w plus an
// offset. A divisor of 0 counts as a fraction of 0, so only c remains.
inline int16_t frameFraction(int16_t a, int16_t b, int16_t c, int w) {
	return int16_t(c + (b != 0 ? (a * w) / b : 0));
}

// The transformed position of object i in X or Y, from three words: a
// fraction of the last drawn frame's size plus an offset, measured from the
// far edge when the object is mirrored.
template <class R> int16_t transformPos(R &r, int i, bool yAxis) {
	Game &g = r.g;
	const SceneObject *so = g.derefSceneObject(i);
	const int16_t a = r.word();
	const int16_t b = r.word();
	const int16_t c = r.word();
	const SceneObjectFrame *fr = g.derefSceneObjectFrame(so->frameNumPrev);
	const int w = yAxis ? fr->height : fr->width;
	int16_t v = frameFraction(a, b, c, w);
	if (so->flipPrev == (yAxis ? kFlipVertical : kFlipMirrored)) {
		v = int16_t(w - v - 1);
	}
	return int16_t((yAxis ? so->yPrev : so->xPrev) + v);
}

template <class R> int16_t getObjectTransformXPos(R &r, int i) {
	debug(kDebugGame, "Game::getObjectTransformXPos(%d)", i);
	return transformPos(r, i, false);
}

template <class R> int16_t getObjectTransformYPos(R &r, int i) {
	debug(kDebugGame, "Game::getObjectTransformYPos(%d)", i);
	return transformPos(r, i, true);
}
