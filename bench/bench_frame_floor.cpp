// The work no frame can avoid, as plain loops, beside which the frame
// figures are read.
//
// BM_frameFloor: restore the 307200-byte working bitmap from the background,
// then look up in the palette the 76800 pixels the 320 x 240 window shows
// (every other column of every other row) into the 32-bit picture.
// BM_frameFloorFull: the floor of a platform that converts before it halves:
// the same restore, a palette lookup of all 640 x 480 pixels into a 32-bit
// screen, then the point sampling of that screen to 320 x 240. The two side
// by side show what sampling first saves.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const int kW = 640, kH = 480;

// The buffers start on 64-byte boundaries: how fast a 307200-byte memcpy
// runs on some machines depends on how its two ends are aligned to each
// other, and the floor must not change with where the heap put them.
template <typename T> struct Aligned {
	T *p;
	explicit Aligned(size_t n) : p((T *)aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64)) {}
	~Aligned() { free(p); }
	T *data() { return p; }
	T &operator[](size_t i) { return p[i]; }
};

struct FloorData {
	Aligned<uint8_t> background, working;
	Aligned<uint32_t> palette, surface;

	FloorData() : background(kW * kH), working(kW * kH), palette(256), surface((kW / 2) * (kH / 2)) {
		for (int i = 0; i < kW * kH; ++i) {
			background[i] = uint8_t(i * 7 + (i >> 9));
		}
		for (int i = 0; i < 256; ++i) {
			palette[i] = uint32_t(i * 0x010203);
		}
	}
};

void BM_frameFloor(benchmark::State &state) {
	FloorData d;
	for (auto _ : state) {
		memcpy(d.working.data(), d.background.data(), kW * kH);
		// The working bitmap is stored bottom row first.
		for (int y = 0; y < kH / 2; ++y) {
			const uint8_t *src = d.working.data() + (kH - 1 - 2 * y) * kW;
			uint32_t *dst = d.surface.data() + y * (kW / 2);
			for (int x = 0; x < kW / 2; ++x) {
				dst[x] = d.palette[src[2 * x]];
			}
		}
		benchmark::DoNotOptimize(d.surface.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_frameFloor)->Unit(benchmark::kMicrosecond);

void BM_frameFloorFull(benchmark::State &state) {
	FloorData d;
	Aligned<uint32_t> screen(kW * kH);
	for (auto _ : state) {
		memcpy(d.working.data(), d.background.data(), kW * kH);
		for (int y = 0; y < kH; ++y) {
			const uint8_t *src = d.working.data() + (kH - 1 - y) * kW;
			uint32_t *dst = screen.data() + y * kW;
			for (int x = 0; x < kW; ++x) {
				dst[x] = d.palette[src[x]];
			}
		}
		for (int y = 0; y < kH / 2; ++y) {
			const uint32_t *src = screen.data() + 2 * y * kW;
			uint32_t *dst = d.surface.data() + y * (kW / 2);
			for (int x = 0; x < kW / 2; ++x) {
				dst[x] = src[2 * x];
			}
		}
		benchmark::DoNotOptimize(d.surface.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_frameFloorFull)->Unit(benchmark::kMicrosecond);

} // namespace
