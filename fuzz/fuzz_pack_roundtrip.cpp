// The kit's packer, then the engine's unpacker: every input, packed whole and
// packed with its last unit stored short, must unpack to itself byte for byte
// with every checksum right. A mismatch aborts, so it is a finding.
#include "fuzz_support.h"

#include "packed.h"
#include "resources/unpack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

static void checkRoundTrip(const char *how, const Bytes &packed, const uint8_t *data, size_t size,
						   ScratchBuffer &scratch) {
	uint8_t *out = scratch.take(size);
	const UnpackResult r = unpackStream(packed.data(), packed.size(), out, size, 0, kChecksumCount);
	if (r.status != kUnpackOk || r.unpackedSize != size || r.written != size || r.badChecksums != 0 ||
		memcmp(out, data, size) != 0) {
		fprintf(stderr, "%s: %zu bytes came back as %u of %u (%s, %d bad checksums)\n", how, size, r.written,
				r.unpackedSize, unpackStatusText(r.status), r.badChecksums);
		abort();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	static ScratchBuffer scratch(1u << 20);
	if (size > scratch.capacity()) {
		return 0;
	}
	runGuarded([&] {
		checkRoundTrip("packData", packData(data, size), data, size, scratch);
		checkRoundTrip("packDataStoredShort", packDataStoredShort(Bytes(data, data + size)), data, size,
					   scratch);
	});
	return 0;
}
