// The two dispatch tables of the script engine and the small pieces of
// operand arithmetic the opcode files share.
//
// Each table is a list of (opcode number, handler) pairs searched from its
// first entry; a handler is a Game operation without parameters that reads
// its operands through _objectScript. Opcode 100 is in neither table: it
// stops the current object's script for the pass.
#pragma once

#include "game/game.h"

struct ConditionOpcode {
	int32_t num;
	bool (Game::*handler)();
};

struct OperatorOpcode {
	int32_t num;
	void (Game::*handler)();
};

static const int kOpcodeStopScript = 100;

extern const ConditionOpcode kConditionOpcodes[];
extern const int kConditionOpcodesCount;
extern const OperatorOpcode kOperatorOpcodes[];
extern const int kOperatorOpcodesCount;

// Null when the number is not in the table.
const ConditionOpcode *findConditionOpcode(int32_t num);
const OperatorOpcode *findOperatorOpcode(int32_t num);

// Codes of the assignment operand.
enum {
	kEvalSet = 0,
	kEvalAdd = 1,
	kEvalSub = 2,
	kEvalMul = 3,
	kEvalDiv = 4,
};
static const int16_t kCompareRanges = -1; // comparison code of the list of ranges

// Applies assignment (op, k) to *x in 16 bits; false for an unknown op.
bool applyEvalOp(int16_t op, int16_t k, int16_t *x);
// c + (a * w) / b in 16 bits: the fraction a / b of a frame size w plus an
// offset. A divisor of 0 counts as a fraction of 0, so only c remains.
int16_t frameFraction(int16_t a, int16_t b, int16_t c, int w);
