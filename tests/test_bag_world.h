// What the tests of the bag and the overlays share: a game with the kit's
// global files (full or demo), a scene for the main loop, and pictures of
// the bag panel and the scene view composed independently of the engine,
// from the kit's pictures and the positions the bag is laid out by (written
// out here again, not taken from the engine's table).
#pragma once

#include "data_dir.h"
#include "game_rig.h"
#include "global_files.h"
#include "input_taps.h"
#include "mov.h"
#include "picture.h"
#include "platform/systemstub_headless.h"
#include "scene_text.h"
#include "scene_world.h"
#include "script_asm.h"
#include "spr.h"
#include "wgp.h"

#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A picture of palette indices, top row first, with sprites placed by their
// top-left corner (index 0 transparent, clipped at the edges).
struct Canvas {
	int w = 0, h = 0;
	std::vector<uint8_t> px;

	Canvas() {}
	Canvas(int width, int height, uint8_t c = 0) : w(width), h(height), px(size_t(width) * height, c) {}
	explicit Canvas(const Picture &p) : w(p.width), h(p.height), px(p.pixels) {}

	void place(const Picture &s, int x, int y) {
		for (int r = 0; r < s.height; ++r) {
			for (int c = 0; c < s.width; ++c) {
				const uint8_t p = s.at(c, r);
				if (p != 0 && x + c >= 0 && x + c < w && y + r >= 0 && y + r < h) {
					px[size_t(y + r) * w + x + c] = p;
				}
			}
		}
	}
	void paste(const Canvas &src, int x, int y) {
		for (int r = 0; r < src.h; ++r) {
			for (int c = 0; c < src.w; ++c) {
				px[size_t(y + r) * w + x + c] = src.px[size_t(r) * src.w + c];
			}
		}
	}
	std::vector<uint32_t> rgb(const Picture &palette) const {
		std::vector<uint32_t> out(px.size());
		for (size_t i = 0; i < px.size(); ++i) {
			const uint8_t *c = palette.palette[px[i]];
			out[i] = px[i] == 0 ? 0 : (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
		}
		return out;
	}
};

// The state the bag and the overlays are drawn from, with the animation
// frames that were drawn.
struct BagView {
	bool demo = false;
	int16_t vars[5] = {};
	int action = 0, object = -1;
	int lifeFrame = 0, markerFrame = 0, highlightFrame = 0;
	std::vector<Picture> objects;
	bool gameOver = false, lifeBar = false;
	int bagPosX = 585, bagPosY = 23;
};

inline int previousFrame(int frame, int count) {
	return (frame + count - 1) % count;
}

// A counter outside its animation (only a test sets one) shows frame 0.
inline int shownFrame(int frame, int count) {
	return frame >= 0 && frame < count ? frame : 0;
}

// When a view is taken: before drawing, or right after a bag pass or a
// frame of the scene view was shown (their counters have moved on since).
enum ViewMoment { kToBeDrawn, kBagPassShown, kSceneFrameShown };

inline BagView viewOf(const Game &g, const std::vector<Picture> &objects, ViewMoment moment) {
	BagView v;
	v.demo = g._isDemo;
	for (int i = 0; i < 5; ++i) {
		v.vars[i] = g._varsTable[i];
	}
	v.action = g._currentBagAction;
	v.object = g._currentBagObject;
	v.objects = objects;
	v.gameOver = g._gameOver;
	v.lifeBar = g._lifeBarDisplayed;
	v.bagPosX = g._bagPosX;
	v.bagPosY = g._bagPosY;
	const bool inBag = moment == kBagPassShown;
	const bool lifeMoved = inBag || (moment == kSceneFrameShown && v.lifeBar);
	v.lifeFrame =
		lifeMoved ? previousFrame(g._lifeIndicatorFrame, 12) : shownFrame(g._lifeIndicatorFrame, 12);
	const bool markerMoved = inBag && v.action == 3 && v.object >= 0 && v.object <= 3 && !objects.empty();
	v.markerFrame =
		markerMoved ? previousFrame(g._bagSlotMarkerFrame, 10) : shownFrame(g._bagSlotMarkerFrame, 10);
	const bool highlightMoved = inBag && (v.vars[1] == 1 || v.vars[2] == 1);
	v.highlightFrame =
		highlightMoved ? previousFrame(g._itemHighlightFrame, 10) : shownFrame(g._itemHighlightFrame, 10);
	return v;
}

inline int clampTo(int v, int lo, int hi) {
	return v < lo ? lo : (v > hi ? hi : v);
}

inline void placeItemA(Canvas &c, const GlobalSprites &s, const BagView &v, int x, int y, int sx, int sy) {
	c.place(s.itemA[clampTo(13 - v.vars[4], 0, 13)], x, y);
	if (v.vars[3] >= 0 && v.vars[3] <= 4) {
		c.place(s.itemAStates[v.vars[4] > 0 ? 1 : 0][v.vars[3]], sx, sy);
	}
}

inline const Picture &lifePicture(const GlobalSprites &s, const BagView &v) {
	return s.lifeIndicator[clampTo(v.vars[0], 0, 10)][v.lifeFrame];
}

// The panel as the bag shows it.
inline Canvas composePanel(const GlobalFiles &f, const BagView &v) {
	const GlobalSprites &s = f.sprites;
	const int shift = v.demo ? 22 : 0; // the demo's buttons and slots lie 22 pixels further left
	Canvas c(f.panel);
	for (int k = 0; k < 4; ++k) {
		c.place(s.slotMarkers[0], 269 - shift + 32 * k, 33);
	}
	if (v.vars[2] != 0) {
		placeItemA(c, s, v, 22, v.demo ? 20 : 22, 33, v.demo ? 30 : 32);
	}
	if (!v.demo && v.vars[1] != 0) {
		c.place(s.itemB, 22, 37);
	}
	if (v.demo) {
		c.place(lifePicture(s, v), 23, 53);
	} else {
		c.place(lifePicture(s, v), 314, 52);
	}
	static const int kActionPos[3][2] = {{121, 18}, {164, 27}, {222, 17}};
	if (v.action >= 0 && v.action <= 2) {
		c.place(s.bagActions[v.action], kActionPos[v.action][0] - shift, kActionPos[v.action][1]);
	}
	const int n = int(v.objects.size());
	for (int i = 0; i < n && i < 4; ++i) {
		const Picture &o = v.objects[i];
		c.place(o, 261 - shift + 32 * i + (32 - o.width) / 2, 4 + (40 - o.height) / 2);
	}
	if (v.object >= 0 && v.object <= 3 && n > 0) {
		c.place(s.slotMarkers[v.action == 3 ? v.markerFrame : 0], 269 - shift + 32 * v.object, 33);
	}
	if (!v.demo) {
		c.place(s.itemHighlights[v.vars[1] == 1 ? v.highlightFrame : 0], 87, 39);
		c.place(s.itemHighlights[v.vars[2] == 1 ? v.highlightFrame : 0], 87, 26);
	}
	return c;
}

// Where the panel lies on the screen.
inline int panelX(const GlobalFiles &f) {
	return (640 - f.panel.width) / 2;
}
inline int panelY(const GlobalFiles &f) {
	return (480 - f.panel.height) / 4;
}

// The overlays of the scene view over a composed scene.
inline void composeOverlays(Canvas &c, const GlobalFiles &f, const BagView &v) {
	const GlobalSprites &s = f.sprites;
	if (!v.demo && v.gameOver) {
		// Left edge at 93, bottom row on stored row 230 of the 480 rows.
		c.place(f.gameOver, 93, 480 - 1 - 230 - f.gameOver.height + 1);
	}
	if (v.action == 3 && v.object >= 0 && v.object < int(v.objects.size())) {
		const Picture &o = v.objects[v.object];
		c.place(s.bagObjectFrame, v.bagPosX, v.bagPosY);
		c.place(o, v.bagPosX + (s.bagObjectFrame.width - o.width) / 2,
				v.bagPosY + (s.bagObjectFrame.height - o.height) / 2);
	}
	if (v.lifeBar) {
		c.place(s.hudPanel, 386, 19);
		if (v.vars[1] == 1) {
			c.place(s.hudPanel, 150, 19);
			if (!v.demo) {
				c.place(s.itemB, 173, 19);
			}
		} else if (v.vars[2] == 1) {
			c.place(s.hudPanel, 150, 19);
			placeItemA(c, s, v, 173, 32, 184, 42);
		}
		c.place(lifePicture(s, v), 409, 37);
	}
}

// A bag object's picture: a shaded block with a transparent corner.
inline Picture bagObjectPicture(int w, int h, int seed) {
	Picture p;
	p.width = w;
	p.height = h;
	p.pixels.assign(size_t(w) * h, 0);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			if (x + y > 2) {
				p.pixels[size_t(y) * w + x] = uint8_t(140 + (x + 2 * y + seed) % 40);
			}
		}
	}
	return p;
}

