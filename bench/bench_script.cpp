// BM_runObjectsScript: the script part of one pass, 50 objects each running
// a 40-statement script typical of a scene (key tests, position tests,
// variable tests, motion changes), reported as nanoseconds per object per
// pass. The drawing and animation that end a pass are the frame figures'.
// Anchor, in the same run: BM_scriptReadFloor, a plain loop that reads
// every word of the same script once for each object, which is less than
// any interpreter can do.

#include "data_dir.h"
#include "platform/systemstub_headless.h"
#include "scene_script.h"
#include "script_asm.h"

#include "game/game.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const int kObjects = 50;

struct Scene {
	DataDir dir;
	SystemStub_Headless stub;
	std::unique_ptr<Game> g;
	Bytes code;

	Scene() {
		dir.addStartupScene();
		g.reset(new Game(&stub, dir.path().c_str(), ".", "."));
		std::string why;
		if (!assembleScript(benchSceneScript(), &code, &why)) {
			fprintf(stderr, "%s\n", why.c_str());
			abort();
		}
		SceneAnimation &a = g->_animationsTable[g->_animationsCount++];
		a.objectsCount = kObjects;
		a.motionsCount = 2;
		a.scriptData = (uint8_t *)malloc(code.size());
		memcpy(a.scriptData, code.data(), code.size());
		a.scriptSize = uint16_t(code.size());
		g->decodeScript(0);
		for (int m = 0; m < 2; ++m) {
			g->_sceneObjectMotionsTable[m] = {int16_t(m * 3), 3, 0};
		}
		g->_sceneObjectMotionsCount = 2;
		for (int f = 0; f < 6; ++f) {
			g->_sceneObjectFramesTable[f] = {nullptr, 0, 32, 48, int16_t(f), 0};
		}
		g->_sceneObjectFramesCount = 6;
		for (int i = 0; i < kObjects; ++i) {
			SceneObject &o = g->_sceneObjectsTable[i];
			snprintf(o.name, sizeof(o.name), "hero%d", i);
			o.state = o.statePrev = 1;
			o.x = o.xPrev = int16_t(10 * i);
			o.y = o.yPrev = 200;
		}
		g->_sceneObjectsCount = kObjects;
		g->_loadDataState = 2;
	}
};

void BM_runObjectsScript(benchmark::State &state) {
	Scene s;
	for (auto _ : state) {
		s.g->runObjectScripts(0);
		benchmark::ClobberMemory();
	}
	state.counters["ns_per_object"] =
		benchmark::Counter(double(state.iterations()) * kObjects * 1e-9,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_runObjectsScript);

// The measured work of n passes, on its own so that an instruction counter
// (callgrind --toggle-collect=runScriptPasses) can count just it.
__attribute__((noinline)) void runScriptPasses(Game &game, int n) {
	for (int i = 0; i < n; ++i) {
		game.runObjectScripts(0);
	}
}

// Exactly 100 passes once, after one that decodes the script: the run that
// bench/instruction_counts.sh counts.
void BM_scriptPass100(benchmark::State &state) {
	Scene s;
	s.g->runObjectScripts(0);
	for (auto _ : state) {
		runScriptPasses(*s.g, 100);
	}
}
BENCHMARK(BM_scriptPass100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_scriptReadFloor(benchmark::State &state) {
	Scene s;
	const uint8_t *p = s.code.data();
	const size_t n = s.code.size() / 2;
	for (auto _ : state) {
		int sum = 0;
		for (int i = 0; i < kObjects; ++i) {
			for (size_t k = 0; k < n; ++k) {
				sum += int16_t(p[2 * k] | (p[2 * k + 1] << 8));
			}
			benchmark::DoNotOptimize(sum);
		}
	}
	state.counters["ns_per_object"] =
		benchmark::Counter(double(state.iterations()) * kObjects * 1e-9,
						   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_scriptReadFloor);

} // namespace
