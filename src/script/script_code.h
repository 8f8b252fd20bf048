// A script decoded once, when its object file is loaded: its statements in
// run order, each with its conditions and operators already found in the
// opcode tables and their operands already read into words. The statement
// loop walks this instead of reading and looking up the byte code again on
// every pass; the byte code itself stays where it is (strings point into
// it, saved games and the script dump use it).
//
// Decoding stops at the first statement it cannot describe exactly: one
// with an opcode missing from its table, an operand cut short by the end of
// the script or a malformed string. From that statement on, the byte-code
// reader runs the script (resumeStatement), with all its checks and
// messages, so damaged byte code behaves as it always did.
//
// An object reference's name is decoded into a slot of the script's table of
// names, looked up among the scene objects at most once per script pass:
// nothing a script does changes the objects' names.
//
// A decoded script knows only where its byte code lies and how long it is,
// not what it holds: whoever places or changes a script decodes it again
// (loadMOV does), and a script that lies elsewhere runs from its byte code.
#pragma once

#include "common/util.h"

#include <cstdint>
#include <cstring>

template <bool kQuiet> class DecodedReader;
typedef DecodedReader<false> DecodedOperands;
class Game;

typedef bool (*DecodedCondition)(DecodedOperands r);
typedef void (*DecodedOperator)(DecodedOperands r);

class ScriptCode {
public:
	// A condition or an operator: its decoded handler and its operands.
	struct Entry {
		union {
			DecodedCondition condition;
			DecodedOperator op;
		};
		const int16_t *operands;
		int16_t opcode;
		// Which of the opcodes the walk runs in place (script/opcodes.cpp);
		// 0 for a call through the handler.
		uint8_t inlined;
	};
	// The statement's conditions are the entries from conditions up to
	// operators, its operators those from there up to end.
	struct Statement {
		const Entry *conditions, *operators, *end;
		int16_t next;
		bool stops;      // its operator list ends with opcode 100
		bool endsScript; // next is not below the script's size
		bool badNext;    // next does not lead forward: the script ends with a message
		bool last;       // either of the two: the walk ends after it
	};

	// The same statements as one list of steps, which the walk that runs
	// with every debug channel off goes along, each step naming the next
	// one: a statement's conditions, its operators, then a stop step when
	// its operators end with opcode 100 and an end step when it is the last;
	// a resume step follows the last decoded statement when the byte code
	// goes on from there. kind says what a step does (script/opcodes.h).
	// Each step knows its statement's number and next offset, which the
	// walk stores in Game where an opcode or the end of the walk may read
	// them.
	struct Step {
		uint8_t kind;
		bool badNext;  // end step: the script ends with the message of a bad next offset
		int16_t next;  // the statement's next offset
		int statement; // the statement's number; -1 for the resume step of a script of none
		const int16_t *operands;
		union {
			DecodedCondition condition;
			DecodedOperator op;
		};
		const Step *fail; // condition step: where the walk goes when it does not hold
	};

	// Why decoding stopped at the resume statement.
	enum Stop {
		kStopNone,             // every statement of the chain is decoded
		kStopCutShort,         // an opcode or an operand runs past the end of the script
		kStopUnknownCondition, // a condition opcode that is in no table
		kStopUnknownOperator,  // an operator opcode that is in no table
		kStopBadString,        // a string whose length is below 1 or whose last byte is not NUL
		kStopTooLong,          // statements reading the same bytes again make more words than bytes
		kStopNoMemory,
	};

	ScriptCode() {}
	~ScriptCode();
	ScriptCode(const ScriptCode &) = delete;
	ScriptCode &operator=(const ScriptCode &) = delete;

	// Decodes size bytes at data. Without memory nothing is decoded and the
	// byte code runs from its first statement.
	void decode(const uint8_t *data, int size);
	void clear();
	// Whether this was decoded from the size bytes at data.
	bool decodedFrom(const uint8_t *data, int size) const { return data == _source && size == _size; }

	const Statement *statements() const { return _statements; }
	int statementsCount() const { return _statementsCount; }
	// Null when decoding ran out of memory.
	const Step *steps() const { return _steps; }
	// The statement at which the byte-code reader takes over, and its
	// offset; -1 when the decoded statements are the whole script.
	int resumeStatement() const { return _resumeStatement; }
	int resumeOffset() const { return _resumeOffset; }
	// Why, and the opcode and the byte offset where it was found (the
	// opcode is the unknown one, or the one whose operand broke; 0 for the
	// statement's next offset).
	Stop stop() const { return _stop; }
	int stopOpcode() const { return _stopOpcode; }
	int stopOffset() const { return _stopOffset; }

	// The scene object whose name is in slot, as Game::findObjectByName
	// finds it, with its debug message but when kQuiet (every channel is
	// off); looked up once per pass.
	template <bool kQuiet> int objectNamed(const Game &g, int slot, uint32_t pass) {
		Name &n = _names[slot];
		if (!kQuiet) {
			debug(kDebugGame, "Game::findObjectByName() name = '%.*s' len = %d",
				  int(strnlen((const char *)_source + n.offset, n.len)), (const char *)_source + n.offset,
				  n.len);
		}
		if (n.pass != pass) {
			lookUp(g, n, pass);
		}
		return n.object;
	}

	// Forgets every pass seen, for a pass counter that starts again.
	void forgetPasses();

private:
	struct Name {
		uint16_t offset; // of the name in the byte code
		int16_t len;
		int16_t object; // the lookup's result in pass `pass`
		uint32_t pass;
	};
	friend class ScriptDecoder;

	// Finds the scene object of the name n, for pass.
	void lookUp(const Game &g, Name &n, uint32_t pass);

	const uint8_t *_source = nullptr;
	int _size = 0;
	Statement *_statements = nullptr;
	int _statementsCount = 0;
	Entry *_entries = nullptr;
	Step *_steps = nullptr;
	int16_t *_words = nullptr;
	Name *_names = nullptr;
	int _namesCount = 0;
	int _resumeStatement = 0, _resumeOffset = 0;
	Stop _stop = kStopNone;
	int _stopOpcode = 0, _stopOffset = 0;
};