inline std::vector<uint8_t> paletteBytes(const Picture &p) {
	std::vector<uint8_t> b(256 * 4);
	for (int i = 0; i < 256; ++i) {
		b[4 * i] = p.palette[i][2];
		b[4 * i + 1] = p.palette[i][1];
		b[4 * i + 2] = p.palette[i][0];
	}
	return b;
}

// A named state of a table of cases: the variables 0 .. 4, the selection
// and the life indicator's frame.
struct BagState {
	const char *name;
	bool demo;
	int16_t vars[5]; // life level, item B, item A, item A state, item A count
	int action, object;
	int lifeFrame;
};

// A game with the global files loaded and objects in the scene's place, for
// the bag loop alone: no scene is drawn, the screen starts black.
class BagBench : public GameRig {
public:
	GlobalFiles files;
	Picture palette = makePicture(4, 4, kPictureScene, 9);
	std::vector<Picture> objects;

	explicit BagBench(bool demo) : files(drawGlobalFiles(demo)) {
		dir.addStartupScene();
		if (demo) {
			dir.add("-00.SCN", Bytes());
		}
		addGlobalFiles(dir, files, demo);
		start();
		stub.init("bag", 640, 480);
		g->allocateBuffers();
		g->loadGlobalResources();
		g->_loadDataState = kLoadDataObjects;
		stub.setPalette(paletteBytes(palette).data(), 256);
	}

