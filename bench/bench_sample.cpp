// BM_sampleScene/NAME: one frame of each scene of the sample game (every
// .SCN file of its DATA/SCN), from the script pass to presentScreen on SDL's
// dummy video driver, as BM_frame measures the busy scene. Each scene is
// entered straight after the start-up, with no key held: its objects move
// as their scripts and animations say, the player's figure stands. What a
// real scene costs beside the busy bench's twenty figures.
//
// BM_sampleScene100/NAME plays exactly 100 frames once: the run that
// bench/instruction_counts.sh counts (only inside runSampleFrames). Both
// report frame_cache_hit_rate, the share of the frames drawn that the cache
// of unpacked frames held.

#include "game/game.h"
#include "platform/systemstub.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const char *const kSampleData = KV_SAMPLE_DIR "/DATA";
const char *const kSampleMusic = KV_SAMPLE_DIR "/MUSIC";

__attribute__((noinline)) void runSampleFrames(Game &game, SystemStub &stub, int n) {
	for (int i = 0; i < n; ++i) {
		game.runObjectsScript();
		stub.presentScreen();
	}
}

struct SampleScene {
	std::unique_ptr<SystemStub> stub;
	std::unique_ptr<Game> game;
	bool entered = false;

	explicit SampleScene(const std::string &scene) {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		stub.reset(SystemStub_SDL_create());
		game.reset(new Game(stub.get(), kSampleData, ".", kSampleMusic));
		// The start-up without its movies and title pictures, which wait for
		// a key; no sound device either.
		stub->init("kv-bench", kScreenWidth, kScreenHeight);
		game->allocateBuffers();
		game->loadGlobalResources();
		game->resetGameState();
		game->_switchScene = false;
		snprintf(game->_nextSceneScn, sizeof(game->_nextSceneScn), "%s", scene.c_str());
		entered = game->switchScene() && game->_sceneObjectsCount > 0;
		game->_frameCache.resetCounts();
	}
	~SampleScene() {
		game->clearSceneData(-1);
		game.reset();
		stub->shutdown();
	}
	void reportHits(benchmark::State &state) const {
		const double hits = double(game->_frameCache.hits()), all = hits + double(game->_frameCache.misses());
		state.counters["frame_cache_hit_rate"] = all > 0 ? hits / all : 0;
	}
};

// The scene, `frames` frames an iteration, with its frame cache's hits.
void sampleSceneFrames(benchmark::State &state, const std::string &scene, int frames) {
	SampleScene s(scene);
	if (!s.entered) {
		state.SkipWithError("the scene did not load");
		return;
	}
	for (auto _ : state) {
		runSampleFrames(*s.game, *s.stub, frames);
	}
	s.reportHits(state);
}

void BM_sampleScene(benchmark::State &state, const std::string &scene) {
	sampleSceneFrames(state, scene, 1);
}

void BM_sampleScene100(benchmark::State &state, const std::string &scene) {
	sampleSceneFrames(state, scene, 100);
}

// The scenes the sample holds, in name order: its editions differ.
std::vector<std::string> sampleScenes() {
	std::vector<std::string> names;
	if (DIR *d = opendir((std::string(kSampleData) + "/SCN").c_str())) {
		while (const dirent *e = readdir(d)) {
			const std::string name = e->d_name;
			if (name.size() > 4 && name.compare(name.size() - 4, 4, ".SCN") == 0) {
				names.push_back(name);
			}
		}
		closedir(d);
	}
	std::sort(names.begin(), names.end());
	return names;
}

int registerSampleScenes() {
	for (const std::string &scene : sampleScenes()) {
		benchmark::RegisterBenchmark(("BM_sampleScene/" + scene).c_str(), BM_sampleScene, scene)
			->Unit(benchmark::kMicrosecond);
		benchmark::RegisterBenchmark(("BM_sampleScene100/" + scene).c_str(), BM_sampleScene100, scene)
			->Iterations(1)
			->Unit(benchmark::kMillisecond);
	}
	return 0;
}

const int s_sampleScenesRegistered = registerSampleScenes();

} // namespace
