// Helpers that build game state directly in the tables, for tests of the
// code that works on that state without the loaders.
#pragma once

#include "game/game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Appends an animation with the given numbers of objects, motions (each of
// framesPerMotion frames, with owned frame data) and sounds, plus an owned
// script of one statement that does nothing, as the object file loader
// leaves them.
inline int addTestAnimation(Game &g, const char *name, int objects, int motions, int framesPerMotion,
							int sounds) {
	// next = 4, no condition, no operator.
	static const uint8_t kIdleScript[] = {4, 0, 0, 0};
	const int a = g._animationsCount++;
	SceneAnimation &anim = g._animationsTable[a];
	strncpy(anim.name, name, sizeof(anim.name) - 1);
	anim.firstObjectIndex = int16_t(g._sceneObjectsCount);
	anim.objectsCount = int16_t(objects);
	anim.firstMotionIndex = int16_t(g._sceneObjectMotionsCount);
	anim.motionsCount = int16_t(motions);
	anim.firstSoundBufferIndex = int16_t(g._soundBuffersCount);
	anim.soundBuffersCount = int16_t(sounds);
	anim.scriptData = (uint8_t *)malloc(sizeof(kIdleScript));
	memcpy(anim.scriptData, kIdleScript, sizeof(kIdleScript));
	anim.scriptSize = uint16_t(sizeof(kIdleScript));
	g.decodeScript(a);
	for (int m = 0; m < motions; ++m) {
		SceneObjectMotion &mo = g._sceneObjectMotionsTable[g._sceneObjectMotionsCount++];
		mo.firstFrameIndex = int16_t(g._sceneObjectFramesCount);
		mo.count = int16_t(framesPerMotion);
		mo.animNum = int16_t(a);
		for (int f = 0; f < framesPerMotion; ++f) {
			SceneObjectFrame &fr = g._sceneObjectFramesTable[g._sceneObjectFramesCount++];
			fr.data = (uint8_t *)calloc(1, 16);
			fr.width = fr.height = 4;
		}
	}
	for (int o = 0; o < objects; ++o) {
		SceneObject &so = g._sceneObjectsTable[g._sceneObjectsCount++];
		snprintf(so.name, sizeof(so.name), "%s%d", name, o);
		so.state = 1;
		so.varsTable[0] = 7;
	}
	for (int s = 0; s < sounds; ++s) {
		snprintf(g._soundBuffersTable[g._soundBuffersCount++], kSoundNameSize, "..\\wav\\%s%d.wav", name, s);
	}
	g._loadDataState = 2;
	return a;
}

inline void addTestBagObject(Game &g, const char *name) {
	BagObject &b = g._bagObjectsTable[g._bagObjectsCount++];
	strncpy(b.name, name, sizeof(b.name) - 1);
	b.dataSize = 8;
	b.data = (uint8_t *)calloc(1, b.dataSize);
}
