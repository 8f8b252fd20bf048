// The game's random numbers: a 32-bit linear congruential generator whose
// draws are 0 .. 32767. Only the low 16 bits of the state affect the results.
#pragma once

#include <cstdint>

class RandomGenerator {
public:
	uint32_t _state = 0;

	void setSeed(uint16_t seed) { _state = seed; }

	int getNumber() {
		_state = _state * 22695477u + 1; // 346 * 65536 + 20021, modulo 2^32
		return int(_state & 0x7FFF);
	}
};
