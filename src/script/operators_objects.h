// The operator opcodes of scene objects: fields, positions, motions and
// their saved status, each a template over the operand reader
// (script/operands.h). script/opcodes.cpp alone includes this: its tables
// hold them.
#pragma once

#include "game/game.h"

#include "common/util.h"
#include "script/operands.h"
#include "script/positions.h"

#include <algorithm>

// Values of the mode word of oop_initializeObject.
enum {
	// Also erases the picture at once when the object is still.
	kInitHide = 0,
	// Ends with the object animated if the initialisation left it still.
	kInitShow = 1,
	// An animated object stops on its last drawn frame; any other is initialised again as still.
	kInitFreeze = 2,
};

// --- Field assignments and direct setters ------------------------------------

// An object reference and an assignment to one field; 4 bytes skipped when
// the object is not there.
template <class R> static void evalObjectField(R &r, int16_t SceneObject::*field) {
	// Helpers take the reader by reference, handlers by value. A DecodedReader holds its position
	// in itself, so a helper given a copy would leave its caller's reader where it was, and the
	// next word would be read twice.
	const int i = r.object();
	if (i == -1) {
		r.skip(4);
		return;
	}
	// evalExpr reads the operation and the value, and leaves the field alone on an overrun.
	// Operation 1 with value 5 turns 100 into 105; a division by 0 changes nothing.
	evalExpr(r, &(r.g.derefSceneObject(i)->*field));
}

// The first 6 operand bytes are not used, since the target is the current object; the last 4 hold
// the assignment. An inactive object skips the whole 10, so both paths end level.
template <class R> static void evalCurrentObjectField(R &r, int16_t SceneObject::*field) {
	SceneObject *so = r.g.derefSceneObject(r.g._currentObjectNum);
	if (so->state == kObjectInactive) {
		r.skip(10);
		return;
	}
	r.skip(6);
	evalExpr(r, &(so->*field));
}

// The macro tests R::kQuiet, so the template parameter has to keep the name R in each function
// that uses it.
template <class R> void oop_evalCurrentObjectX(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalCurrentObjectX()");
	evalCurrentObjectField(r, &SceneObject::x);
}

template <class R> void oop_evalCurrentObjectY(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalCurrentObjectY()");
	evalCurrentObjectField(r, &SceneObject::y);
}

template <class R> void oop_evalObjectX(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalObjectX()");
	evalObjectField(r, &SceneObject::x);
}

template <class R> void oop_evalObjectY(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalObjectY()");
	evalObjectField(r, &SceneObject::y);
}

template <class R> void oop_evalObjectZ(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalObjectZ()");
	evalObjectField(r, &SceneObject::z);
}

// Changes where the object starts, not where it is. Its distance from xInit is what translatePos
// measures, so the grid phase shifts too.
template <class R> void oop_evalObjectXInit(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalObjectXInit()");
	evalObjectField(r, &SceneObject::xInit);
}

template <class R> void oop_evalObjectYInit(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalObjectYInit()");
	evalObjectField(r, &SceneObject::yInit);
}

template <class R> void oop_evalObjectZInit(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalObjectZInit()");
	evalObjectField(r, &SceneObject::zInit);
}

// The referenced object, or null after skipping n bytes when it is not there.
template <class R> static SceneObject *objectOrSkip(R &r, int n) {
	// n is in bytes for both readers, though DecodedReader steps over words: it halves n, which
	// therefore has to be even and match what the caller would have read.
	const int i = r.object();
	if (i == -1) {
		r.skip(n);
		return nullptr;
	}
	return r.g.derefSceneObject(i);
}

// Reads n operand words into w; false when the script ran out first, so
// that nothing is stored from the 0 of a read past the end.
template <class R> static bool fetchWords(R &r, int16_t *w, int n) {
	// Words past the end of the byte code come out as 0 and are caught by the test below. Decoded
	// operands cannot run out, so with that reader the result is true.
	for (int k = 0; k < n; ++k) {
		w[k] = r.word();
	}
	return !r.overrun();
}

