// Reader over an object's script byte code: little-endian signed words and
// length-prefixed strings, read in byte-code order. Strings are handed out as
// pointers into the byte code itself and live as long as the script.
//
// The reader never reads outside its dataSize bytes: a read that would run
// past the end yields 0 (or an empty string, or no object), moves the read
// position to the end and sets overrun, after which the statement loop
// abandons the script for this pass. The reader's operations only move the
// read position forward; the statement loop alone sets it to a statement's
// start.
#pragma once

#include <cstdint>

class Script {
public:
	const uint8_t *data = nullptr; // first byte of the script being run
	int dataOffset = 0;            // read position, from data
	int dataSize = 0;              // bytes of byte code at data
	bool overrun = false;          // a read ran past the end

	void reset(const uint8_t *code, int size) {
		data = code;
		dataSize = size;
		dataOffset = 0;
		overrun = false;
	}
	int16_t fetchNextWord() {
		if (!has(2)) {
			runOut();
			return 0;
		}
		const uint8_t *p = data + dataOffset;
		dataOffset += 2;
		return int16_t(p[0] | (p[1] << 8));
	}
	const char *fetchNextString();
	// Moves the read position n bytes forward (an operand skipped); false
	// when that runs past the end.
	bool skip(int n);
	// True when n more bytes can be read at the read position.
	bool has(int n) const { return n >= 0 && dataOffset <= dataSize - n; }
	// Marks the reader as run out: the position goes to the end.
	void runOut() {
		dataOffset = dataSize;
		overrun = true;
	}
};
