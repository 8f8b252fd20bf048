#include "game/game.h"

#include "script/opcodes.h"
#include "shell/util.h"

bool applyEvalOp(int16_t op, int16_t k, int16_t *x) {
	switch (op) {
	case kEvalSet: *x = k; return true;
	case kEvalAdd: *x = int16_t(*x + k); return true;
	case kEvalSub: *x = int16_t(*x - k); return true;
	case kEvalMul: *x = int16_t(*x * k); return true;
	case kEvalDiv:
		// A divisor of 0 leaves the value as it was.
		if (k != 0) {
			*x = int16_t(*x / k);
		}
		return true;
	default: return false;
	}
}

int16_t frameFraction(int16_t a, int16_t b, int16_t c, int w) {
	return int16_t(c + (b != 0 ? (a * w) / b : 0));
}

bool Game::testExpr(int16_t value) {
	const int16_t op = _objectScript.fetchNextWord();
	if (op == kCompareRanges) {
		// A negative count holds no ranges: false, nothing more read.
		const int16_t n = _objectScript.fetchNextWord();
		bool match = false;
		for (int i = 0; i < n && !_objectScript.overrun; ++i) {
			const int16_t cmp1 = _objectScript.fetchNextWord();
			const int16_t cmp2 = _objectScript.fetchNextWord();
			if (_objectScript.overrun) {
				break;
			}
			KV_CHECK(cmp1 <= cmp2);
			if (cmp1 <= value && value <= cmp2) {
				match = true;
			}
		}
		return match && !_objectScript.overrun;
	}
	const int16_t k = _objectScript.fetchNextWord();
	switch (op) {
	case 0: return value == k;
	case 1: return value != k;
	case 2: return value < k;
	case 3: return value > k;
	case 4: return value <= k;
	case 5: return value >= k;
	default: error("Invalid eval op %d", op); return false;
	}
}

void Game::evalExpr(int16_t *x) {
	const int16_t op = _objectScript.fetchNextWord();
	const int16_t k = _objectScript.fetchNextWord();
	if (_objectScript.overrun) {
		return;
	}
	if (!applyEvalOp(op, k, x)) {
		error("Invalid eval op %d", op);
	}
}

// An index outside the table names no variable: the comparison is read and
// the test is false.
bool Game::cop_testVar() {
	debug(kDebugOpcodes, "Game::cop_testVar()");
	const int16_t var = _objectScript.fetchNextWord();
	const bool known = var >= 0 && var < NUM_VARS;
	return testExpr(known ? _varsTable[var] : 0) && known;
}

bool Game::cop_testObjectVar() {
	debug(kDebugOpcodes, "Game::cop_testObjectVar()");
	const int16_t var = _objectScript.fetchNextWord();
	const int i = findObjectByName();
	if (i == -1) {
		return false;
	}
	KV_CHECK(var >= 0 && var < 10);
	return testExpr(derefSceneObject(i)->varsTable[var]);
}

void Game::oop_evalVar() {
	debug(kDebugOpcodes, "Game::oop_evalVar()");
	const int16_t var = _objectScript.fetchNextWord();
	KV_CHECK(var >= 0 && var < NUM_VARS);
	evalExpr(&_varsTable[var]);
}

void Game::oop_getSceneNumberInVar() {
	debug(kDebugOpcodes, "Game::oop_getSceneNumberInVar()");
	const int16_t var = _objectScript.fetchNextWord();
	KV_CHECK(var >= 0 && var < NUM_VARS);
	if (!_objectScript.overrun) {
		_varsTable[var] = int16_t(_sceneNumber);
	}
}

void Game::oop_evalObjectVar() {
	debug(kDebugOpcodes, "Game::oop_evalObjectVar()");
	const int16_t var = _objectScript.fetchNextWord();
	const int i = findObjectByName();
	if (i == -1) {
		_objectScript.skip(4);
		return;
	}
	KV_CHECK(var >= 0 && var < 10);
	evalExpr(&derefSceneObject(i)->varsTable[var]);
}
