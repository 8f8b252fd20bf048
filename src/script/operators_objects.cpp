/*
 * Carries out the script operators that change scene objects: their fields, start position and
 * cel, mode, visibility, motion and frame, grid alignment and saved status. Operands come in
 * byte-code order from _objectScript, whose read position outlives the handler, so one that finds
 * no object must still move past its operands or the next statement would start inside them. Words
 * read here are tested for overrun before they are stored, since a read past the end yields 0. The
 * motion operators work on the current object: they start from the place and frame last drawn, and
 * take their motion numbering from the reference just read, through _objectNameGiven.
 */
#include "game/game.h"

#include "script/opcodes.h"
#include "shell/util.h"

#include <algorithm>

// Values of the mode word of oop_initializeObject.
enum {
	// Puts the object back where it was last drawn and sets state -1; an object in state 0 is left
	// alone.
	kInitHide = 0,
	// Reinitialises under kModeAlways, then turns a resulting state 2 into 1.
	kInitShow = 1,
	// Halts an object in state 1 at its last drawn place, with state 2; from another state it is
	// reinitialised under kModeStill.
	kInitFreeze = 2,
};

// --- Field assignments and direct setters ------------------------------------

// An object reference and an assignment to one field; 4 bytes skipped when
// the object is not there.
static void evalObjectField(Game &g, int16_t SceneObject::*field) {
	// The reference has to be read before anything else, because the assignment starts right after
	// it. The field comes as a pointer to member, so this body serves all six handlers that name
	// an object.
	const int i = g.findObjectByName();
	if (i == -1) {
		g._objectScript.skip(4);
		return;
	}
	g.evalExpr(&(g.derefSceneObject(i)->*field));
}

// Applies an assignment to a field of the current object. The operands take 10 bytes: 6 that are
// passed over unread, then the 4 of the assignment. Both paths therefore end at the same place in
// the script.
static void evalCurrentObjectField(Game &g, int16_t SceneObject::*field) {
	SceneObject *so = g.derefSceneObject(g._currentObjectNum);
	if (so->state == 0) {
		g._objectScript.skip(10);
		return;
	}
	g._objectScript.skip(6);
	g.evalExpr(&(so->*field));
}

void Game::oop_evalCurrentObjectX() {
	debug(kDebugOpcodes, "Game::oop_evalCurrentObjectX()");
	evalCurrentObjectField(*this, &SceneObject::x);
}

void Game::oop_evalCurrentObjectY() {
	debug(kDebugOpcodes, "Game::oop_evalCurrentObjectY()");
	evalCurrentObjectField(*this, &SceneObject::y);
}

void Game::oop_evalObjectX() {
	debug(kDebugOpcodes, "Game::oop_evalObjectX()");
	evalObjectField(*this, &SceneObject::x);
}

void Game::oop_evalObjectY() {
	debug(kDebugOpcodes, "Game::oop_evalObjectY()");
	evalObjectField(*this, &SceneObject::y);
}

void Game::oop_evalObjectZ() {
	debug(kDebugOpcodes, "Game::oop_evalObjectZ()");
	evalObjectField(*this, &SceneObject::z);
}

// Moves the start position and leaves x alone. translatePos measures from xInit, so the object's
// phase in a grid changes with it.
void Game::oop_evalObjectXInit() {
	debug(kDebugOpcodes, "Game::oop_evalObjectXInit()");
	evalObjectField(*this, &SceneObject::xInit);
}

void Game::oop_evalObjectYInit() {
	debug(kDebugOpcodes, "Game::oop_evalObjectYInit()");
	evalObjectField(*this, &SceneObject::yInit);
}

void Game::oop_evalObjectZInit() {
	debug(kDebugOpcodes, "Game::oop_evalObjectZInit()");
	evalObjectField(*this, &SceneObject::zInit);
}

// The referenced object, or null after skipping n bytes when it is not there.
static SceneObject *objectOrSkip(Game &g, int n) {
	// n must equal the bytes the caller would read after the reference. On null they are already
	// behind, so the caller must read nothing more.
	const int i = g.findObjectByName();
	if (i == -1) {
		g._objectScript.skip(n);
		return nullptr;
	}
	return g.derefSceneObject(i);
}

