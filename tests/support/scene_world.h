// A small two-scene game made with the kit, for tests that run whole scenes:
// three title pictures; a room where a walker moves right behind a
// foreground box and a lamp flickers, left for a garden when Right is
// pressed; the garden, where the walker (kept from the room) and a mirrored
// bird move on, and where Left ends the game (its exit leads to PIC4.SCN;
// the walker's Right names an exit the garden does not have). Every picture and sprite is
// kept here, so that a test can compose the expected frame on its own.
#pragma once

#include "data_dir.h"
#include "mov.h"
#include "picture.h"
#include "scene_text.h"
#include "screen_compare.h"
#include "script_asm.h"
#include "spr.h"
#include "wgp.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct WorldSprite {
	int w, h;
	std::vector<uint8_t> pixels; // top row first
};

class SceneWorld {
public:
	DataDir dir;
	Picture room, garden;
	std::map<std::string, std::vector<WorldSprite>> frames; // by object file name, lower-cased
	Box roomBox = {};                                       // the room's foreground box

	static const int kWalkerX = 40, kWalkerY = 300, kWalkerStep = 3;
	static const int kBirdX = 500, kBirdY = 80, kBirdStep = -2;

	SceneWorld() {
		for (int i = 0; i < 3; ++i) {
			static const char *const kTitles[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp",
												  "..\\wgp\\title2.bmp"};
			dir.add(kTitles[i], makeWgpBitmap(makePicture(640, 480, kPictureScene, 40 + i)));
		}
		room = makePicture(640, 480, kPictureScene, 11);
		garden = makePicture(640, 480, kPictureScene, 12);
		dir.add("..\\wgp\\room.wgp", makeWgpPacked(room));
		dir.add("..\\wgp\\garden.wgp", makeWgpBitmap(garden));
		addObjectFile("walker", "WALKER", 4, 24, 40, "..\\wgp\\room.wgp",
					  {movtag::position(kWalkerX, kWalkerY), movtag::depth(20), movtag::mode(1)},
					  "statement\n\tcop_true\ndo\n\toop_evalObjectX self += 3\nend\n"
					  "statement\n\tcop_isKeyPressed 39\ndo\n\toop_switchSceneClearBoxes 1\nend\n");
		addObjectFile("lamp", "LAMP", 2, 16, 16, "..\\wgp\\room.wgp",
					  {movtag::position(400, 100), movtag::depth(5), movtag::mode(1)}, "");
		addObjectFile("bird", "BIRD", 3, 20, 12, "..\\wgp\\garden.wgp",
					  {movtag::position(kBirdX, kBirdY), movtag::depth(10), movtag::flip(2), movtag::mode(1)},
					  "statement\n\tcop_true\ndo\n\toop_evalObjectX self -= 2\nend\n"
					  "statement\n\tcop_isKeyPressed 37\ndo\n\toop_switchSceneClearBoxes 2\nend\n");
		roomBox.x1 = 200;
		roomBox.y1 = 250;
		roomBox.x2 = 320;
		roomBox.y2 = 420;
		roomBox.z = 15;
		roomBox.state = kBoxRedraw;
		addScene("-01.SCN",
				 SceneText()
					 .sceneNumber(1)
					 .movies({"..\\mov\\walker.mov", "..\\mov\\lamp.mov"})
					 .screen("..\\wgp\\room.wgp")
					 .scenes({{1, "garden.scn"}})
					 .boxes({{1, "Mix", roomBox.x1, roomBox.y1, roomBox.x2, roomBox.y2, roomBox.z, 0, 0}})
					 .end()
					 .text());
		addScene("GARDEN.SCN", SceneText()
								   .sceneNumber(2)
								   .movies({"..\\mov\\walker.mov", "..\\mov\\bird.mov"})
								   .screen("..\\wgp\\garden.wgp")
								   .scenes({{2, "PIC4.SCN"}})
								   .end()
								   .text());
	}

