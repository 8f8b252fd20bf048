// The condition opcodes but those of the variables, each a template over
// the operand reader (script/operands.h) returning whether the statement
// goes on. script/opcodes.cpp alone includes this: its tables hold them.
#pragma once

#include "game/game.h"

#include "common/util.h"
#include "script/operands.h"
#include "script/positions.h"

#include <algorithm>

// --- Game-state conditions -------------------------------------------------

template <class R> bool cop_true(R) {
	// Takes no operands and holds for any state of the game.
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_true");
	return true;
}

template <class R> bool cop_isInRandomRange(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isInRandomRange");
	const int16_t n = r.word();
	const int v = r.g._rnd.getNumber();
	// Integer division makes this hold while v * n stays below 32768. For n = 4 that is v from 0
	// to 8191, one chance in four if v is spread evenly over 0 to 32767. With n = 0 the product is
	// 0 and the test holds whatever v is.
	return ((v * n) / 32768 & 0xFFFF) == 0;
}

// A key outside the table is never pressed.
static bool keyPressed(const uint8_t *keys, int16_t k) {
	return k >= 0 && k < NUM_KEYS && keys[k] != 0;
}

template <class R> bool cop_isKeyPressed(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isKeyPressed");
	return keyPressed(r.g._keysPressed, r.word());
}

// The exact opposite of cop_isKeyPressed, so a key outside the table makes this one hold.
template <class R> bool cop_isKeyNotPressed(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isKeyNotPressed");
	return !keyPressed(r.g._keysPressed, r.word());
}

template <class R> bool cop_testMouseButtons(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testMouseButtons");
	// Per test word: the bit of _mouseButtonsMask and the value it must have.
	static const struct {
		int bit;
		bool down;
	} kTests[] = {{1, true}, {2, true}, {1, false}, {2, false}};
	const int16_t m = r.word();
	// A word with no row in kTests puts no demand on the buttons, so the statement goes on.
	if (m < 0 || m >= 4) {
		return true;
	}
	// Word 3 asks for bit 2 to be clear: with a mask of 1, 1 & 2 is 0, which equals down = false,
	// and the test holds. With a mask of 2 or 3 it fails.
	return ((r.g._mouseButtonsMask & kTests[m].bit) != 0) == kTests[m].down;
}

template <class R> bool cop_isCurrentBagAction(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isCurrentBagAction()");
	return r.g._currentBagAction == r.word();
}

template <class R> bool cop_isCurrentBagObject(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isCurrentBagObject");
	const char *name = r.string();
	const int i = r.g.findBagObjectByName(name);
	// Without the test for -1, a name that is not in the bag would match whenever
	// _currentBagObject is itself -1.
	return i != -1 && i == r.g._currentBagObject;
}

template <class R> bool cop_isLifeBarDisplayed(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isLifeBarDisplayed");
	return r.g._lifeBarDisplayed;
}

template <class R> bool cop_isLifeBarNotDisplayed(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isLifeBarNotDisplayed");
	return !r.g._lifeBarDisplayed;
}

template <class R> bool cop_testLastDialogue(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testLastDialogue");
	// The comparison is evaluated before _dialogueEnded is looked at, so its operands are taken
	// from r even when the dialogue has not ended.
	const bool held = testExpr(r, int16_t(r.g._dialogueResult));
	return held && r.g._dialogueEnded;
}

template <class R> bool cop_isNextScene(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isNextScene");
	const int16_t num = r.word();
	return r.g.findNextScene(num) != -1;
}

// --- Object state ------------------------------------------------------------

// An object reference and a word compared with one field.
template <class R> static bool testObjectField(R &r, int16_t SceneObject::*field) {
	const int i = r.object();
	// The word stays unread here. In the decoded walk a failed condition leaves its statement at
	// once, so nothing after it needs the reader's position.
	if (i == -1) {
		return false;
	}
	const int16_t v = r.word();
	return r.g.derefSceneObject(i)->*field == v;
}

template <class R> bool cop_testObjectPrevState(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectPrevState");
	return testObjectField(r, &SceneObject::statePrev);
}

template <class R> bool cop_testObjectState(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectState");
	return testObjectField(r, &SceneObject::state);
}

template <class R> bool cop_testObjectPrevFlip(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectPrevFlip");
	return testObjectField(r, &SceneObject::flipPrev);
}

