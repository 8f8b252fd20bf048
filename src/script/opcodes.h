// The two dispatch tables of the script engine.
//
// Each table is a list of (opcode number, handler) pairs searched from its
// first entry. Opcode 100 is in neither table: it stops the current object's
// script for the pass.
//
// Every opcode is written once, as a function template over the operand
// reader (script/operands.h), in the file of its kind (script/conditions.h,
// script/variables.h, script/operators_objects.h, script/operators_world.h).
// A table entry holds that template twice: on the byte code, which the
// statement loop runs through _objectScript, and on the operands a decoded
// script (ScriptCode) has already read; then the layout of its operands, by
// which the decoder reads them.
#pragma once

#include "script/script_code.h"

#include <cstdint>

class Game;
class ScriptOperands;

// A layout lists the operands in byte-code order, one letter each: w word,
// o object reference, s string, c comparison, a assignment, m mode word (and
// one more word when it is 2); the letters of the kit's opcode signatures.
struct ConditionOpcode {
	int32_t num;
	bool (*handler)(ScriptOperands r);
	DecodedCondition decoded;
	const char *operands;
};

struct OperatorOpcode {
	int32_t num;
	void (*handler)(ScriptOperands r);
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

// Runs the decoded statements of code with object num as the current object,
// as the byte-code loop would run them. False when the script is done for the
// pass (opcode 100, its last statement, a next offset that does not lead
// forward); true when the byte code goes on from code.resumeStatement().
bool runDecodedScript(Game &g, const ScriptCode &code, int num);

// Which of the opcodes the walk of a decoded script runs in place, without a
// call; 0 for any other.
uint8_t inlinedCondition(DecodedCondition handler);
uint8_t inlinedOperator(DecodedOperator handler);

// The kinds of ScriptCode::Step: those that end a walk, then one for each
// condition the walk runs in place and one for those it calls, then the
// same for the operators.
enum StepKind : uint8_t { kStepStop, kStepEnd, kStepResume, kStepConditions };
uint8_t conditionStepKind(uint8_t inlined);
uint8_t operatorStepKind(uint8_t inlined);
