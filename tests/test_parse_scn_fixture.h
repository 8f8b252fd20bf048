// A kit-made data directory for the scene parser's tests: object files with
// their sprite files, backgrounds, bag pictures and scene descriptions, and a
// Game built on it once every file is there (the file index is made when the
// Game is).
#pragma once

#include "game/game.h"
#include "game_rig.h"
#include "mov.h"
#include "picture.h"
#include "scene_text.h"
#include "spr.h"
#include "wgp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class SceneFixture : public testing::Test, protected GameRig {
protected:
	void SetUp() override { dir.addStartupScene(); }

	static std::string upper(std::string s) {
		for (char &c : s) {
			c = char(toupper((unsigned char)c));
		}
		return s;
	}

	// "..\mov\NAME.mov" with one object of each name (at x = 100 + its
	// number), and its sprite file "..\mov\NAME.SPR" of `motions` one-frame
	// motions.
	void addMov(const std::string &name, const std::vector<std::string> &objects, int motions = 1) {
		MovWriter w(upper(name) + ".SPR", "..\\wgp\\" + name + ".wgp");
		for (size_t i = 0; i < objects.size(); ++i) {
			w.object({objects[i], {movtag::position(int16_t(100 + i), 50), movtag::mode(1)}});
		}
		w.script(Bytes());
		dir.add("..\\mov\\" + name + ".mov", w.bytes());
		std::vector<SprMotion> sprite(motions, SprMotion{makeSolidSprFrame(4, 4, 7)});
		dir.add("..\\mov\\" + upper(name) + ".SPR", makeSpr(sprite));
	}

	// A 640 x 480 background of one colour; its palette starts at seed.
	void addBackground(const std::string &gameName, uint32_t seed = 1) {
		dir.add(gameName, makeWgpBitmap(makePicture(640, 480, kPictureFlat, seed)));
	}

	void addScene(const std::string &name, const std::string &text) {
		dir.add(name, Bytes(text.begin(), text.end()));
	}

	// The startup scene of a small game: a background, two object files
	// (DOOR, and CAT with KITTEN), an exit, music and a box; and the three
	// title pictures. Returns the scene's text.
	std::string addStartupWorld() {
		for (const char *title : {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"}) {
			addBackground(title, 40);
		}
		addBackground("..\\wgp\\hall.wgp", kHallSeed);
		addMov("door", {"DOOR"});
		addMov("cat", {"CAT", "KITTEN"}, 2);
		const std::string scene = SceneText()
									  .comment("the hall")
									  .sceneNumber(1)
									  .movies({"..\\mov\\door.mov", "..\\mov\\cat.mov"})
									  .screen("..\\wgp\\hall.wgp")
									  .midi("..\\midi\\caves.mid", 0)
									  .object("CAT", {"Coord (320,240)", "Init Simple"})
									  .scenes({{1, "b02.scn"}})
									  .boxes({{11, "Enable", 0, 400, 639, 479}})
									  .end()
									  .text();
		addScene("-01.SCN", scene);
		return scene;
	}
	static const uint32_t kHallSeed = 7;

	Game &start() {
		GameRig::start().allocateBuffers();
		return *g;
	}

	// Parses a scene; returns what it reported.
	std::string parse(const std::string &name) {
		testing::internal::CaptureStderr();
		g->parseSCN(name.c_str());
		return testing::internal::GetCapturedStderr();
	}

	SceneObject *object(const char *name) {
		for (int i = 0; i < g->_sceneObjectsCount; ++i) {
			if (strcmp(g->_sceneObjectsTable[i].name, name) == 0) {
				return &g->_sceneObjectsTable[i];
			}
		}
		return nullptr;
	}

	std::vector<std::string> animationNames() const {
		std::vector<std::string> names;
		for (int i = 0; i < g->_animationsCount; ++i) {
			names.push_back(g->_animationsTable[i].name);
		}
		return names;
	}
};