template <class R> void oop_setObjectFlip(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setObjectFlip()");
	SceneObject *so = objectOrSkip(r, 2);
	int16_t f;
	// After a null the operand is already skipped, so the order of this test keeps fetchWords from
	// taking a word too many.
	if (so && fetchWords(r, &f, 1)) {
		so->flip = f;
	}
}

template <class R> void oop_setObjectFlipInit(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setObjectFlipInit()");
	SceneObject *so = objectOrSkip(r, 2);
	int16_t f;
	if (so && fetchWords(r, &f, 1)) {
		so->flipInit = f;
	}
}

template <class R> void oop_setObjectInitPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setObjectInitPos()");
	SceneObject *so = objectOrSkip(r, 4);
	int16_t w[2];
	// Nothing is stored unless both words were there, so the start position never gets one new
	// coordinate beside an old one.
	if (so && fetchWords(r, w, 2)) {
		so->xInit = w[0];
		so->yInit = w[1];
	}
}

template <class R> void oop_setObjectCel(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setObjectCel()");
	SceneObject *so = objectOrSkip(r, 4);
	int16_t w[2];
	if (so && fetchWords(r, w, 2)) {
		// From the script's count, which starts at 1, to one that starts at 0: motion word 2 and
		// frame word 4 are stored as 1 and 3. translatePos adds them to motionFirst and to the
		// motion's first frame.
		so->motionInit = int16_t(w[0] - 1);
		so->frameInit = int16_t(w[1] - 1);
	}
}

template <class R> void oop_resetObjectCel(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_resetObjectCel()");
	SceneObject *so = objectOrSkip(r, 2);
	int16_t m;
	if (so && fetchWords(r, &m, 1)) {
		so->motionInit = int16_t(m - 1);
		// The first frame of the motion, counted from 0.
		so->frameInit = 0;
	}
}

template <class R> void oop_setObjectMode(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setObjectMode()");
	const int i = r.object();
	// Read before the object is tested: the number of words depends on the mode itself, so they
	// have to be read to be passed, even for a missing object.
	const int16_t mode = r.word();
	const int16_t n = mode == kModeRandom ? r.word() : 0;
	if (i == -1 || r.overrun()) {
		return;
	}
	SceneObject *so = r.g.derefSceneObject(i);
	so->mode = mode;
	if (mode == kModeRandom) {
		// Other modes leave the previous multiplier in place.
		so->modeRndMul = n;
	}
}

template <class R> void oop_setObjectTransformInitPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setObjectTransformInitPos()");
	if (SceneObject *so = objectOrSkip(r, 12)) {
		// Each call takes its own operands from r, x before y, so the two cannot be swapped. The
		// position is that of the current object; the object named in the script receives it as
		// its start.
		const int16_t x = getObjectTransformXPos(r, r.g._currentObjectNum);
		const int16_t y = getObjectTransformYPos(r, r.g._currentObjectNum);
		if (!r.overrun()) {
			so->xInit = x;
			so->yInit = y;
		}
	}
}

// --- Initialise, show, hide, freeze --------------------------------------------

// reinitializeObject with the object's mode replaced for the call.
static void reinitializeWithMode(Game &g, int i, int16_t mode) {
	SceneObject *so = g.derefSceneObject(i);
	// Saved and restored around the call, so the object's own mode survives. The pointer is used
	// again afterwards and must still be valid then.
	const int16_t keep = so->mode;
	so->mode = mode;
	g.reinitializeObject(i);
	so->mode = keep;
}

// Back to the place and frame last drawn.
static void returnToPrev(SceneObject *so) {
	so->x = so->xPrev;
	so->y = so->yPrev;
	so->frameNum = so->frameNumPrev;
}