template <class R> bool cop_testObjectFlip(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectFlip");
	return testObjectField(r, &SceneObject::flip);
}

template <class R> bool cop_isObjectInScene(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isObjectInScene");
	const int i = r.object();
	// The object found must be the one in _currentObjectNum; a reference that finds nothing fails
	// even if that number is -1.
	return i != -1 && i == r.g._currentObjectNum;
}

// --- Frame and motion numbers ------------------------------------------------

enum FrameMotionTest { kPrevFrame, kFrame, kPrevMotion, kMotion };

// Turns the object's absolute frame or motion index into the number scripts use, which counts from
// 1 within the motion or the animation. Frame 42 of a motion whose firstFrameIndex is 40 gives 42
// - 40 + 1 = 3. Previous frames are counted within motionNum1, current ones within motionNum2.
static int16_t frameMotionValue(Game &g, const SceneObject *so, FrameMotionTest what) {
	switch (what) {
	case kPrevFrame:
		return int16_t(so->frameNumPrev - g.derefSceneObjectMotion(so->motionNum1)->firstFrameIndex + 1);
	case kFrame: return int16_t(so->frameNum - g.derefSceneObjectMotion(so->motionNum2)->firstFrameIndex + 1);
	default: break;
	}
	// Both motion tests count from the first motion of motionNum1's animation, the test of
	// motionNum2 included.
	const int a = g.animationOfMotion(so->motionNum1);
	const SceneAnimation &anim = g._animationsTable[a];
	int16_t v = int16_t((what == kPrevMotion ? so->motionNum1 : so->motionNum2) - anim.firstMotionIndex + 1);
	// When the object's own first motion belongs to another animation, the number is shifted by
	// that animation's offset: motion 22 with firstMotionIndex 20 gives 3, and a motionNumOffset
	// of 5 makes it 8.
	if (g._objectNameGiven && g.animationOfMotion(so->motionFirst) != a) {
		v = int16_t(v + anim.motionNumOffset);
	}
	return v;
}

template <class R> static bool testFrameMotion(R &r, FrameMotionTest what) {
	const int i = r.object();
	if (i == -1) {
		return false;
	}
	const SceneObject *so = r.g.derefSceneObject(i);
	// statePrev decides for all four tests, those of the current frame and motion too. It is
	// tested before frameMotionValue, so no motion is looked up for an inactive object.
	if (so->statePrev == kObjectInactive) {
		return false;
	}
	return testExpr(r, frameMotionValue(r.g, so, what));
}

template <class R> bool cop_testObjectPrevFrameNum(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectPrevFrameNum");
	return testFrameMotion(r, kPrevFrame);
}

template <class R> bool cop_testObjectFrameNum(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectFrameNum");
	return testFrameMotion(r, kFrame);
}

template <class R> bool cop_testPrevMotionNum(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testPrevMotionNum");
	return testFrameMotion(r, kPrevMotion);
}

template <class R> bool cop_testMotionNum(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testMotionNum");
	return testFrameMotion(r, kMotion);
}

// --- Positions -------------------------------------------------------------

// The span test: whether the word v lies between two fractions of the
// frame's size from the object's position. The state is tested before the
// frame is looked at, so an inactive object's stale frame is never read.
template <class R> static bool spanTest(R &r, int i, bool prev, bool yAxis) {
	Game &g = r.g;
	const SceneObject *so = g.derefSceneObject(i);
	// Two triples of words, each giving one fraction of the frame's size, then the word v. All
	// seven are read before any test can return.
	int16_t w7[7];
	for (int16_t &w : w7) {
		w = r.word();
	}
	if ((prev ? so->statePrev : so->state) == 0) {
		return false;
	}
	const SceneObjectFrame *fr = g.derefSceneObjectFrame(prev ? so->frameNumPrev : so->frameNum);
	const int size = yAxis ? fr->height : fr->width;
	int16_t p = frameFraction(w7[0], w7[1], w7[2], size);
	int16_t q = frameFraction(w7[3], w7[4], w7[5], size);
	// A flipped frame has its fractions measured from the opposite edge. With size 40, p = 0 and q
	// = 10 become 40 and 30, which reverses their order; the min and max below put it right. A
	// flip along the other axis changes nothing here.
	if ((prev ? so->flipPrev : so->flip) == (yAxis ? kFlipVertical : kFlipMirrored)) {
		p = int16_t(size - p);
		q = int16_t(size - q);
	}
	const int16_t pos = yAxis ? (prev ? so->yPrev : so->y) : (prev ? so->xPrev : so->x);
	const int16_t v = w7[6];
	// Both ends belong to the span: with pos 100 and fractions 30 and 40, v may be 130 to 140.
	return int16_t(pos + std::min(p, q)) <= v && v <= int16_t(pos + std::max(p, q));
}

