// BM_decompressData unpacks a kit-packed 640 x 480 background picture, as
// the engine does for every sprite it draws; BM_zlibInflate inflates the same
// picture compressed by zlib at level 6, the anchor. Both count bytes of
// output.

#include "packed.h"
#include "picture.h"

#include "resources/unpack.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

static const Picture &benchPicture() {
	static const Picture pic = makePicture(640, 480, kPictureScene, 7);
	return pic;
}

static void BM_decompressData(benchmark::State &state) {
	const Bytes packed = packData(benchPicture().pixels);
	std::vector<uint8_t> out(benchPicture().pixels.size());
	for (auto _ : state) {
		const UnpackResult r =
			unpackStream(packed.data(), packed.size(), out.data(), out.size(), 0, kChecksumCount);
		benchmark::DoNotOptimize(r);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
	state.counters["ratio"] = double(packed.size()) / double(out.size());
}
BENCHMARK(BM_decompressData);

static void BM_zlibInflate(benchmark::State &state) {
	const std::vector<uint8_t> &pixels = benchPicture().pixels;
	uLongf packedLen = compressBound(uLong(pixels.size()));
	std::vector<uint8_t> packed(packedLen);
	compress2(packed.data(), &packedLen, pixels.data(), uLong(pixels.size()), 6);
	std::vector<uint8_t> out(pixels.size());
	for (auto _ : state) {
		uLongf outLen = uLongf(out.size());
		const int rc = uncompress(out.data(), &outLen, packed.data(), packedLen);
		benchmark::DoNotOptimize(rc);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
	state.counters["ratio"] = double(packedLen) / double(out.size());
}
BENCHMARK(BM_zlibInflate);