	void addObject(const char *name, const Picture &p) {
		BagObject &b = g->_bagObjectsTable[g->_bagObjectsCount++];
		snprintf(b.name, sizeof(b.name), "%s", name);
		const Bytes raw = makeRawSprite(p);
		b.data = (uint8_t *)malloc(raw.size());
		memcpy(b.data, raw.data(), raw.size());
		b.dataSize = uint32_t(raw.size());
		objects.push_back(p);
		if (g->_currentBagObject == -1) {
			g->_currentBagObject = 0;
		}
	}

	void setState(const BagState &s) {
		for (int i = 0; i < 5; ++i) {
			g->_varsTable[i] = s.vars[i];
		}
		g->_currentBagAction = s.action;
		g->_currentBagObject = s.object;
		g->_lifeIndicatorFrame = s.lifeFrame;
	}

	void tap(int present, const KeyAction &key) { tapKey(stub, present, key); }
	void tapDirection(int present, uint8_t bit) { tapKey(stub, present, direction(bit)); }
	// A left click at (panelMx, panelMy) of the panel.
	void click(int present, int panelMx, int panelMy) {
		tapKey(stub, present, leftClick(panelX(files) + panelMx, panelY(files) + panelMy));
	}
	// Runs the bag until Tab after picture closeAfter; a quit later on keeps
	// a bag that does not close from hanging the test.
	void run(int closeAfter) {
		tap(closeAfter, tabKey);
		stub.at(closeAfter + 20, [](SystemStub_Headless &s) { s._quitRequested = true; });
		g->handleBag();
	}

	// The screen with the panel as composed from v, the rest black.
	std::vector<uint32_t> expectedScreen(const BagView &v) const {
		Canvas screen(640, 480);
		screen.paste(composePanel(files, v), panelX(files), panelY(files));
		return screen.rgb(palette);
	}
};

