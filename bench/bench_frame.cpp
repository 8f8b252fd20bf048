// BM_frame: one whole frame of a busy scene, from the script pass to
// presentScreen, on SDL's dummy video driver: 20 animated objects of
// 64 x 96 pixels over a 640 x 480 background, with 4 foreground boxes.
// Read it beside BM_frameFloor, the work no frame can avoid.

#include "data_dir.h"
#include "figure.h"
#include "game/game.h"
#include "mov.h"
#include "picture.h"
#include "platform/systemstub.h"
#include "scene_text.h"
#include "spr.h"
#include "wgp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kObjects = 20, kFramesPerMotion = 4;

// The busy scene, written into dir; returns nothing, the startup scene names it.
void writeBusyScene(DataDir &dir) {
	dir.add("..\\wgp\\busy.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 3)));
	SprMotion motion;
	for (int n = 0; n < kFramesPerMotion; ++n) {
		motion.push_back(figureFrame(n, int16_t((n + 1) % kFramesPerMotion), int16_t(n)));
	}
	dir.add("..\\mov\\CROWD.SPR", makeSpr({motion}));
	MovWriter mov("CROWD.SPR", "..\\wgp\\busy.wgp");
	for (int i = 0; i < kObjects; ++i) {
		const int16_t x = int16_t(20 + (i % 5) * 120), y = int16_t(40 + (i / 5) * 100);
		mov.object({"P" + std::to_string(i),
					{movtag::position(x, y), movtag::depth(int16_t(i * 5)), movtag::mode(1)}});
	}
	mov.script(Bytes());
	dir.add("..\\mov\\crowd.mov", mov.bytes());
	std::vector<SceneBox> boxes;
	for (int b = 0; b < 4; ++b) {
		boxes.push_back({1, "Mix", 30 + b * 150, 200, 150 + b * 150, 330, 40, 0, 0});
	}
	const std::string scene = SceneText()
								  .sceneNumber(2)
								  .movies({"..\\mov\\crowd.mov"})
								  .screen("..\\wgp\\busy.wgp")
								  .boxes(boxes)
								  .end()
								  .text();
	dir.add("-01.SCN", Bytes(scene.begin(), scene.end()));
}

// The measured work of n frames, on its own so that an instruction counter
// (callgrind --toggle-collect=runBusyFrames) can count just it.
__attribute__((noinline)) void runBusyFrames(Game &game, SystemStub &stub, int n) {
	for (int i = 0; i < n; ++i) {
		game.runObjectsScript();
		stub.presentScreen();
	}
}

// The busy scene entered on SDL's dummy drivers.
struct BusyScene {
	DataDir dir;
	std::unique_ptr<SystemStub> stub;
	std::unique_ptr<Game> game;

	BusyScene() {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		writeBusyScene(dir);
		stub.reset(SystemStub_SDL_create());
		game.reset(new Game(stub.get(), dir.path().c_str(), ".", "MUSIC"));
		game->startUp();
		game->_switchScene = false;
		game->switchScene();
	}
	~BusyScene() {
		game->tearDown();
		game.reset();
		stub->shutdown();
	}
	bool loaded() const { return game->_sceneObjectsCount == kObjects; }
	// The share of the frames drawn that the cache of unpacked frames held.
	void reportHits(benchmark::State &state) const {
		const double hits = double(game->_frameCache.hits()), all = hits + double(game->_frameCache.misses());
		state.counters["frame_cache_hit_rate"] = all > 0 ? hits / all : 0;
	}
};

// The busy scene, `frames` frames an iteration, with its frame cache's hits.
void busySceneFrames(benchmark::State &state, int frames) {
	BusyScene scene;
	if (!scene.loaded()) {
		state.SkipWithError("the busy scene did not load");
	}
	scene.game->_frameCache.resetCounts();
	for (auto _ : state) {
		runBusyFrames(*scene.game, *scene.stub, frames);
	}
	scene.reportHits(state);
}

void BM_frame(benchmark::State &state) {
	busySceneFrames(state, 1);
}
BENCHMARK(BM_frame)->Unit(benchmark::kMicrosecond);

// Exactly 100 frames once: the run that bench/instruction_counts.sh counts.
void BM_frame100(benchmark::State &state) {
	busySceneFrames(state, 100);
}
BENCHMARK(BM_frame100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