// The first flag selects statePrev, frameNumPrev, flipPrev and xPrev together, so that the span is
// not built from a mixture of previous and current values.
template <class R> static bool comparePrevObjectTransformXPos(R &r, int i) {
	KV_OPCODE_DEBUG(kDebugGame, "Game::comparePrevObjectTransformXPos(%d)", i);
	return spanTest(r, i, true, false);
}

template <class R> static bool compareObjectTransformXPos(R &r, int i) {
	KV_OPCODE_DEBUG(kDebugGame, "Game::compareObjectTransformXPos(%d)", i);
	return spanTest(r, i, false, false);
}

template <class R> static bool comparePrevObjectTransformYPos(R &r, int i) {
	KV_OPCODE_DEBUG(kDebugGame, "Game::comparePrevObjectTransformYPos(%d)", i);
	return spanTest(r, i, true, true);
}

template <class R> static bool compareObjectTransformYPos(R &r, int i) {
	KV_OPCODE_DEBUG(kDebugGame, "Game::compareObjectTransformYPos(%d)", i);
	return spanTest(r, i, false, true);
}

template <class R> bool cop_testPrevObjectTransformXPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testPrevObjectTransformXPos");
	const int i = r.object();
	// The object must be tested first, since spanTest dereferences i without a check of its own.
	return i != -1 && comparePrevObjectTransformXPos(r, i);
}

template <class R> bool cop_testObjectTransformXPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectTransformXPos");
	const int i = r.object();
	return i != -1 && compareObjectTransformXPos(r, i);
}

template <class R> bool cop_testPrevObjectTransformYPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testPrevObjectTransformYPos");
	const int i = r.object();
	return i != -1 && comparePrevObjectTransformYPos(r, i);
}

template <class R> bool cop_testObjectTransformYPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectTransformYPos");
	const int i = r.object();
	return i != -1 && compareObjectTransformYPos(r, i);
}

template <class R> bool cop_isObjectInRect(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isObjectInRect");
	Game &g = r.g;
	const int i = r.object();
	// The names of the checks below are those of the rectangle's words.
	const int16_t var1E = r.word();
	const int16_t var20 = r.word();
	const int16_t var22 = r.word();
	const int16_t var24 = r.word();
	// The words are compared with each other only once a short read is ruled out, as they would
	// not all come from the script.
	if (r.overrun()) {
		return false;
	}
	// The first two words bound X and the last two bound Y, low before high. This is checked even
	// when the object was not found.
	KV_CHECK(var1E <= var20);
	KV_CHECK(var22 <= var24);
	if (i == -1) {
		return false;
	}
	const SceneObject *so = g.derefSceneObject(i);
	// The current state decides whether the object counts, while the frame and the position
	// compared below are the previous ones.
	if (so->state == kObjectInactive) {
		return false;
	}
	const SceneObjectFrame *fr = g.derefSceneObjectFrame(so->frameNumPrev);
	// An overlap test, not containment, and touching edges count: xPrev 10 with width 20 reaches
	// 30 and so meets a rectangle that starts at 30.
	return so->xPrev <= var20 && so->xPrev + fr->width >= var1E && so->yPrev <= var24 &&
		   so->yPrev + fr->height >= var22;
}

// Two transformed positions of an object found with statePrev not 0, in X
// or Y; false when there is no such object.
template <class R> static bool objectSpan(R &r, bool yAxis, int *lo, int *hi) {
	const int i = r.object();
	if (i == -1 || r.g.derefSceneObject(i)->statePrev == kObjectInactive) {
		return false;
	}
	// Each call takes its own triple from r, so the two must stay separate statements in this
	// order.
	const int p = yAxis ? getObjectTransformYPos(r, i) : getObjectTransformXPos(r, i);
	const int q = yAxis ? getObjectTransformYPos(r, i) : getObjectTransformXPos(r, i);
	*lo = std::min(p, q);
	*hi = std::max(p, q);
	return true;
}