// Reads n operand words into w; false when the script ran out first, so
// that nothing is stored from the 0 of a read past the end.
static bool fetchWords(Game &g, int16_t *w, int n) {
	// The loop does not stop at the end of the script; the one test after it covers all n words.
	for (int k = 0; k < n; ++k) {
		w[k] = g._objectScript.fetchNextWord();
	}
	return !g._objectScript.overrun;
}

void Game::oop_setObjectFlip() {
	debug(kDebugOpcodes, "Game::oop_setObjectFlip()");
	SceneObject *so = objectOrSkip(*this, 2);
	int16_t f;
	// The null test has to come first: the operand was skipped in that case, and a read here would
	// take a word of the next statement.
	if (so && fetchWords(*this, &f, 1)) {
		so->flip = f;
	}
}

void Game::oop_setObjectFlipInit() {
	debug(kDebugOpcodes, "Game::oop_setObjectFlipInit()");
	SceneObject *so = objectOrSkip(*this, 2);
	int16_t f;
	if (so && fetchWords(*this, &f, 1)) {
		so->flipInit = f;
	}
}

void Game::oop_setObjectInitPos() {
	debug(kDebugOpcodes, "Game::oop_setObjectInitPos()");
	SceneObject *so = objectOrSkip(*this, 4);
	int16_t w[2];
	// Both words are in before either is stored, so a script that ends between them changes
	// neither coordinate.
	if (so && fetchWords(*this, w, 2)) {
		so->xInit = w[0];
		so->yInit = w[1];
	}
}

void Game::oop_setObjectCel() {
	debug(kDebugOpcodes, "Game::oop_setObjectCel()");
	SceneObject *so = objectOrSkip(*this, 4);
	int16_t w[2];
	if (so && fetchWords(*this, w, 2)) {
		// Scripts count motions and frames from 1, the fields from 0: the words 3 and 1 store
		// motionInit 2 and frameInit 0. motionInit is relative to the object's motionFirst,
		// frameInit to the first frame of that motion.
		so->motionInit = int16_t(w[0] - 1);
		so->frameInit = int16_t(w[1] - 1);
	}
}

void Game::oop_resetObjectCel() {
	debug(kDebugOpcodes, "Game::oop_resetObjectCel()");
	SceneObject *so = objectOrSkip(*this, 2);
	int16_t m;
	if (so && fetchWords(*this, &m, 1)) {
		so->motionInit = int16_t(m - 1);
		// Frame 0 is the first of the motion, as if oop_setObjectCel had been given frame 1.
		so->frameInit = 0;
	}
}

void Game::oop_setObjectMode() {
	debug(kDebugOpcodes, "Game::oop_setObjectMode()");
	const int i = findObjectByName();
	// The words are read even when the object is missing, because their number depends on the
	// mode: kModeRandom has one more. A skip of fixed length could not get past both forms.
	const int16_t mode = _objectScript.fetchNextWord();
	const int16_t n = mode == kModeRandom ? _objectScript.fetchNextWord() : 0;
	if (i == -1 || _objectScript.overrun) {
		return;
	}
	SceneObject *so = derefSceneObject(i);
	so->mode = mode;
	if (mode == kModeRandom) {
		so->modeRndMul = n;
	}
}

void Game::oop_setObjectTransformInitPos() {
	debug(kDebugOpcodes, "Game::oop_setObjectTransformInitPos()");
	// The positions are worked out for the current object but stored in the referenced one. The x
	// operands precede the y operands, so the order of the two calls matters, and nothing is
	// stored until both have been read.
	if (SceneObject *so = objectOrSkip(*this, 12)) {
		const int16_t x = getObjectTransformXPos(_currentObjectNum);
		const int16_t y = getObjectTransformYPos(_currentObjectNum);
		if (!_objectScript.overrun) {
			so->xInit = x;
			so->yInit = y;
		}
	}
}

// --- Initialise, show, hide, freeze --------------------------------------------

