// Helpers of the saved-game tests: a Game on a throw-away data directory that
// saves into its own folder, a state of every kind of field, a reader of the
// file layout written here from the layout itself (never from the engine's
// reader), and a snapshot of a Game's bytes to show that a refused load left
// everything as it was.
#pragma once

#include "bytes.h"
#include "game/game.h"
#include "game_fixture.h"
#include "game_rig.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A Game with an empty startup scene whose saves go to save/ of a temporary
// folder. The data holds the scenes the tests' saves name (ROOM.SCN, and
// ROOM0.SCN to ROOM9.SCN of fillSaveState; all empty), for a load refuses a save of a scene the data lacks.
struct SaveRig : GameRig {
	SaveRig() {
		dir.write("DATA/SCN/-01.SCN", "");
		for (int n = 0; n < 10; ++n) {
			dir.write("DATA/SCN/ROOM" + std::to_string(n) + ".SCN", "");
		}
		dir.write("DATA/SCN/ROOM.SCN", "");
		useDataFolder("DATA");
		g = newGame();
	}
	// A Game reset to the start (GameRig::newGame() gives one as made).
	std::unique_ptr<Game> newGame() {
		std::unique_ptr<Game> game = GameRig::newGame();
		game->resetGameState();
		game->_switchScene = false;
		return game;
	}
	std::string slotPath(int slot) const {
		char name[16];
		snprintf(name, sizeof(name), "/kavelto.%03d", slot);
		return savePath + name;
	}
	Bytes slotBytes(int slot) const {
		Bytes b;
		readFileBytes(slotPath(slot), &b);
		return b;
	}
	// Saves g into slot; returns what it printed on standard error.
	static std::string save(Game &g, int slot) {
		testing::internal::CaptureStderr();
		g.saveState(slot);
		return testing::internal::GetCapturedStderr();
	}
	static std::string load(Game &g, int slot, bool firstPass) {
		testing::internal::CaptureStderr();
		g.loadState(slot, firstPass);
		return testing::internal::GetCapturedStderr();
	}
	// Both passes of a load with the scene switch between them left out: the
	// saved scene's name becomes the current one and its variables the
	// scene-start snapshot, as parsing the scene would leave them.
	static std::string loadBothPasses(Game &g, int slot) {
		std::string err = load(g, slot, true);
		if (g._switchScene) {
			g._switchScene = false;
			memcpy(g._currentSceneScn, g._nextSceneScn, sizeof(g._currentSceneScn));
			memcpy(g._varsTableSceneStart, g._varsTable, sizeof(g._varsTableSceneStart));
			err += load(g, slot, false);
		}
		return err;
	}
};

// A bag object whose picture is a w x h raw sprite followed by pad bytes.
inline void addBagPicture(Game &g, const char *name, int w, int h, int pad, uint8_t seed) {
	std::vector<uint8_t> pixels(size_t(w) * h);
	for (size_t i = 0; i < pixels.size(); ++i) {
		pixels[i] = uint8_t(seed + i * 7);
	}
	Bytes sprite = makeRawSprite(w, h, pixels);
	sprite.resize(sprite.size() + pad, seed);
	BagObject &b = g._bagObjectsTable[g._bagObjectsCount++];
	snprintf(b.name, sizeof(b.name), "%s", name);
	b.dataSize = uint32_t(sprite.size());
	b.data = (uint8_t *)malloc(b.dataSize);
	memcpy(b.data, sprite.data(), sprite.size());
}

// A state with something in every field, the values told apart by seed.
inline void fillSaveState(Game &g, int seed) {
	addTestAnimation(g, "door", 2, 2, 1, 0);
	addTestAnimation(g, "cat", 1, 1, 2, 0);
	for (int i = 0; i < NUM_VARS; ++i) {
		g._varsTableSceneStart[i] = int16_t((i * 3 + seed) % 50 - 10);
		g._varsTable[i] = int16_t((i * 5 + seed) % 70 - 20);
	}
	snprintf(g._currentSceneScn, sizeof(g._currentSceneScn), "ROOM%d.SCN", seed % 10);
	for (int i = 0; i < g._sceneObjectsCount; ++i) {
		SceneObject &o = g._sceneObjectsTable[i];
		o.x = int16_t(100 + seed + i);
		o.y = int16_t(-3 - i);
		o.z = int16_t(seed);
		o.flip = kFlipMirrored;
		o.varsTable[9] = int16_t(-seed);
	}
	g._boxesCountTable[0] = 2;
	g._boxesCountTable[12] = 10;
	for (int j = 0; j < kBoxesPerGroup; ++j) {
		g._boxesTable[12][j] =
			Box{int16_t(j), int16_t(j + 30), int16_t(-j), int16_t(seed), kBoxRedraw, 5, 16, 32};
	}
	g._boxesTable[0][1] = Box{-5, 600, 7, 470, kBoxEnabled, 0, 0, 0};
	g._sceneObjectStatusTable[3] = SceneObjectStatus{int16_t(seed), 2, 3, 4, 5, kFlipMirrored};
	g._sceneObjectStatusTable[199] = SceneObjectStatus{-1, -2, -3, -4, -5, -6};
	g._bagPosX = 500 + seed;
	g._bagPosY = 30;
	addBagPicture(g, "KEY", 3, 2, 0, uint8_t(seed));
	addBagPicture(g, "ROPE", 5, 4, 3, uint8_t(seed + 1));
	addBagPicture(g, "LAMP", 2, 9, 1, uint8_t(seed + 2));
	g._currentBagObject = 1;
	g._currentBagAction = 3;
	snprintf(g._currentMusic, sizeof(g._currentMusic), "..\\midi\\caves.mid");
}