template <class R> static bool objectsOverlap(R &r, bool yAxis) {
	int aLo, aHi, bLo, bHi;
	// The operands of both objects come from one reader, the first object's before the second's.
	// The four bounds are set only if both calls succeed.
	if (!objectSpan(r, yAxis, &aLo, &aHi) || !objectSpan(r, yAxis, &bLo, &bHi)) {
		return false;
	}
	// Closed intervals: 10 to 20 and 20 to 30 share the point 20 and overlap.
	return aLo <= bHi && bLo <= aHi;
}

template <class R> bool cop_testObjectAndObjectXPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectAndObjectXPos()");
	return objectsOverlap(r, false);
}

template <class R> bool cop_testObjectAndObjectYPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectAndObjectYPos()");
	return objectsOverlap(r, true);
}

// Tests how far the object has moved in Y since its initial position, as a remainder by the first
// word, so that a script can act once in every d pixels of travel.
template <class R> bool cop_testObjectMotionYPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_testObjectMotionYPos()");
	Game &g = r.g;
	const int i = r.object();
	if (i == -1) {
		return false;
	}
	const int16_t d = r.word();
	const int16_t v = r.word();
	const SceneObject *so = g.derefSceneObject(i);
	// A divisor of 0 has no remainder to compare.
	if (so->state != kObjectAnimated || d == 0) {
		return false;
	}
	// frameInit counts within the initial motion; adding that motion's firstFrameIndex gives the
	// index in the whole frame table.
	const int initial =
		g.derefSceneObjectMotion(so->motionFirst + so->motionInit)->firstFrameIndex + so->frameInit;
	// The offsets of the two frames are taken out so that a change of frame alone does not count
	// as travel. With yPrev 130, yInit 100 and yOffset 5 now and 2 initially, dy is 130 - 100 - 5
	// + 2 = 27.
	const int16_t dy = int16_t(so->yPrev - so->yInit - g.derefSceneObjectFrame(so->frameNumPrev)->yOffset +
							   g.derefSceneObjectFrame(int16_t(initial))->yOffset);
	int16_t rem = int16_t(dy % d);
	// In C++ the remainder takes the sign of dy. For d = 10, dy = -3 gives -3, which becomes 7, so
	// upward and downward travel use the same 0 to 9.
	if (rem < 0) {
		rem = int16_t(rem + d);
	}
	return rem == v;
}

// --- Boxes -------------------------------------------------------------------

static bool boxInRect(Box *box, int xa, int xb, int ya, int yb) {
	KV_CHECK(box->x1 <= box->x2 && box->y1 <= box->y2);
	return std::max(xa, xb) >= box->x1 && std::min(xa, xb) <= box->x2 && std::max(ya, yb) >= box->y1 &&
		   std::min(ya, yb) <= box->y2;
}

// The groups a box condition on group g looks at: g and the one carried
// over from the previous scene. A group outside 0 .. 9 has no boxes.
static bool boxGroups(int g, int groups[2]) {
	// The pair is filled in before the range is tested, so callers may use it only when the result
	// is true.
	groups[0] = g;
	groups[1] = g + kSceneBoxGroups;
	return g >= 0 && g < kSceneBoxGroups;
}

bool Game::isObjectInBoxGroup(int g, int xa, int xb, int ya, int yb) {
	int groups[2];
	if (!boxGroups(g, groups)) {
		return false;
	}
	for (int group : groups) {
		for (int j = 0; j < boxesInUse(group); ++j) {
			Box *box = derefBox(group, j);
			// boxInRect comes first, so its check of the corners' order covers disabled boxes as
			// well; only an enabled box counts as a hit.
			if (boxInRect(box, xa, xb, ya, yb) && box->state == kBoxEnabled) {
				return true;
			}
		}
	}
	return false;
}

// Reads object reference and four triples; false when the object is not
// there or was not drawn.
template <class R> static bool objectRect(R &r, int *xa, int *xb, int *ya, int *yb) {
	const int i = r.object();
	if (i == -1 || r.g.derefSceneObject(i)->statePrev == kObjectInactive) {
		return false;
	}
	*xa = getObjectTransformXPos(r, i);
	*xb = getObjectTransformXPos(r, i);
	*ya = getObjectTransformYPos(r, i);
	*yb = getObjectTransformYPos(r, i);
	return true;
}

