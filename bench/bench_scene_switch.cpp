// BM_sceneSwitch: Game::switchScene to a scene description that names three
// object files and a packed 640 x 480 background. Each object file holds ten
// objects and the 40-statement scene script, and its sprite file three
// motions of four 64 x 96 frames. Two such scenes, sharing no file, take
// turns, so that every switch parses a description and loads three object
// files, three sprite files and a background anew. Anchor in the same run:
// BM_sceneSwitchFloor, which only reads the same files' bytes (open, read
// whole, close), as no load can avoid.

#include "data_dir.h"
#include "figure.h"
#include "mov.h"
#include "picture.h"
#include "platform/systemstub_headless.h"
#include "scene_script.h"
#include "scene_text.h"
#include "script_asm.h"
#include "wgp.h"

#include "game/game.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SwitchWorld {
	DataDir dir;
	std::vector<std::string> files[2]; // the paths each scene loads, its description first
	SystemStub_Headless stub;
	std::unique_ptr<Game> game;

	SwitchWorld() {
		Bytes script;
		std::string why;
		if (!assembleScript(benchSceneScript(), &script, &why)) {
			fprintf(stderr, "%s\n", why.c_str());
		}
		for (int s = 0; s < 2; ++s) {
			const std::string scene = "S" + std::to_string(s);
			const std::string wgp = "..\\wgp\\" + scene + ".wgp";
			std::vector<std::string> movies;
			files[s].push_back(dir.add(scene + ".SCN", Bytes()));
			files[s].push_back(dir.add(wgp, makeWgpPacked(makePicture(640, 480, kPictureScene, 20 + s))));
			for (int m = 0; m < 3; ++m) {
				const std::string name = scene + "M" + std::to_string(m);
				std::vector<SprMotion> motions(3);
				for (int k = 0; k < 3 * 4; ++k) {
					motions[k / 4].push_back(figureFrame(s * 100 + m * 10 + k, 0, int16_t(k % 4)));
				}
				files[s].push_back(dir.add("..\\mov\\" + name + ".SPR", makeSpr(motions)));
				MovWriter mov(name + ".SPR", wgp);
				for (int i = 0; i < 10; ++i) {
					mov.object({"hero" + std::to_string(10 * m + i),
								{movtag::position(int16_t(20 + 60 * i), int16_t(40 + 120 * m)),
								 movtag::depth(int16_t(i)), movtag::mode(1)}});
				}
				mov.script(script);
				movies.push_back("..\\mov\\" + name + ".mov");
				files[s].push_back(dir.add(movies.back(), mov.bytes()));
			}
			const std::string text = SceneText().sceneNumber(s + 1).movies(movies).screen(wgp).end().text();
			files[s][0] = dir.add(scene + ".SCN", Bytes(text.begin(), text.end()));
		}
		dir.addStartupScene();
		game.reset(new Game(&stub, dir.path().c_str(), ".", "."));
		game->allocateBuffers();
	}
	~SwitchWorld() {
		game->clearSceneData(-1);
		game->freeBuffers();
	}

	bool switchTo(int s) {
		snprintf(game->_nextSceneScn, sizeof(game->_nextSceneScn), "S%d.SCN", s);
		game->switchScene();
		return game->_sceneObjectsCount == 30 && game->_animationsCount == 3;
	}
};

void BM_sceneSwitch(benchmark::State &state) {
	SwitchWorld w;
	int s = 0;
	if (!w.switchTo(s)) {
		state.SkipWithError("the scene did not load");
	}
	for (auto _ : state) {
		s ^= 1;
		w.switchTo(s);
	}
}
BENCHMARK(BM_sceneSwitch)->Unit(benchmark::kMillisecond);

void BM_sceneSwitchFloor(benchmark::State &state) {
	SwitchWorld w;
	std::vector<uint8_t> buffer;
	int s = 0;
	for (auto _ : state) {
		s ^= 1;
		size_t total = 0;
		for (const std::string &path : w.files[s]) {
			FILE *fp = fopen(path.c_str(), "rb");
			if (!fp) {
				state.SkipWithError(("cannot open " + path).c_str());
				return;
			}
			fseek(fp, 0, SEEK_END);
			buffer.resize(size_t(ftell(fp)));
			fseek(fp, 0, SEEK_SET);
			total += fread(buffer.data(), 1, buffer.size(), fp);
			fclose(fp);
		}
		benchmark::DoNotOptimize(total);
	}
}
BENCHMARK(BM_sceneSwitchFloor)->Unit(benchmark::kMillisecond);

} // namespace
