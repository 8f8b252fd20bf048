// The checked accessors of Game's tables, inline: the script opcodes call
// them at nearly every operand, and each is a bounds check and an address.
// Included by game/game.h after the class.
#pragma once

#include "common/util.h"

inline SceneObject *Game::derefSceneObject(int i) {
	KV_CHECK(i >= 0 && i < _sceneObjectsCount);
	return &_sceneObjectsTable[i];
}

inline Box *Game::derefBox(int i, int j) {
	KV_CHECK(i >= 0 && i < NUM_BOXES && j >= 0 && j < 10);
	return &_boxesTable[i][j];
}

inline SceneObjectFrame *Game::derefSceneObjectFrame(int i) {
	KV_CHECK(i >= 0 && i < _sceneObjectFramesCount);
	return &_sceneObjectFramesTable[i];
}

inline SceneObjectStatus *Game::derefSceneObjectStatus(int i) {
	KV_CHECK(i >= 0 && i < NUM_SCENE_OBJECT_STATUS);
	return &_sceneObjectStatusTable[i];
}

inline const SceneObjectMotion *Game::derefSceneObjectMotion(int i) {
	KV_CHECK(i >= 0 && i < _sceneObjectMotionsCount);
	return &_sceneObjectMotionsTable[i];
}

inline int Game::animationOfMotion(int m) {
	const int anim = derefSceneObjectMotion(m)->animNum;
	KV_CHECK(anim >= 0 && anim < _animationsCount);
	return anim;
}
