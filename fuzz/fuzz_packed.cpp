// The packed stream decoder on any bytes: the whole stream into a buffer of
// the size its header claims (capped), then again as one raw sprite.
#include "fuzz_support.h"

#include "resources/unpack.h"

static const size_t kMaxUnpacked = 1u << 20;
static const size_t kSpriteBuffer = 64 * 1024;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	static ScratchBuffer scratch(kMaxUnpacked);
	runGuarded([&] {
		PackedStreamHeader hdr;
		if (!readPackedStreamHeader(data, size, &hdr)) {
			return;
		}
		// The engine refuses claims its units cannot give before allocating;
		// the target does the same and caps what is left.
		uint64_t out = hdr.unpackedSize;
		if (out <= packedStreamMaxUnpackedSize(hdr) && out <= kMaxUnpacked) {
			unpackStream(data, size, scratch.take(out), out, 0, kChecksumReport);
		}
		const char *why = nullptr;
		unpackRawSprite(data, size, scratch.take(kSpriteBuffer), kSpriteBuffer, &why);
	});
	return 0;
}
