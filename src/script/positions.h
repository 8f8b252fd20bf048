// The position arithmetic the opcodes share: fractions of a frame's size and
// an object's transformed position, read from three operand words.
#pragma once

#include "common/util.h"
#include "game/game.h"

// c + (a * w) / b in 16 bits: the fraction a / b of a frame size w plus an
// offset. A divisor of 0 counts as a fraction of 0, so only c remains. The
// whole size (b = 1), which most scripts give, needs no division.
inline int16_t frameFraction(int16_t a, int16_t b, int16_t c, int w) {
	if (b == 1) {
		return int16_t(c + a * w);
	}
	return int16_t(c + (b != 0 ? (a * w) / b : 0));
}

// The transformed position of object i in X or Y, from three words: a
// fraction of the last drawn frame's size plus an offset, measured from the
// far edge when the object is mirrored.
template <class R> int16_t transformPos(R &r, int i, bool yAxis) {
	Game &g = r.g;
	const SceneObject *so = g.derefSceneObject(i);
	const int16_t a = r.word();
	const int16_t b = r.word();
	const int16_t c = r.word();
	const SceneObjectFrame *fr = g.derefSceneObjectFrame(so->frameNumPrev);
	const int w = yAxis ? fr->height : fr->width;
	int16_t v = frameFraction(a, b, c, w);
	if (so->flipPrev == (yAxis ? kFlipVertical : kFlipMirrored)) {
		v = int16_t(w - v - 1);
	}
	return int16_t((yAxis ? so->yPrev : so->xPrev) + v);
}

template <class R> int16_t getObjectTransformXPos(R &r, int i) {
	debug(kDebugGame, "Game::getObjectTransformXPos(%d)", i);
	return transformPos(r, i, false);
}

template <class R> int16_t getObjectTransformYPos(R &r, int i) {
	debug(kDebugGame, "Game::getObjectTransformYPos(%d)", i);
	return transformPos(r, i, true);
}