static const char *const kTitleNames[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"};

// A room for the main loop: three small title pictures, a background, a
// guard standing still whose script is given, and a Bag section at
// (bagX, bagY) granting a key (20 x 30) and a coin (16 x 16). Exit 1 ends
// the game.
class BagScene {
public:
	static const int kGuardX = 40, kGuardY = 300, kGuardW = 24, kGuardH = 40;
	DataDir dir;
	GlobalFiles files;
	Picture room = makePicture(640, 480, kPictureScene, 21);
	Picture guard = bagObjectPicture(kGuardW, kGuardH, 7);
	std::vector<Picture> objects = {bagObjectPicture(20, 30, 1), bagObjectPicture(16, 16, 2)};

	BagScene(bool demo, const std::string &script, int bagX, int bagY) : files(drawGlobalFiles(demo)) {
		if (demo) {
			dir.add("-00.SCN", Bytes());
		}
		addGlobalFiles(dir, files, demo);
		for (int i = 0; i < 3; ++i) {
			dir.add(kTitleNames[i], makeWgpBitmap(makePicture(16, 16, kPictureFlat, 30 + i)));
		}
		dir.add("..\\wgp\\room.wgp", makeWgpBitmap(room));
		dir.add("..\\bag\\key.spr", makeRawSprite(objects[0]));
		dir.add("..\\bag\\coin.spr", makeRawSprite(objects[1]));
		SprMotion motion = {makeSprFrame(kGuardW, kGuardH, guard.pixels)};
		dir.add("..\\mov\\GUARD.SPR", makeSpr({motion}));
		MovWriter mov("GUARD.SPR", "..\\wgp\\room.wgp");
		mov.object({"GUARD", {movtag::position(kGuardX, kGuardY), movtag::depth(10), movtag::mode(1)}});
		Bytes code;
		std::string why;
		EXPECT_TRUE(assembleScript(script, &code, &why)) << why;
		mov.script(code);
		dir.add("..\\mov\\guard.mov", mov.bytes());
		const std::string text =
			SceneText()
				.sceneNumber(1)
				.movies({"..\\mov\\guard.mov"})
				.screen("..\\wgp\\room.wgp")
				.bag(bagX, bagY, {{"KEY", "..\\bag\\key.spr"}, {"COIN", "..\\bag\\coin.spr"}})
				.scenes({{1, "PIC4.SCN"}})
				.end()
				.text();
		dir.add("-01.SCN", Bytes(text.begin(), text.end()));
	}

	// The scene view: the room, the guard, the overlays of v.
	Canvas sceneView(const BagView &v) const {
		Canvas c(room);
		c.place(guard, kGuardX, kGuardY);
		composeOverlays(c, files, v);
		return c;
	}
	// The bag over the scene view that was on the screen when it opened.
	Canvas bagOver(const Canvas &scene, const BagView &v) const {
		Canvas c = scene;
		c.paste(composePanel(files, v), panelX(files), panelY(files));
		return c;
	}
};

// A BagScene run through Game::mainLoop, with checks scheduled at chosen
// presents; every failed check lands in problems.
class BagSceneRun : public GameRig {
public:
	const BagScene &scene;
	std::vector<std::string> problems;
	Canvas shownBeforeBag; // the scene view the bag opened over

	BagSceneRun(const BagScene &s, const std::string &name) : GameRig(s.dir), scene(s), _name(name) {
		start();
		passTitles(stub);
	}

	// After picture present: ok() must hold, or what() is a problem.
	void check(int present, const std::function<bool()> &ok, const std::function<std::string()> &what) {
		stub.at(present, [this, ok, what, present](SystemStub_Headless &) {
			if (!ok()) {
				problems.push_back("after present " + std::to_string(present) + ": " + what());
			}
		});
	}
	// Picture present is the scene view.
	void compareScene(int present) {
		stub.at(present, [this, present](SystemStub_Headless &) {
			compare(present, scene.sceneView(viewOf(*g, scene.objects, kSceneFrameShown)));
		});
	}
	// Picture present is the last scene view before it, which the bag
	// opens over; the bag keeps it.
	void rememberSceneView(int present) {
		stub.at(present, [this](SystemStub_Headless &) {
			shownBeforeBag = scene.sceneView(viewOf(*g, scene.objects, kSceneFrameShown));
		});
	}
	// Picture present is the bag over that scene view.
	void compareBag(int present) {
		stub.at(present, [this, present](SystemStub_Headless &) {
			compare(present, scene.bagOver(shownBeforeBag, viewOf(*g, scene.objects, kBagPassShown)));
		});
	}
	// Runs the main loop; what it wrote on the error stream goes with the
	// problems.
	::testing::AssertionResult run() {
		testing::internal::CaptureStderr();
		g->mainLoop();
		const std::string err = testing::internal::GetCapturedStderr();
		if (problems.empty()) {
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure()
			   << problems.size() << " problems, the first: " << problems.front() << "\n"
			   << err;
	}

private:
	void compare(int present, const Canvas &expected) {
		const ::testing::AssertionResult r =
			sameScreen(stub, expected.rgb(scene.room), _name + "-present" + std::to_string(present));
		if (!r) {
			problems.push_back(r.message());
		}
	}

	std::string _name;
};
