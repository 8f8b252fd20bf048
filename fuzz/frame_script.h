// The scripts of the frames target: well-formed statements written from the
// kit's opcode signatures, chosen by the bytes of an input, so that every
// input is a script the engine runs (none is refused by the assembler) and
// the fuzzer spends its time on what the statements do over many frames.
//
// The choices favour the operators that leave a request for after the pass
// (a dialogue, variable 241's final movie, variable 0 past 9, the bag,
// sounds, both scene exits) and keep motion, frame, box and sound numbers
// mostly within the world's tables, so that few runs end at a fatal check.
//
// Layout of the choice bytes (a missing byte reads as 0): the number of
// statements (1 to 8); per statement one byte for its counts (conditions
// 0 to 2, operators 1 to 4); per condition one byte (cop_true, a key test,
// or any condition by the next byte); per operator one byte (one of the
// favoured requests, or any operator by the next byte); then one or more
// bytes per operand of the signature. FrameScriptSeed writes such bytes for
// the seeds.
#pragma once

#include "bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The input's bytes one at a time; zeros once they run out.
class ChoiceReader {
public:
	ChoiceReader(const uint8_t *data, size_t size) : _data(data), _size(size) {}
	uint8_t next() {
		if (_size == 0) {
			return 0;
		}
		--_size;
		return *_data++;
	}

private:
	const uint8_t *_data;
	size_t _size;
};

// The assembler text of the hero's script.
std::string frameScriptText(ChoiceReader &in);

// The favoured operators, by the index FrameScriptSeed::request takes.
enum FrameRequest {
	kRequestDialogue,   // the world's dialogue, its names mostly right
	kRequestFinalMovie, // variable 241 = 1
	kRequestGameOver,   // variable 0 past 9
	kRequestBagAdd,     // an object into the bag
	kRequestBagRemove,  // a name out of the bag
	kRequestSound,      // a sound at lower or equal priority
	kRequestSoundLower, // a sound at lower priority
	kRequestExit,       // a scene exit, boxes cleared
	kRequestExitBoxes,  // a scene exit, boxes copied
	kFrameRequestsCount,
};

// Choice bytes for a chosen script, for the seeds.
class FrameScriptSeed {
public:
	explicit FrameScriptSeed(int statements) { _b.push_back(uint8_t(statements - 1)); }
	FrameScriptSeed &statement(int conditions, int operators) {
		_b.push_back(uint8_t(conditions + 3 * (operators - 1)));
		return *this;
	}
	FrameScriptSeed &always() { return byte(0); } // cop_true
	// A favoured operator whose operands all take their first choice.
	FrameScriptSeed &request(FrameRequest r);
	FrameScriptSeed &byte(uint8_t b) {
		_b.push_back(b);
		return *this;
	}
	const Bytes &bytes() const { return _b; }

private:
	Bytes _b;
};
