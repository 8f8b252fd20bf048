/*
 * Makes the packed target's seeds, from whole buffers run through the packers and from one stream
 * written token by token.
 */
#include "packed.h"
#include "seeds.h"

static Bytes ramp(size_t n, int step) {
	Bytes b(n);
	for (size_t i = 0; i < n; ++i) {
		b[i] = (uint8_t)((i * step) & 0xFF);
	}
	return b;
}

void seedPacked(const SeedWriter &out) {
	out.add("empty", packData(Bytes()));
	// 37 is odd, so these 100 bytes all differ.
	out.add("literals", packData(ramp(100, 37)));
	out.add("runs", packData(Bytes(9000, 0x55)));
	out.add("two-blocks", packData(ramp(12000, 3)));
	out.add("stored-short", packDataStoredShort(ramp(5000, 7)));
	PackedStreamWriter w;
	w.literal(1);
	w.literal(2);
	w.shortMatch(2, 5);
	w.longMatch(3, 9);
	w.longMatchWithLengthByte(7, 200);
	w.noop();
	w.endBlock();
	w.literal(9);
	out.add("every-token", w.finish());
}
