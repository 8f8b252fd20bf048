// Reader over an object's script byte code: little-endian signed words and
// length-prefixed strings, read in byte-code order. Strings are handed out as
// pointers into the byte code itself and live as long as the script.
#pragma once

#include <cstdint>

class Script {
public:
	const uint8_t *data = nullptr; // first byte of the script being run
	int dataOffset = 0;            // read position, from data

	int16_t fetchNextWord();
	const char *fetchNextString();
};
