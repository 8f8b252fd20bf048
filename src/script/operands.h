// The two ways an opcode's code gets its operands, in byte-code order.
//
// ScriptOperands reads them from the byte code through _objectScript, with
// every check of the reader: a read past the end yields 0 and sets overrun.
// DecodedReader takes them from the words a decoded script (ScriptCode)
// already read when it was loaded: every operand is there and well formed,
// so nothing runs out, and an object reference names a slot of the script's
// table of names, looked up once per pass.
//
// Both offer the same operations; the opcodes are written once, as templates
// over the reader, and so are the two operand forms below that they share:
// the comparison (testExpr) and the assignment (evalExpr).
#pragma once

#include "common/util.h"
#include "game/game.h"

// A debug line of an opcode template, whose reader type is R: a reader made
// for a walk that runs with every channel off drops it when compiled, where
// any other tests its channel as debug() does.
#define KV_OPCODE_DEBUG(mask, ...) (R::kQuiet ? (void)0 : debug(mask, __VA_ARGS__))

class ScriptOperands {
public:
	explicit ScriptOperands(Game &game) : g(game) {}

	static const bool kQuiet = false;

	Game &g;

	int16_t word() { return g._objectScript.fetchNextWord(); }
	const char *string() { return g._objectScript.fetchNextString(); }
	int object() { return g.findObjectByName(); }
	void skip(int n) { g._objectScript.skip(n); }
	bool overrun() const { return g._objectScript.overrun; }
};

// kQuiet: made for the walk that runs while g_debugMask is 0 (nothing the
// scripts do changes it), which leaves every debug line out.
template <bool kQuietReader> class DecodedReader {
public:
	DecodedReader(Game &game, const int16_t *words) : g(game), _w(words) {}

	static const bool kQuiet = kQuietReader;

	Game &g;

	int16_t word() { return *_w++; }
	// A string is the offset of its first byte in the byte code.
	const char *string() { return (const char *)g._objectScript.data + uint16_t(*_w++); }
	// The length word, then for a name its slot: the same outcome and
	// messages as Game::findObjectByName.
	int object() {
		const int16_t len = *_w++;
		if (!kQuiet) {
			debug(kDebugGame, "Game::findObjectByName() len = %d", len);
		}
		// Set once, after the debug line, which does not read it.
		g._objectNameGiven = len != 0;
		if (len == 0) {
			return g._currentObjectNum;
		}
		if (len < 0) {
			return -1;
		}
		return g._runningScriptCode->objectNamed<kQuiet>(g, *_w++, g._scriptPass);
	}
	// Skipped operands are words.
	void skip(int n) { _w += n / 2; }
	static bool overrun() { return false; }

private:
	const int16_t *_w;
};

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
inline bool applyEvalOp(int16_t op, int16_t k, int16_t *x) {
	// The counters of the scripts add, most assignments do: tested before
	// the others.
	if (op == kEvalAdd) {
		*x = int16_t(*x + k);
		return true;
	}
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

// Reads a comparison and tests value with it.
template <class R> bool testExpr(R &r, int16_t value) {
	const int16_t op = r.word();
	if (op == kCompareRanges) {
		// A negative count holds no ranges: false, nothing more read.
		const int16_t n = r.word();
		bool match = false;
		for (int i = 0; i < n && !r.overrun(); ++i) {
			const int16_t cmp1 = r.word();
			const int16_t cmp2 = r.word();
			if (r.overrun()) {
				break;
			}
			KV_CHECK(cmp1 <= cmp2);
			if (cmp1 <= value && value <= cmp2) {
				match = true;
			}
		}
		return match && !r.overrun();
	}
	const int16_t k = r.word();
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

// Reads an assignment and applies it to *x.
template <class R> void evalExpr(R &r, int16_t *x) {
	const int16_t op = r.word();
	const int16_t k = r.word();
	if (r.overrun()) {
		return;
	}
	if (!applyEvalOp(op, k, x)) {
		error("Invalid eval op %d", op);
	}
}
