// The platform's software screen on a whole frame: one full-screen copyRect
// (palette lookup into the 32-bit screen) and the halving of presentScreen,
// to be read beside BM_frameFloor.

#include "platform/offscreen.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_offscreenFullFrame(benchmark::State &state) {
	const int w = 640, h = 480;
	Offscreen screen;
	screen.allocate(w, h);
	for (int i = 0; i < 256; ++i) {
		screen._palette[i] = uint32_t(i * 0x010203);
	}
	std::vector<uint8_t> picture(w * h);
	for (int i = 0; i < w * h; ++i) {
		picture[i] = uint8_t(i * 7 + (i >> 9));
	}
	std::vector<uint32_t> surface((w / 2) * (h / 2));
	for (auto _ : state) {
		screen.copyRect(0, 0, w, h, picture.data(), w, false);
		screen.halveInto((uint8_t *)surface.data(), (w / 2) * 4);
		benchmark::DoNotOptimize(surface.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_offscreenFullFrame);
