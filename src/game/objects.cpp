#include "game/game.h"

#include "common/util.h"

// True when frame index n lies in the loaded part of the frame table.
static bool isLoadedFrame(int n, int count) {
	return n >= 0 && n < count;
}

void Game::updateObjects() {
	debug(kDebugGame, "Game::updateObjects()");
	redrawObjects();
	if (_sceneObjectsCount == 0) {
		return;
	}
	for (int i = 0; i < _sceneObjectsCount; ++i) {
		if (_sceneObjectsTable[i].state == kObjectLeaving) {
			_sceneObjectsTable[i].state = kObjectInactive;
		}
	}
	for (int i = 0; i < _sceneObjectsCount; ++i) {
		SceneObject *so = &_sceneObjectsTable[i];
		so->statePrev = so->state;
		if (so->state != kObjectAnimated) {
			continue;
		}
		so->motionNum1 = so->motionNum2;
		so->flipPrev = so->flip;
		so->zPrev = so->z;
		so->xPrev = so->x;
		so->yPrev = so->y;
		so->frameNumPrev = so->frameNum;
		KV_CHECK(so->frameNumPrev >= 0 && so->frameNumPrev < _sceneObjectFramesCount);
		KV_CHECK(so->motionNum2 >= 0 && so->motionNum2 < _sceneObjectMotionsCount);
		const SceneObjectFrame &a = _sceneObjectFramesTable[so->frameNumPrev];
		so->frameNum = int16_t(_sceneObjectMotionsTable[so->motionNum2].firstFrameIndex + a.nextFrameNum);
		// A successor outside the frame table is caught by the next update's
		// check; until then the object stays where it is.
		if (!isLoadedFrame(so->frameNum, _sceneObjectFramesCount)) {
			continue;
		}
		const SceneObjectFrame &b = _sceneObjectFramesTable[so->frameNum];
		if (so->flip == kFlipMirrored) {
			so->x = int16_t(so->xPrev + (a.xOffset - b.xOffset) + (a.width - b.width));
		} else {
			so->x = int16_t(so->xPrev + (b.xOffset - a.xOffset));
		}
		so->y = int16_t(so->yPrev + (b.yOffset - a.yOffset));
	}
}

void Game::reinitializeObject(int num) {
	debug(kDebugGame, "Game::reinitializeObject(%d)", num);
	SceneObject *so = derefSceneObject(num);
	if (so->state == kObjectAnimated || so->state == kObjectStill) {
		return;
	}
	int16_t newState;
	switch (so->mode) {
	case kModeAlways: newState = kObjectAnimated; break;
	case kModeStill: newState = kObjectStill; break;
	case kModeRandom:
		if (int16_t((so->modeRndMul * _rnd.getNumber()) / 32768) != 0) {
			return;
		}
		newState = kObjectAnimated;
		break;
	default: return;
	}
	so->motionNum2 = so->motionNum1 = int16_t(so->motionFirst + so->motionInit);
	so->x = so->xInit;
	so->y = so->yInit;
	so->flip = so->flipPrev = so->flipInit;
	so->z = so->zPrev = so->zInit;
	// The start motion and frame come from the object file. The motion is
	// always read; the frame only to place a flipped object. Any other start
	// frame outside the table is left to the drawing, which skips it, and
	// to the check of the next update, which only an animated object meets.
	KV_CHECK(so->motionNum2 >= 0 && so->motionNum2 < _sceneObjectMotionsCount);
	so->frameNum = int16_t(_sceneObjectMotionsTable[so->motionNum2].firstFrameIndex + so->frameInit);
	if (so->flip == kFlipMirrored) {
		so->x = int16_t(so->x - derefSceneObjectFrame(so->frameNum)->width + 1);
	} else if (so->flip == kFlipVertical) {
		so->y = int16_t(so->y - derefSceneObjectFrame(so->frameNum)->height + 1);
	}
	if (so->state == kObjectInactive) {
		so->xPrev = so->x;
		so->yPrev = so->y;
		so->frameNumPrev = so->frameNum;
	}
	so->state = so->statePrev = newState;
}
