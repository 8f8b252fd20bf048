/*
 * Tests and changes script variables, both the global ones in _varsTable and those each object
 * holds. An opcode reads the variable's number, then the object if there is one, and passes the
 * value to testExpr or the address to evalExpr, which go on with the same reader.
 */
#include "game/game.h"

#include "common/util.h"
#include "script/opcodes.h"

bool Game::testExpr(int16_t value) {
	ScriptOperands r(*this);
	return ::testExpr(r, value);
}

void Game::evalExpr(int16_t *x) {
	ScriptOperands r(*this);
	::evalExpr(r, x);
}

// An index outside the table names no variable: the comparison is read and
// the test is false.
template <class R> bool cop_testVar(R r) {
	debug(kDebugOpcodes, "Game::cop_testVar()");
	const int16_t var = r.word();
	const bool known = var >= 0 && var < NUM_VARS;
	return testExpr(r, known ? r.g._varsTable[var] : int16_t(0)) && known;
}
KV_CONDITION(cop_testVar);

template <class R> bool cop_testObjectVar(R r) {
	debug(kDebugOpcodes, "Game::cop_testObjectVar()");
	const int16_t var = r.word();
	const int i = r.object();
	if (i == -1) {
		return false;
	}
	// Reached only with an object found, so a missing one fails the condition before the number is
	// checked.
	KV_CHECK(var >= 0 && var < 10);
	return testExpr(r, r.g.derefSceneObject(i)->varsTable[var]);
}
KV_CONDITION(cop_testObjectVar);

template <class R> void oop_evalVar(R r) {
	debug(kDebugOpcodes, "Game::oop_evalVar()");
	const int16_t var = r.word();
	KV_CHECK(var >= 0 && var < NUM_VARS);
	evalExpr(r, &r.g._varsTable[var]);
}
KV_OPERATOR(oop_evalVar);

template <class R> void oop_getSceneNumberInVar(R r) {
	debug(kDebugOpcodes, "Game::oop_getSceneNumberInVar()");
	const int16_t var = r.word();
	KV_CHECK(var >= 0 && var < NUM_VARS);
	// After a short read the number did not come from the script, so nothing is stored.
	if (!r.overrun()) {
		r.g._varsTable[var] = int16_t(r.g._sceneNumber);
	}
}
KV_OPERATOR(oop_getSceneNumberInVar);

template <class R> void oop_evalObjectVar(R r) {
	debug(kDebugOpcodes, "Game::oop_evalObjectVar()");
	const int16_t var = r.word();
	const int i = r.object();
	if (i == -1) {
		// A statement goes on after an operator, so the unread expression must be passed over.
		r.skip(4);
		return;
	}
	KV_CHECK(var >= 0 && var < 10);
	evalExpr(r, &r.g.derefSceneObject(i)->varsTable[var]);
}
KV_OPERATOR(oop_evalObjectVar);
