// The packed stream decoder on any bytes: the whole stream into a buffer of
// the size its header claims (capped), then again as one raw sprite.
#include "fuzz_support.h"

#include "resources/unpack.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	runGuarded([&] {
		PackedStreamHeader hdr;
		if (!readPackedStreamHeader(data, size, &hdr)) {
			return;
		}
		// The engine refuses claims its units cannot give before allocating;
		// the target does the same and caps what is left.
		uint64_t out = hdr.unpackedSize;
		if (out > packedStreamMaxUnpackedSize(hdr) || out > (1u << 20)) {
			return;
		}
		std::vector<uint8_t> dst(out);
		unpackStream(data, size, dst.data(), dst.size(), 0, kChecksumReport);
		std::vector<uint8_t> sprite(64 * 1024);
		const char *why = nullptr;
		unpackRawSprite(data, size, sprite.data(), sprite.size(), &why);
	});
	return 0;
}