template <class R> bool cop_isObjectInBox(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isObjectInBox()");
	const int16_t group = r.word();
	int xa, xb, ya, yb;
	// The group's word precedes the object in the script, hence its read above. A missing object
	// ends the test before any box is looked at.
	return objectRect(r, &xa, &xb, &ya, &yb) && r.g.isObjectInBoxGroup(group, xa, xb, ya, yb);
}

template <class R> bool cop_isObjectNotInBox(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isObjectNotInBox()");
	const int16_t group = r.word();
	int xa, xb, ya, yb;
	// Not the plain opposite of cop_isObjectInBox: a missing or inactive object fails both. A
	// group out of range has no box to hit, so this one holds.
	return objectRect(r, &xa, &xb, &ya, &yb) && !r.g.isObjectInBoxGroup(group, xa, xb, ya, yb);
}

static bool inBox(const Box *b, int x, int y) {
	return x >= b->x1 && x <= b->x2 && y >= b->y1 && y <= b->y2;
}

// Tells whether the segment from (x1, y1) to (x2, y2) meets an enabled box, edges included. The
// cheap answers come first, and the crossings with the four sides are worked out only for a
// slanted segment.
bool Game::segmentTouchesBox(int i, int j, int x1, int y1, int x2, int y2) {
	const Box *b = derefBox(i, j);
	if (b->state != kBoxEnabled) {
		return false;
	}
	if (inBox(b, x1, y1) || inBox(b, x2, y2)) {
		return true;
	}
	// A segment wholly to one side of the box cannot meet it.
	if (std::min(x1, x2) > b->x2 || std::max(x1, x2) < b->x1 || std::min(y1, y2) > b->y2 ||
		std::max(y1, y2) < b->y1) {
		return false;
	}
	// A horizontal or vertical segment whose extent overlaps the box must cross it. Returning here
	// also keeps dx and dy from being 0 in the divisions below.
	if (y1 == y2 || x1 == x2) {
		return true;
	}
	const int dx = x1 - x2, dy = y1 - y2;
	for (int bx : {int(b->x1), int(b->x2)}) {
		// The height at which the segment's line meets this side. From (0, 0) to (10, 20) with bx
		// = 4 it is 0 - (-4 * -20 / -10) = 8. The line runs on past both ends, so y must lie
		// within the segment as well as the box.
		const int y = y1 - (x1 - bx) * dy / dx;
		if (y >= b->y1 && y <= b->y2 && y >= std::min(y1, y2) && y <= std::max(y1, y2)) {
			return true;
		}
	}
	for (int by : {int(b->y1), int(b->y2)}) {
		const int x = x1 - (y1 - by) * dx / dy;
		if (x >= b->x1 && x <= b->x2 && x >= std::min(x1, x2) && x <= std::max(x1, x2)) {
			return true;
		}
	}
	return false;
}

// Reads an object reference and two triples: the X and Y transformed
// positions of a found, drawn object.
template <class R> static bool objectPoint(R &r, int *x, int *y) {
	// On failure the triples stay unread and x and y unset.
	const int i = r.object();
	if (i == -1 || r.g.derefSceneObject(i)->statePrev == kObjectInactive) {
		return false;
	}
	*x = getObjectTransformXPos(r, i);
	*y = getObjectTransformYPos(r, i);
	return true;
}

template <class R> bool cop_isObjectNotIntersectingBox(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::cop_isObjectNotIntersectingBox()");
	const int16_t g = r.word();
	int xa, ya, xb, yb;
	// The two points are the ends of the segment tested against the boxes. If either object is
	// missing the condition fails, although nothing was touched.
	if (!objectPoint(r, &xa, &ya) || !objectPoint(r, &xb, &yb)) {
		return false;
	}
	int groups[2];
	// With no boxes in the group nothing can stand between the points.
	if (!boxGroups(g, groups)) {
		return true;
	}
	for (int group : groups) {
		for (int j = 0; j < r.g.boxesInUse(group); ++j) {
			if (r.g.segmentTouchesBox(group, j, xa, ya, xb, yb)) {
				return false;
			}
		}
	}
	return true;
}