// reinitializeObject with the object's mode replaced for the call.
static void reinitializeWithMode(Game &g, int i, int16_t mode) {
	SceneObject *so = g.derefSceneObject(i);
	// The old mode is put back after the call, so the replacement lasts no longer than the call,
	// and a mode set during it is lost.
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

void Game::oop_initializeObject() {
	debug(kDebugOpcodes, "Game::oop_initializeObject");
	const int i = findObjectByName();
	if (i == -1) {
		_objectScript.skip(2);
		return;
	}
	const int16_t mode = _objectScript.fetchNextWord();
	if (_objectScript.overrun) {
		return;
	}
	SceneObject *so = derefSceneObject(i);
	switch (mode) {
	case kInitHide:
		if (so->state == 0) {
			return;
		}
		// Must precede the erase, which takes its rectangle from x and y: these may have changed
		// since the object was drawn.
		returnToPrev(so);
		if (so->state == 2 && _bitmapBuffer1.bits && _bitmapBuffer3.bits) {
			// A still object is not redrawn: its picture is erased now.
			const SceneObjectFrame *fr = derefSceneObjectFrame(so->frameNumPrev);
			// y counts upwards from the bottom edge. With a buffer height of 200, y 10 and a frame
			// height of 20, the row is 200 + 1 - 10 - 20 = 171, and the picture covers rows 171 to
			// 190.
			const int row = _bitmapBuffer1.h + 1 - so->y - fr->height;
			copyBitmapRect(so->x, row, fr->width, fr->height, &_bitmapBuffer3, &_bitmapBuffer1);
		}
		so->state = -1;
		break;
	case kInitShow:
		reinitializeWithMode(*this, i, kModeAlways);
		// The state is tested after the call, so this catches an object that was in state 2 before
		// as well as one the call put there.
		if (so->state == 2) {
			so->state = 1;
		}
		break;
	case kInitFreeze:
		// An object in state 1 keeps its last drawn picture; the rest, state 2 included, go
		// through a new initialisation.
		if (so->state == 1) {
			returnToPrev(so);
			so->state = 2;
		} else {
			reinitializeWithMode(*this, i, kModeStill);
		}
		break;
	default: break;
	}
}

// --- Motion and frame of the current object -------------------------------------

// The first motion that motion words count from: the named object's own
// motions, or those of the current object's animation.
int Game::objectMotionBase(int o) {
	// The flag belongs to the latest object lookup, so call this before another reference is read.
	// Without a name, o is the current object, and its motions count from the animation it is
	// playing.
	if (_objectNameGiven) {
		return derefSceneObject(o)->motionFirst;
	}
	const SceneObject *c = derefSceneObject(_currentObjectNum);
	return _animationsTable[animationOfMotion(c->motionNum1)].firstMotionIndex;
}

// Offsets dx and dy are given or, when null, taken from the new frame.
void Game::changeObjectMotionFrame(int o, int16_t m, int16_t f, const int16_t *dx, const int16_t *dy) {
	debug(kDebugGame, "Game::changeObjectMotionFrame()");
	SceneObject *c = derefSceneObject(_currentObjectNum);
	// Without a previous drawing there is no frame to line the new one up with, and frameNumPrev
	// must not be used.
	if (c->statePrev == 0 || _objectScript.overrun) {
		return;
	}
	// m and f count from 1. With a base of 40, m 3 gives motion 42; if that motion starts at frame
	// 200, f 2 gives frame 201. The motion must be set first, as the frame is counted from it.
	c->motionNum2 = int16_t(objectMotionBase(o) + m - 1);
	c->frameNum = int16_t(derefSceneObjectMotion(c->motionNum2)->firstFrameIndex + f - 1);
	const SceneObjectFrame *p = derefSceneObjectFrame(c->frameNumPrev);
	const SceneObjectFrame *n = derefSceneObjectFrame(c->frameNum);
	const int ox = dx ? *dx : n->xOffset;
	const int oy = dy ? *dy : n->yOffset;
	// Mirrored, the offset works from the right edge, so its sign turns and the change of width is
	// added. From xPrev 100, offsets 5 then 8 and widths 40 then 30, x becomes 100 + 5 - 8 + 40 -
	// 30 = 107; unmirrored it would be 103.
	if (c->flipPrev == kFlipMirrored) {
		c->x = int16_t(c->xPrev + p->xOffset - ox + p->width - n->width);
	} else {
		c->x = int16_t(c->xPrev - p->xOffset + ox);
	}
	c->y = int16_t(c->yPrev - p->yOffset + oy);
}

// The words of an adjust operator after its object reference.
struct AdjustWords {
	int count;  // words in the byte code
	bool frame; // the second word is the frame, else frame 1
	int dxWord; // index of dx, or -1
	int dyWord; // index of dy, or -1
};

static void adjustObjectPos(Game &g, const AdjustWords &a) {
	const int o = g.findObjectByName();
	if (o == -1) {
		g._objectScript.skip(a.count * 2);
		return;
	}
	// Room for four words, the largest count passed below; a longer form needs a larger array.
	int16_t w[4] = {};
	if (!fetchWords(g, w, a.count)) {
		return;
	}
	const int16_t f = a.frame ? w[1] : 1;
	// A null pointer makes changeObjectMotionFrame use the new frame's own offset, which a given
	// offset of 0 does not.
	g.changeObjectMotionFrame(o, w[0], f, a.dxWord >= 0 ? &w[a.dxWord] : nullptr,
							  a.dyWord >= 0 ? &w[a.dyWord] : nullptr);
}

void Game::oop_adjustObjectPos_vv0000() {
	debug(kDebugOpcodes, "Game::oop_adjustObjectPos_vv0000()");
	adjustObjectPos(*this, {2, true, -1, -1});
}

// Four words are read but the last goes unused: dy comes from the new frame.
void Game::oop_adjustObjectPos_vv1v00() {
	debug(kDebugOpcodes, "Game::oop_adjustObjectPos_vv1v00()");
	adjustObjectPos(*this, {4, true, 2, -1});
}

void Game::oop_adjustObjectPos_vv1v1v() {
	debug(kDebugOpcodes, "Game::oop_adjustObjectPos_vv1v1v()");
	adjustObjectPos(*this, {4, true, 2, 3});
}

void Game::oop_adjustObjectPos_1v0000() {
	debug(kDebugOpcodes, "Game::oop_adjustObjectPos_1v0000()");
	adjustObjectPos(*this, {1, false, -1, -1});
}

// There is no frame word here, so dx and dy move up to indices 1 and 2 and the frame is 1.
void Game::oop_adjustObjectPos_1v1v1v() {
	debug(kDebugOpcodes, "Game::oop_adjustObjectPos_1v1v1v()");
	adjustObjectPos(*this, {3, false, 1, 2});
}

// wrap(d, min, range): d brought into [min, min + range) by whole ranges. A
// window of range 0 (or less) does not wrap.
static int16_t wrapOffset(int16_t d, int16_t min, int16_t range) {
	// The lines below divide by range, so a window whose two ends coincide has to leave here.
	if (range <= 0) {
		return d;
	}
	const int16_t k = int16_t((min - range + 1) / range);
	int16_t v = int16_t(k * range + d % range);
	if (v < min) {
		v = int16_t(v + range);
	}
	return v;
}

// A span of offsets that starts at min and ends before min + range.
struct Window {
	int16_t min, range;
};

// Reads two ends of three words each, both worked out against the same frame size. The result
// means nothing after an overrun, which the caller has to test.
static Window readWindow(Game &g, int size) {
	int16_t w[6];
	for (int16_t &v : w) {
		v = g._objectScript.fetchNextWord();
	}
	const int16_t p = frameFraction(w[0], w[1], w[2], size);
	const int16_t q = frameFraction(w[3], w[4], w[5], size);
	// The ends may come in either order: 30 and -10 give min -10 and range 40.
	return {std::min(p, q), int16_t(std::max(p, q) - std::min(p, q))};
}

// Where the y step comes from: the two frames' offsets, those offsets wrapped into a second
// window, or an offset in the script.
static const int kYFromFrames = 1, kYWrapped = 2, kYGiven = 3;

// All operands are read, also when the current object was not drawn (which
// cannot happen while it runs its script), so that the statement goes on
// after them.
void Game::setupObjectPos(bool frameGiven, int yMode, int skipBytes) {
	debug(kDebugGame, "Game::setupObjectPos(%d)", _currentObjectNum);
	const int o = findObjectByName();
	if (o == -1) {
		// skipBytes covers all that follows the reference: 12 for the x window, 12 more for a y
		// window, 2 for the motion, 2 for a frame word and 4 for a given y.
		_objectScript.skip(skipBytes);
		return;
	}
	SceneObject *c = derefSceneObject(_currentObjectNum);
	const bool drawn = c->statePrev != 0;
	// Null when not drawn; the windows are then read with size 0 just to get past them, and the
	// return below comes before p is used.
	const SceneObjectFrame *p = drawn ? derefSceneObjectFrame(c->frameNumPrev) : nullptr;
	const Window wx = readWindow(*this, p ? p->width : 0);
	const Window wy = yMode == kYWrapped ? readWindow(*this, p ? p->height : 0) : Window{0, 0};
	const int16_t m = _objectScript.fetchNextWord();
	const int16_t f = frameGiven ? _objectScript.fetchNextWord() : 1;
	int16_t oy = 0;
	if (yMode == kYGiven) {
		// The first word of the pair is read and dropped; the second is the y offset.
		_objectScript.fetchNextWord();
		oy = _objectScript.fetchNextWord();
	}
	if (!drawn || _objectScript.overrun) {
		return;
	}
	c->motionNum2 = int16_t(objectMotionBase(o) + m - 1);
	c->frameNum = int16_t(derefSceneObjectMotion(c->motionNum2)->firstFrameIndex + f - 1);
	const SceneObjectFrame *n = derefSceneObjectFrame(c->frameNum);
	const int16_t dx = wrapOffset(int16_t(n->xOffset - p->xOffset), wx.min, wx.range);
	int16_t dy = int16_t(n->yOffset - p->yOffset);
	if (yMode == kYWrapped) {
		dy = wrapOffset(dy, wy.min, wy.range);
	} else if (yMode == kYGiven) {
		dy = int16_t(oy - p->yOffset);
	}
	// Same rule as in changeObjectMotionFrame: mirrored, the step turns round and the right edge
	// is what moves by it.
	if (c->flipPrev == kFlipMirrored) {
		c->x = int16_t(c->xPrev - dx + p->width - n->width);
	} else {
		c->x = int16_t(c->xPrev + dx);
	}
	c->y = int16_t(c->yPrev + dy);
}

void Game::oop_setupObjectPos_121() {
	debug(kDebugOpcodes, "Game::oop_setupObjectPos_121()");
	setupObjectPos(true, kYFromFrames, 16);
}

void Game::oop_setupObjectPos_122() {
	debug(kDebugOpcodes, "Game::oop_setupObjectPos_122()");
	// 12 + 12 for the windows and 2 + 2 for motion and frame make 28.
	setupObjectPos(true, kYWrapped, 28);
}

void Game::oop_setupObjectPos_123() {
	debug(kDebugOpcodes, "Game::oop_setupObjectPos_123()");
	setupObjectPos(true, kYGiven, 20);
}

void Game::oop_setupObjectPos_021() {
	debug(kDebugOpcodes, "Game::oop_setupObjectPos_021()");
	setupObjectPos(false, kYFromFrames, 14);
}

void Game::oop_setupObjectPos_022() {
	debug(kDebugOpcodes, "Game::oop_setupObjectPos_022()");
	setupObjectPos(false, kYWrapped, 26);
}

void Game::oop_setupObjectPos_023() {
	// 12 for the window, 2 for the motion and 4 for the given y make 18; the frame is 1.
	debug(kDebugOpcodes, "Game::oop_setupObjectPos_023()");
	setupObjectPos(false, kYGiven, 18);
}

// --- Grid alignment ------------------------------------------------------------

// The object's phase in a grid of step b along one axis. A step of 0 has no
// phase.
static int16_t translatePos(Game &g, int i, int16_t a, int16_t b, int16_t c, bool yAxis) {
	const SceneObject *so = g.derefSceneObject(i);
	if (b == 0) {
		return 0;
	}
	// The frame the object starts with, found from its start motion and start frame.
	const int initial =
		g.derefSceneObjectMotion(so->motionFirst + so->motionInit)->firstFrameIndex + so->frameInit;
	const SceneObjectFrame *fi = g.derefSceneObjectFrame(int16_t(initial));
	const SceneObjectFrame *fn = g.derefSceneObjectFrame(so->frameNum);
	const int flipValue = yAxis ? kFlipVertical : kFlipMirrored;
	const int iSize = yAxis ? fi->height : fi->width, nSize = yAxis ? fn->height : fn->width;
	const int iOff = yAxis ? fi->yOffset : fi->xOffset, nOff = yAxis ? fn->yOffset : fn->xOffset;
	// Takes out the shift that comes from the change of frame alone, so that a new picture does
	// not count as movement. The flipped form has the signs and widths of the mirrored case in
	// changeObjectMotionFrame, plus a.
	const int frameTerm = so->flip == flipValue ? a + iSize - nSize + iOff - nOff : nOff - iOff;
	const int initTerm = so->flipInit == flipValue ? 1 - iSize - a : 0;
	const int pos = yAxis ? so->y - so->yInit : so->x - so->xInit;
	// The remainder takes the sign of the dividend, so a negative one is raised by a step: with b
	// 8, a distance of 27 gives 3, and -3 gives -3 + 8 = 5.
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

// Moves the object towards the nearer grid line along one axis, by at most d for a positive d, so
// a far line takes several calls.
static void translateObject(Game &g, bool yAxis) {
	const int i = g.findObjectByName();
	if (i == -1) {
		g._objectScript.skip(8);
		return;
	}
	const int16_t a = g._objectScript.fetchNextWord();
	const int16_t b = g._objectScript.fetchNextWord();
	const int16_t c = g._objectScript.fetchNextWord();
	const int16_t d = g._objectScript.fetchNextWord();
	// All four words are read before this test, so a step of 0 still leaves the script at the next
	// statement.
	if (g._objectScript.overrun || b == 0) {
		return;
	}
	const int16_t t = yAxis ? g.getObjectTranslateYPos(i, a, b, c) : g.getObjectTranslateXPos(i, a, b, c);
	SceneObject *so = g.derefSceneObject(i);
	int16_t &pos = yAxis ? so->y : so->x;
	// With b 10 and d 2, phase 7 moves forward by min(2, 3) = 2. With d 5, phase 3 moves back by 3
	// and lands on the line. Phase 5, exactly half, goes back.
	if (t > b / 2) {
		pos = int16_t(pos + std::min<int>(d, b - t));
	} else {
		pos = int16_t(pos - std::min<int>(d, t));
	}
}

void Game::oop_translateObjectXPos() {
	debug(kDebugOpcodes, "Game::oop_translateObjectXPos()");
	translateObject(*this, false);
}

void Game::oop_translateObjectYPos() {
	debug(kDebugOpcodes, "Game::oop_translateObjectYPos()");
	translateObject(*this, true);
}

// --- Saved status -------------------------------------------------------------

void Game::oop_saveObjectStatus() {
	debug(kDebugOpcodes, "Game::oop_saveObjectStatus()");
	const int16_t i = _objectScript.fetchNextWord();
	if (_objectScript.overrun) {
		return;
	}
	SceneObjectStatus *st = derefSceneObjectStatus(i);
	const SceneObject *so = derefSceneObject(_currentObjectNum);
	// The values last drawn are saved, not x and y, which this pass may already have changed.
	st->x = so->xPrev;
	if (so->flipPrev == kFlipMirrored) {
		// A mirrored object is saved by its rightmost column: xPrev 100 and width 40 give 139.
		st->x = int16_t(so->xPrev + derefSceneObjectFrame(so->frameNumPrev)->width - 1);
	}
	st->y = so->yPrev;
	st->z = so->zPrev;
	// Stored relative to the first motion of the animation, and the frame relative to the first
	// frame of the motion, both from 0, so neither is an index into the whole tables.
	st->motionNum =
		int16_t(so->motionNum1 - _animationsTable[animationOfMotion(so->motionNum1)].firstMotionIndex);
	st->frameNum = int16_t(so->frameNumPrev - derefSceneObjectMotion(so->motionNum1)->firstFrameIndex);
	st->flip = so->flipPrev;
}