template <class R> void oop_initializeObject(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_initializeObject");
	Game &g = r.g;
	const int i = r.object();
	if (i == -1) {
		r.skip(2);
		return;
	}
	const int16_t mode = r.word();
	if (r.overrun()) {
		return;
	}
	SceneObject *so = g.derefSceneObject(i);
	switch (mode) {
	case kInitHide:
		// An inactive object must not be set to leaving, so it returns before anything is changed.
		if (so->state == kObjectInactive) {
			return;
		}
		// Done first because the erase below reads x and y, which must be those of the drawn
		// picture.
		returnToPrev(so);
		// Both buffers need pixels for the copy; without them the object still goes on to the
		// leaving state.
		if (so->state == kObjectStill && g._bitmapBuffer1.bits && g._bitmapBuffer3.bits) {
			// A still object is not redrawn: its picture is erased now.
			const SceneObjectFrame *fr = g.derefSceneObjectFrame(so->frameNumPrev);
			// Turns a y that counts up from the bottom into a top row: height 200, y 1 and a frame
			// of 30 rows give 200 + 1 - 1 - 30 = 170, so the picture ends on row 199, the last
			// one.
			const int row = g._bitmapBuffer1.h + 1 - so->y - fr->height;
			g.copyBitmapRect(so->x, row, fr->width, fr->height, &g._bitmapBuffer3, &g._bitmapBuffer1);
		}
		so->state = kObjectLeaving;
		break;
	case kInitShow:
		reinitializeWithMode(g, i, kModeAlways);
		// Looks at the state the call left behind, so an object frozen earlier starts to move
		// again.
		if (so->state == kObjectStill) {
			so->state = kObjectAnimated;
		}
		break;
	case kInitFreeze:
		// A running object is stopped without a new initialisation, which keeps the picture it
		// shows.
		if (so->state == kObjectAnimated) {
			returnToPrev(so);
			so->state = kObjectStill;
		} else {
			reinitializeWithMode(g, i, kModeStill);
		}
		break;
	default: break;
	}
}

// --- Motion and frame of the current object -------------------------------------

// The first motion that motion words count from: the named object's own
// motions, or those of the current object's animation.
int Game::objectMotionBase(int o) {
	// Depends on the flag that r.object() sets, so no other reference may be read between that
	// lookup and this call. These Game members are not inline, so a second source file that
	// included this header would define them again.
	if (_objectNameGiven) {
		return derefSceneObject(o)->motionFirst;
	}
	const SceneObject *c = derefSceneObject(_currentObjectNum);
	return _animationsTable[animationOfMotion(c->motionNum1)].firstMotionIndex;
}

// Offsets dx and dy are given or, when null, taken from the new frame.
void Game::changeObjectMotionFrame(int o, int16_t m, int16_t f, const int16_t *dx, const int16_t *dy) {
	// Calls debug directly, as a plain member has no reader type for the macro to test.
	debug(kDebugGame, "Game::changeObjectMotionFrame()");
	SceneObject *c = derefSceneObject(_currentObjectNum);
	// The frame last drawn is the anchor for the new position, so an object that has none is left
	// as it is. There is no reader here: callers test for overrun before they call.
	if (c->statePrev == kObjectInactive) {
		return;
	}
	// Both words count from 1, hence the - 1. A base of 10 and m 1 give motion 10 itself, and f 1
	// gives its first frame. The frame line relies on motionNum2 being set already.
	c->motionNum2 = int16_t(objectMotionBase(o) + m - 1);
	c->frameNum = int16_t(derefSceneObjectMotion(c->motionNum2)->firstFrameIndex + f - 1);
	const SceneObjectFrame *p = derefSceneObjectFrame(c->frameNumPrev);
	const SceneObjectFrame *n = derefSceneObjectFrame(c->frameNum);
	const int ox = dx ? *dx : n->xOffset;
	const int oy = dy ? *dy : n->yOffset;
	// Unmirrored, x moves by the difference of the offsets. Mirrored, the right edge moves by that
	// difference the other way: from xPrev 50, offsets 2 then 6 and widths 20 then 24, x is 50 + 2
	// - 6 + 20 - 24 = 42, and the right edge goes from 70 to 66.
	if (c->flipPrev == kFlipMirrored) {
		c->x = int16_t(c->xPrev + p->xOffset - ox + p->width - n->width);
	} else {
		c->x = int16_t(c->xPrev - p->xOffset + ox);
	}
	// y has no flipped case; the offsets count the same way for every flip.
	c->y = int16_t(c->yPrev - p->yOffset + oy);
}

