// BM_loadWGP: Game::loadWGP of a kit-made 640 x 480 "WP" background (the
// chunks unpacked, the picture taken over and copied to the working bitmap),
// beside BM_wgpMemcpy, the two 307200-byte copies no load can avoid.

#include "data_dir.h"
#include "picture.h"
#include "wgp.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

static void BM_loadWGP(benchmark::State &state) {
	DataDir dir;
	dir.addStartupScene();
	dir.add("..\\wgp\\back.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 7)));
	SystemStub_Headless stub;
	Game g(&stub, dir.path().c_str(), ".", ".");
	g.allocateBuffers();
	for (auto _ : state) {
		g.loadWGP("..\\wgp\\back.wgp");
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
	g.freeBuffers();
}
BENCHMARK(BM_loadWGP);

static void BM_wgpMemcpy(benchmark::State &state) {
	std::vector<uint8_t> a(640 * 480, 1), b(640 * 480), c(640 * 480);
	for (auto _ : state) {
		memcpy(b.data(), a.data(), a.size());
		memcpy(c.data(), b.data(), b.size());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_wgpMemcpy);
