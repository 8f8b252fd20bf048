// The platform's software screen on a whole frame: one full-screen copyRect
// (palette lookup into the 32-bit screen) and the halving of presentScreen,
// to be read beside BM_frameFloor; then the same into the larger windows of
// a desktop, at scale 2 (the whole screen) and 3 (960 x 720). Last, the
// indexed screen the platforms use, which samples only what a whole picture
// changed: its worst case, every pixel changed, and its best, none.

#include "platform/offscreen.h"

#include <benchmark/benchmark.h>

#include <vector>

static const int w = 640, h = 480;

static void fillScreen(Offscreen &screen, std::vector<uint8_t> &picture) {
	screen.allocate(w, h);
	for (int i = 0; i < 256; ++i) {
		screen._palette[i] = uint32_t(i * 0x010203);
	}
	picture.resize(w * h);
	for (int i = 0; i < w * h; ++i) {
		picture[i] = uint8_t(i * 7 + (i >> 9));
	}
}

static void BM_offscreenFullFrame(benchmark::State &state) {
	Offscreen screen;
	std::vector<uint8_t> picture;
	fillScreen(screen, picture);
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

// The picture alternates between two pictures, so that every frame changes
// every surface pixel.
static void BM_offscreenFullFrameScaled(benchmark::State &state) {
	const int scale = int(state.range(0));
	Offscreen screen;
	std::vector<uint8_t> picture;
	fillScreen(screen, picture);
	screen.setScale(scale);
	std::vector<uint8_t> other(picture);
	for (uint8_t &v : other) {
		v = uint8_t(v + 1);
	}
	const int pitch = (w / 2) * scale * 4;
	std::vector<uint32_t> surface(size_t(pitch / 4) * (h / 2) * scale);
	int n = 0;
	for (auto _ : state) {
		screen.copyRect(0, 0, w, h, (++n & 1) ? picture.data() : other.data(), w, false);
		screen.scaleInto((uint8_t *)surface.data(), pitch);
		benchmark::DoNotOptimize(surface.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_offscreenFullFrameScaled)->Arg(2)->Arg(3);

// Argument 1: each frame's picture differs from the last in every pixel;
// 0: it is the same picture again.
static void BM_offscreenIndexedFrame(benchmark::State &state) {
	const bool changes = state.range(0) != 0;
	Offscreen screen;
	std::vector<uint8_t> picture;
	fillScreen(screen, picture);
	screen.allocate(w, h, true);
	std::vector<uint8_t> other(picture);
	for (uint8_t &v : other) {
		v = uint8_t(v + 1);
	}
	std::vector<uint32_t> surface((w / 2) * (h / 2));
	int n = 0;
	for (auto _ : state) {
		const bool second = changes && (++n & 1);
		screen.copyRect(0, 0, w, h, second ? other.data() : picture.data(), w, false);
		screen.halveInto((uint8_t *)surface.data(), (w / 2) * 4);
		screen.clearChangedTiles();
		benchmark::DoNotOptimize(surface.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_offscreenIndexedFrame)->Arg(1)->Arg(0);