// The places of a saved game's fields, found by walking the layout.
struct SaveWalk {
	bool ok = false;
	size_t varsStartCount = 0, sceneLen = 0, objectsCount = 0, boxCountsCount = 0, boxesCount = 0,
		   varsCount = 0, statusCount = 0, bagPos = 0, bagTotal = 0, bagCount = 0, bagAction = 0,
		   musicTracks = 0, musicLen = 0, end = 0;
	std::vector<size_t> objects, bagEntries; // object records; bag entries (offset, then name)
};

inline SaveWalk walkSave(const Bytes &b) {
	SaveWalk w;
	ByteReader r(b);
	const auto table = [&](size_t *at, size_t recordSize) {
		*at = r.pos();
		r.skip(r.u16() * recordSize);
	};
	table(&w.varsStartCount, 2);
	w.sceneLen = r.pos();
	r.skip(r.u16());
	w.objectsCount = r.pos();
	const int objects = r.u16();
	for (int i = 0; i < objects; ++i) {
		w.objects.push_back(r.pos());
		r.skip(106);
	}
	table(&w.boxCountsCount, 2);
	table(&w.boxesCount, 15);
	table(&w.varsCount, 2);
	table(&w.statusCount, 12);
	w.bagPos = r.pos();
	r.skip(6);
	w.bagTotal = r.pos();
	r.skip(r.u16());
	w.bagCount = r.pos();
	const int bag = r.u16();
	for (int i = 0; i < bag; ++i) {
		w.bagEntries.push_back(r.pos());
		r.skip(22);
	}
	w.bagAction = r.pos();
	r.skip(2);
	w.musicTracks = r.pos();
	r.skip(8);
	w.musicLen = r.pos();
	r.skip(r.u16());
	w.end = r.pos();
	w.ok = r.ok() && r.atEnd();
	return w;
}

inline uint16_t u16At(const Bytes &b, size_t at) {
	return uint16_t(b.at(at) | (b.at(at + 1) << 8));
}

inline void putU16(Bytes &b, size_t at, uint16_t v) {
	b.at(at) = uint8_t(v);
	b.at(at + 1) = uint8_t(v >> 8);
}

// The bytes of a Game and of its bag pictures: equal snapshots mean nothing
// was changed.
struct GameSnapshot {
	Bytes game, bag;
	explicit GameSnapshot(const Game &g) : game((const uint8_t *)&g, (const uint8_t *)&g + sizeof(Game)) {
		for (const BagObject &o : g._bagObjectsTable) {
			if (o.data) {
				bag.insert(bag.end(), o.data, o.data + o.dataSize);
			}
		}
	}
	// Zeroes the bytes of one member, to leave it out of a comparison.
	template <class T> void leaveOut(const Game &g, const T &member) {
		const size_t at = size_t((const uint8_t *)&member - (const uint8_t *)&g);
		memset(&game[at], 0, sizeof(T));
	}
	bool operator==(const GameSnapshot &o) const { return game == o.game && bag == o.bag; }
	// The same test on a running game, without taking a snapshot of it.
	bool matches(const Game &g) const {
		if (memcmp(game.data(), &g, sizeof(Game)) != 0) {
			return false;
		}
		size_t at = 0;
		for (const BagObject &o : g._bagObjectsTable) {
			if (o.data) {
				if (at + o.dataSize > bag.size() || memcmp(&bag[at], o.data, o.dataSize) != 0) {
					return false;
				}
				at += o.dataSize;
			}
		}
		return at == bag.size();
	}
};