	// The frame the engine should have composed from what its tables say
	// was drawn last (the Prev fields of the objects that were shown),
	// composed the obvious way: background, objects farthest first, the
	// foreground box put back right before the first object nearer than it.
	std::vector<uint32_t> expectedFrame(const Game &g, bool inRoom) const {
		const Picture &bg = inRoom ? room : garden;
		std::vector<uint8_t> canvas = bg.pixels;
		std::vector<const SceneObject *> shown;
		for (int i = 0; i < g._sceneObjectsCount; ++i) {
			const SceneObject &o = g._sceneObjectsTable[i];
			if (o.statePrev == 1 || o.statePrev == 2) {
				shown.push_back(&o);
			}
		}
		std::stable_sort(shown.begin(), shown.end(),
						 [](const SceneObject *a, const SceneObject *b) { return a->zPrev > b->zPrev; });
		bool behindBox = false, restored = !inRoom;
		for (const SceneObject *o : shown) {
			if (!restored && behindBox && o->zPrev < roomBox.z) {
				restoreBox(canvas, bg);
				restored = true;
			}
			behindBox = behindBox || o->zPrev >= roomBox.z;
			drawSprite(canvas, spriteOf(g, *o), o->xPrev, o->yPrev, o->flipPrev == kFlipMirrored);
		}
		if (!restored && behindBox) {
			restoreBox(canvas, bg);
		}
		std::vector<uint32_t> rgb(canvas.size());
		for (size_t i = 0; i < canvas.size(); ++i) {
			const uint8_t *c = bg.palette[canvas[i]];
			rgb[i] = canvas[i] == 0 ? 0 : (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
		}
		return rgb;
	}

private:
	// A figure: a shaded shape on a transparent ground, different per frame.
	static WorldSprite figure(int w, int h, int n, int seed) {
		WorldSprite s{w, h, std::vector<uint8_t>(size_t(w) * h, 0)};
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) {
				const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
				const bool hole = (x + n) % 7 == 0 && y % 5 == 0;
				if (!corner && !hole) {
					s.pixels[y * w + x] = uint8_t(1 + (x * 3 + y * 5 + 40 * n + seed) % 250);
				}
			}
		}
		return s;
	}

	void addObjectFile(const std::string &name, const std::string &object, int frameCount, int w, int h,
					   const std::string &background, const std::vector<MovTag> &tags,
					   const std::string &script) {
		SprMotion motion;
		std::vector<WorldSprite> &sprites = frames["..\\mov\\" + name + ".mov"];
		for (int n = 0; n < frameCount; ++n) {
			sprites.push_back(figure(w, h, n, int(name.size()) * 17));
			motion.push_back(makeSprFrame(w, h, sprites.back().pixels, int16_t((n + 1) % frameCount)));
		}
		std::string upper = object + ".SPR";
		dir.add("..\\mov\\" + upper, makeSpr({motion}));
		MovWriter mov(upper, background);
		mov.object({object, tags});
		Bytes code;
		std::string why;
		if (!script.empty() && !assembleScript(script, &code, &why)) {
			fprintf(stderr, "scene world: %s\n", why.c_str());
		}
		mov.script(code);
		dir.add("..\\mov\\" + name + ".mov", mov.bytes());
	}

	void addScene(const std::string &name, const std::string &text) {
		dir.add(name, Bytes(text.begin(), text.end()));
	}

	const WorldSprite &spriteOf(const Game &g, const SceneObject &o) const {
		const SceneObjectMotion &m = g._sceneObjectMotionsTable[o.motionNum1];
		const std::vector<WorldSprite> &sprites = frames.at(g._animationsTable[m.animNum].name);
		return sprites.at(size_t(o.frameNumPrev - m.firstFrameIndex));
	}

	static void drawSprite(std::vector<uint8_t> &canvas, const WorldSprite &s, int x, int y, bool mirrored) {
		for (int r = 0; r < s.h; ++r) {
			for (int c = 0; c < s.w; ++c) {
				const uint8_t p = s.pixels[r * s.w + c];
				const int X = mirrored ? x + s.w - 1 - c : x + c, Y = y + r;
				if (p != 0 && X >= 0 && X < 640 && Y >= 0 && Y < 480) {
					canvas[Y * 640 + X] = p;
				}
			}
		}
	}

	// The box covers the screen rows y1 - 1 to y2 - 1 (the row above its own).
	void restoreBox(std::vector<uint8_t> &canvas, const Picture &bg) const {
		for (int Y = roomBox.y1 - 1; Y <= roomBox.y2 - 1; ++Y) {
			for (int X = roomBox.x1; X <= roomBox.x2; ++X) {
				canvas[Y * 640 + X] = bg.pixels[Y * 640 + X];
			}
		}
	}
};
