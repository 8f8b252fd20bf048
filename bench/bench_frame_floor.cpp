// BM_frameFloor: the work no frame can avoid, as plain loops: restore the
// 307200-byte working bitmap from the background, look every pixel of the
// 640 x 480 picture up in the palette into the 32-bit screen, and
// point-sample the screen to 320 x 240. Other frame figures are given as a
// multiple of it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

static void BM_frameFloor(benchmark::State &state) {
	const int w = 640, h = 480;
	std::vector<uint8_t> background(w * h), working(w * h);
	for (int i = 0; i < w * h; ++i) {
		background[i] = uint8_t(i * 7 + (i >> 9));
	}
	std::vector<uint32_t> palette(256), screen(w * h), surface((w / 2) * (h / 2));
	for (int i = 0; i < 256; ++i) {
		palette[i] = uint32_t(i * 0x010203);
	}
	for (auto _ : state) {
		memcpy(working.data(), background.data(), working.size());
		for (int y = 0; y < h; ++y) {
			const uint8_t *src = working.data() + (h - 1 - y) * w;
			uint32_t *dst = screen.data() + y * w;
			for (int x = 0; x < w; ++x) {
				dst[x] = palette[src[x]];
			}
		}
		for (int y = 0; y < h / 2; ++y) {
			const uint32_t *src = screen.data() + 2 * y * w;
			uint32_t *dst = surface.data() + y * (w / 2);
			for (int x = 0; x < w / 2; ++x) {
				dst[x] = src[2 * x];
			}
		}
		benchmark::DoNotOptimize(surface.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_frameFloor);
