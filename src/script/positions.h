// The position arithmetic the opcodes share: fractions of a frame's size and
// an object's transformed position, read from three operand words.
#pragma once

#include "common/util.h"
#include "game/game.h"
#include "script/operands.h"

// c + (a * w) / b in 16 bits: the fraction a / b of a frame size w plus an
// offset. A divisor of 0 counts as a fraction of 0, so only c remains. The
// whole size (b = 1), which most scripts give, needs no division.
inline int16_t frameFraction(int16_t a, int16_t b, int16_t c, int w) {
	if (b == 1) {
		return int16_t(c + a * w);
	}
	return int16_t(c + (b != 0 ? (a * w) / b : 0));
}

// wrap(d, min, range): d brought into [min, min + range) by whole ranges. A
// window of range 0 (or less) does not wrap.
inline int16_t wrapOffset(int16_t d, int16_t min, int16_t range) {
	if (range <= 0) {
		return d;
	}
	// The two divisions give known results when the window holds 0 and d
	// lies within one range of it, as the offsets between two frames of a
	// motion do: (min - range + 1) lies in [-2 range + 2, -range + 1], whose
	// quotient is -1, or 0 for min = 0; and d % range is d itself.
	int16_t k, rem;
	if (min <= 0 && min + range > 0 && d > -range && d < range) {
		k = int16_t(min == 0 ? 0 : -1);
		rem = d;
	} else {
		k = int16_t((min - range + 1) / range);
		rem = int16_t(d % range);
	}
	int16_t v = int16_t(k * range + rem);
	if (v < min) {
		v = int16_t(v + range);
	}
	return v;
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
	KV_OPCODE_DEBUG(kDebugGame, "Game::getObjectTransformXPos(%d)", i);
	return transformPos(r, i, false);
}

template <class R> int16_t getObjectTransformYPos(R &r, int i) {
	KV_OPCODE_DEBUG(kDebugGame, "Game::getObjectTransformYPos(%d)", i);
	return transformPos(r, i, true);
}
