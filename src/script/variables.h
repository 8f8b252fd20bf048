// The opcodes of the global and object variables, templates over the
// operand reader (script/operands.h). script/opcodes.cpp alone includes
// this: its tables hold them.
#pragma once

#include "game/game.h"

#include "common/util.h"
#include "script/operands.h"

// An index outside the table names no variable: the comparison is read and
// the test is false.
template <class R> bool cop_testVar(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testVar()");
	const int16_t var = r.word();
	const bool known = var >= 0 && var < NUM_VARS;
	return testExpr(r, known ? r.g._varsTable[var] : int16_t(0)) && known;
}

template <class R> bool cop_testObjectVar(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectVar()");
	const int16_t var = r.word();
	const int i = r.object();
	if (i == -1) {
		return false;
	}
	KV_CHECK(var >= 0 && var < 10);
	return testExpr(r, r.g.derefSceneObject(i)->varsTable[var]);
}

template <class R> void oop_evalVar(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalVar()");
	const int16_t var = r.word();
	KV_CHECK(var >= 0 && var < NUM_VARS);
	evalExpr(r, &r.g._varsTable[var]);
}

template <class R> void oop_getSceneNumberInVar(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_getSceneNumberInVar()");
	const int16_t var = r.word();
	KV_CHECK(var >= 0 && var < NUM_VARS);
	if (!r.overrun()) {
		r.g._varsTable[var] = int16_t(r.g._sceneNumber);
	}
}

template <class R> void oop_evalObjectVar(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalObjectVar()");
	const int16_t var = r.word();
	const int i = r.object();
	if (i == -1) {
		r.skip(4);
		return;
	}
	KV_CHECK(var >= 0 && var < 10);
	evalExpr(r, &r.g.derefSceneObject(i)->varsTable[var]);
}