// The words of an adjust operator after its object reference.
struct AdjustWords {
	int count;  // words in the byte code
	bool frame; // the second word is the frame, else frame 1
	int dxWord; // index of dx, or -1
	int dyWord; // index of dy, or -1
};

template <class R> static void adjustObjectPos(R &r, const AdjustWords &a) {
	const int o = r.object();
	if (o == -1) {
		r.skip(a.count * 2);
		return;
	}
	// Sized for the largest count in the calls below, which is 4; dxWord and dyWord must stay
	// below count.
	int16_t w[4] = {};
	if (!fetchWords(r, w, a.count)) {
		return;
	}
	const int16_t f = a.frame ? w[1] : 1;
	// Null and 0 differ: null asks for the new frame's offset, while a word of 0 is an offset of
	// 0.
	r.g.changeObjectMotionFrame(o, w[0], f, a.dxWord >= 0 ? &w[a.dxWord] : nullptr,
								a.dyWord >= 0 ? &w[a.dyWord] : nullptr);
}

template <class R> void oop_adjustObjectPos_vv0000(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_adjustObjectPos_vv0000()");
	adjustObjectPos(r, {2, true, -1, -1});
}

template <class R> void oop_adjustObjectPos_vv1v00(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_adjustObjectPos_vv1v00()");
	// The fourth word is part of the operands, so it is counted and read, but dyWord is -1 and y
	// follows the new frame.
	adjustObjectPos(r, {4, true, 2, -1});
}

template <class R> void oop_adjustObjectPos_vv1v1v(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_adjustObjectPos_vv1v1v()");
	adjustObjectPos(r, {4, true, 2, 3});
}

template <class R> void oop_adjustObjectPos_1v0000(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_adjustObjectPos_1v0000()");
	adjustObjectPos(r, {1, false, -1, -1});
}

template <class R> void oop_adjustObjectPos_1v1v1v(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_adjustObjectPos_1v1v1v()");
	// Motion, dx, dy: without a frame word the offsets sit at indices 1 and 2.
	adjustObjectPos(r, {3, false, 1, 2});
}

// Offsets from min up to, but not including, min + range.
struct Window {
	int16_t min, range;
};

template <class R> static Window readWindow(R &r, int size) {
	int16_t w[6];
	for (int16_t &v : w) {
		v = r.word();
	}
	// Three words make one end of the window, scaled against the size of the frame last drawn.
	const int16_t p = frameFraction(w[0], w[1], w[2], size);
	const int16_t q = frameFraction(w[3], w[4], w[5], size);
	// Sorted, so range is not negative for ends such as 12 and 4, which give min 4 and range 8.
	// Equal ends give range 0.
	return {std::min(p, q), int16_t(std::max(p, q) - std::min(p, q))};
}

// Selects the source of the y step, and with it how many operands follow: a second window for
// kYWrapped, two words for kYGiven.
static const int kYFromFrames = 1, kYWrapped = 2, kYGiven = 3;

