// The WGP background reader on any bytes, into buffers of the sizes the
// engine gives it. Once a file is accepted, everything past the bytes it
// filled is poisoned and both ends of every row it announces are read, so
// that a WgpInfo promising more than was filled shows up as a bad read.
#include "fuzz_support.h"

#include "common/file.h"
#include "resources/resource.h"
#include "resources/wgp.h"

static const size_t kChunkBufferSize = 65535;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	static ScratchBuffer picture(kBitmapBufferSize);
	static ScratchBuffer chunks(kChunkBufferSize);
	runGuarded([&] {
		File f;
		if (!openBytes(&f, data, size)) {
			return;
		}
		uint8_t *buf = picture.take(kBitmapBufferSize);
		WgpInfo info;
		if (!readWGP(&f, "fuzz.wgp", buf, kBitmapBufferSize, chunks.take(kChunkBufferSize), &info)) {
			return;
		}
		picture.take(info.dataSize);
		volatile uint8_t sum = 0;
		for (uint32_t y = 0; info.width > 0 && y < info.height; ++y) {
			const uint8_t *row = buf + info.pixelOffset + size_t(y) * info.pitch;
			sum ^= row[0];
			sum ^= row[info.width - 1];
		}
		(void)sum;
	});
	return 0;
}
