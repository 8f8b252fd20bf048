// The position arithmetic of the opcodes: wrapOffset takes a shortcut past
// its two divisions for the usual windows, and must give what the divisions
// give for every operand, the usual ones, their edges and the far ones.

#include "script/positions.h"

#include <gtest/gtest.h>

namespace {

// The wrap written with its divisions only.
int16_t wrapByDivision(int16_t d, int16_t min, int16_t range) {
	if (range <= 0) {
		return d;
	}
	const int16_t k = int16_t((min - range + 1) / range);
	int16_t v = int16_t(k * range + d % range);
	if (v < min) {
		v = int16_t(v + range);
	}
	return v;
}

TEST(ScriptPositions, WrapOffsetMatchesItsDivisionsNearTheWindow) {
	// Every window of up to 130 around 0 and just beside it, with every d
	// within two ranges of it: the shortcut's bounds and both sides of them.
	for (int range = -2; range <= 130; ++range) {
		for (int min = -140; min <= 12; ++min) {
			for (int d = -270; d <= 270; ++d) {
				ASSERT_EQ(wrapOffset(int16_t(d), int16_t(min), int16_t(range)),
						  wrapByDivision(int16_t(d), int16_t(min), int16_t(range)))
					<< "d " << d << " min " << min << " range " << range;
			}
		}
	}
}

TEST(ScriptPositions, WrapOffsetMatchesItsDivisionsAtTheLimitsOf16Bits) {
	const int16_t values[] = {-32768, -32767, -16385, -16384, -16383, -8,    -1,   0,
							  1,      8,      16383,  16384,  16385,  32766, 32767};
	for (int16_t range : values) {
		for (int16_t min : values) {
			for (int16_t d : values) {
				ASSERT_EQ(wrapOffset(d, min, range), wrapByDivision(d, min, range))
					<< "d " << d << " min " << min << " range " << range;
			}
		}
	}
}

} // namespace