// All operands are read, also when the current object was not drawn (which
// cannot happen while it runs its script), so that the statement goes on
// after them.
template <class R> static void setupObjectPos(R &r, bool frameGiven, int yMode, int skipBytes) {
	Game &g = r.g;
	KV_OPCODE_DEBUG(kDebugGame, "Game::setupObjectPos(%d)", g._currentObjectNum);
	const int o = r.object();
	if (o == -1) {
		// Has to agree with the reads below, in bytes: 12 for each window, 2 for the motion, 2 for
		// a frame word, 4 for a given y.
		r.skip(skipBytes);
		return;
	}
	SceneObject *c = g.derefSceneObject(g._currentObjectNum);
	const bool drawn = c->statePrev != kObjectInactive;
	// Stays null for an object not drawn, and the size passed to the windows is then 0; the return
	// after the reads keeps p from being used.
	const SceneObjectFrame *p = drawn ? g.derefSceneObjectFrame(c->frameNumPrev) : nullptr;
	const Window wx = readWindow(r, p ? p->width : 0);
	const Window wy = yMode == kYWrapped ? readWindow(r, p ? p->height : 0) : Window{0, 0};
	const int16_t m = r.word();
	const int16_t f = frameGiven ? r.word() : 1;
	int16_t oy = 0;
	if (yMode == kYGiven) {
		// Steps over the first word of the pair, whose value is not used.
		r.word();
		oy = r.word();
	}
	if (!drawn || r.overrun()) {
		return;
	}
	// Must follow the lookup of o with no other reference in between, since objectMotionBase goes
	// by its flag.
	c->motionNum2 = int16_t(g.objectMotionBase(o) + m - 1);
	c->frameNum = int16_t(g.derefSceneObjectMotion(c->motionNum2)->firstFrameIndex + f - 1);
	const SceneObjectFrame *n = g.derefSceneObjectFrame(c->frameNum);
	const int16_t dx = wrapOffset(int16_t(n->xOffset - p->xOffset), wx.min, wx.range);
	int16_t dy = int16_t(n->yOffset - p->yOffset);
	if (yMode == kYWrapped) {
		// The x step is wrapped in all forms, the y step just in this one; with kYFromFrames the
		// plain difference of the offsets stands.
		dy = wrapOffset(dy, wy.min, wy.range);
	} else if (yMode == kYGiven) {
		dy = int16_t(oy - p->yOffset);
	}
	if (c->flipPrev == kFlipMirrored) {
		// dx is taken away and the change of width added, so the right edge moves by -dx.
		c->x = int16_t(c->xPrev - dx + p->width - n->width);
	} else {
		c->x = int16_t(c->xPrev + dx);
	}
	c->y = int16_t(c->yPrev + dy);
}

template <class R> void oop_setupObjectPos_121(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setupObjectPos_121()");
	setupObjectPos(r, true, kYFromFrames, 16);
}

template <class R> void oop_setupObjectPos_122(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setupObjectPos_122()");
	setupObjectPos(r, true, kYWrapped, 28);
}

template <class R> void oop_setupObjectPos_123(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setupObjectPos_123()");
	// 12 for the window, 2 + 2 for motion and frame, 4 for the given y: 20.
	setupObjectPos(r, true, kYGiven, 20);
}

template <class R> void oop_setupObjectPos_021(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setupObjectPos_021()");
	setupObjectPos(r, false, kYFromFrames, 14);
}

template <class R> void oop_setupObjectPos_022(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setupObjectPos_022()");
	// Two windows and the motion word: 12 + 12 + 2 = 26.
	setupObjectPos(r, false, kYWrapped, 26);
}

template <class R> void oop_setupObjectPos_023(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setupObjectPos_023()");
	setupObjectPos(r, false, kYGiven, 18);
}

// --- Grid alignment ------------------------------------------------------------

// The object's phase in a grid of step b along one axis. A step of 0 has no
// phase.
static int16_t translatePos(Game &g, int i, int16_t a, int16_t b, int16_t c, bool yAxis) {
	const SceneObject *so = g.derefSceneObject(i);
	// Leaves before the remainder below, which would divide by 0.
	if (b == 0) {
		return 0;
	}
	const int initial =
		g.derefSceneObjectMotion(so->motionFirst + so->motionInit)->firstFrameIndex + so->frameInit;
	const SceneObjectFrame *fi = g.derefSceneObjectFrame(int16_t(initial));
	const SceneObjectFrame *fn = g.derefSceneObjectFrame(so->frameNum);
	const int flipValue = yAxis ? kFlipVertical : kFlipMirrored;
	const int iSize = yAxis ? fi->height : fi->width, nSize = yAxis ? fn->height : fn->width;
	const int iOff = yAxis ? fi->yOffset : fi->xOffset, nOff = yAxis ? fn->yOffset : fn->xOffset;
	// The part of the distance that the frames account for. Without a flip, each change of frame
	// moves x by the difference of the offsets, and these add up to nOff - iOff; subtracting it
	// leaves the object's own movement.
	const int frameTerm = so->flip == flipValue ? a + iSize - nSize + iOff - nOff : nOff - iOff;
	const int initTerm = so->flipInit == flipValue ? 1 - iSize - a : 0;
	const int pos = yAxis ? so->y - so->yInit : so->x - so->xInit;
	// Reduced to 16 bits before the remainder is taken. With b 16, a distance of 37 gives 5, while
	// -5 keeps its sign in the remainder and becomes 11 in the next step.
	int16_t t = int16_t(int16_t(pos - initTerm - frameTerm - c) % b);
	if (t < 0) {
		t = int16_t(t + b);
	}
	return t;
}

int16_t Game::getObjectTranslateXPos(int i, int16_t a, int16_t b, int16_t c) {
	debug(kDebugGame, "Game::getObjectTranslateXPos(%d, %d, %d, %d)", i, a, b, c);
	return translatePos(*this, i, a, b, c, false);
}

int16_t Game::getObjectTranslateYPos(int i, int16_t a, int16_t b, int16_t c) {
	debug(kDebugGame, "Game::getObjectTranslateYPos(%d, %d, %d, %d)", i, a, b, c);
	return translatePos(*this, i, a, b, c, true);
}

template <class R> static void translateObject(R &r, bool yAxis) {
	Game &g = r.g;
	const int i = r.object();
	if (i == -1) {
		r.skip(8);
		return;
	}
	// The first three words describe the grid for translatePos; the fourth limits the step.
	const int16_t a = r.word();
	const int16_t b = r.word();
	const int16_t c = r.word();
	const int16_t d = r.word();
	if (r.overrun() || b == 0) {
		return;
	}
	const int16_t t = yAxis ? g.getObjectTranslateYPos(i, a, b, c) : g.getObjectTranslateXPos(i, a, b, c);
	SceneObject *so = g.derefSceneObject(i);
	int16_t &pos = yAxis ? so->y : so->x;
	// Goes to the nearer line, back when both are equally far. With b 16 and phase 13, the line
	// ahead is 3 away: d 2 moves by 2, d 8 by 3, so a positive d does not carry the object past
	// it.
	if (t > b / 2) {
		pos = int16_t(pos + std::min<int>(d, b - t));
	} else {
		pos = int16_t(pos - std::min<int>(d, t));
	}
}

template <class R> void oop_translateObjectXPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_translateObjectXPos()");
	translateObject(r, false);
}

template <class R> void oop_translateObjectYPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_translateObjectYPos()");
	translateObject(r, true);
}

// --- Saved status -------------------------------------------------------------

template <class R> void oop_saveObjectStatus(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_saveObjectStatus()");
	Game &g = r.g;
	const int16_t i = r.word();
	if (r.overrun()) {
		return;
	}
	SceneObjectStatus *st = g.derefSceneObjectStatus(i);
	const SceneObject *so = g.derefSceneObject(g._currentObjectNum);
	// Taken from the fields last drawn, so what earlier statements of this pass did to x, y or the
	// frame is not saved.
	st->x = so->xPrev;
	if (so->flipPrev == kFlipMirrored) {
		// The column of the right edge: xPrev 60 and width 25 give 84.
		st->x = int16_t(so->xPrev + g.derefSceneObjectFrame(so->frameNumPrev)->width - 1);
	}
	st->y = so->yPrev;
	st->z = so->zPrev;
	// Counts from the first motion of the animation, as the frame below counts from the first of
	// its motion; motionNum1 is used for both, so a motion just put in motionNum2 does not count.
	st->motionNum =
		int16_t(so->motionNum1 - g._animationsTable[g.animationOfMotion(so->motionNum1)].firstMotionIndex);
	st->frameNum = int16_t(so->frameNumPrev - g.derefSceneObjectMotion(so->motionNum1)->firstFrameIndex);
	st->flip = so->flipPrev;
}
