/*
 * Evaluates the yes/no tests a script makes on the running game: input, bag, dialogue, object
 * state, positions and boxes. Conditions with operands take them from the shared cursor
 * _objectScript, so the order of the fetch calls is the operand layout and must not change. Object
 * conditions first resolve a reference with findObjectByName, then hand the index to a helper that
 * serves several of them, choosing previous or current values and the X or Y axis. An object that
 * is not found never makes a condition true, not even a negated box test.
 */
#include "game/game.h"

#include "script/opcodes.h"
#include "shell/util.h"

#include <algorithm>

// --- Game-state conditions -------------------------------------------------

bool Game::cop_true() {
	debug(kDebugOpcodes, "Game::cop_true");
	return true;
}

bool Game::cop_isInRandomRange() {
	debug(kDebugOpcodes, "Game::cop_isInRandomRange");
	const int16_t n = _objectScript.fetchNextWord();
	const int r = _rnd.getNumber();
	// True when the scaled number truncates to 0, so a larger n makes it rarer. With n = 4, r =
	// 8191 gives 32764 / 32768 = 0 and passes, while r = 8192 gives 1 and fails. An n of 0 passes
	// for every r.
	return ((r * n) / 32768 & 0xFFFF) == 0;
}

// A key outside the table is never pressed.
static bool keyPressed(const uint8_t *keys, int16_t k) {
	// The range tests must stay in front of the lookup, because k comes straight from the script
	// and would otherwise index outside keys.
	return k >= 0 && k < NUM_KEYS && keys[k] != 0;
}

bool Game::cop_isKeyPressed() {
	debug(kDebugOpcodes, "Game::cop_isKeyPressed");
	return keyPressed(_keysPressed, _objectScript.fetchNextWord());
}

bool Game::cop_isKeyNotPressed() {
	debug(kDebugOpcodes, "Game::cop_isKeyNotPressed");
	// Since a key outside the table counts as not pressed, such a word makes this condition true.
	return !keyPressed(_keysPressed, _objectScript.fetchNextWord());
}

bool Game::cop_testMouseButtons() {
	debug(kDebugOpcodes, "Game::cop_testMouseButtons");
	// Per test word: the bit of _mouseButtonsMask and the value it must have.
	static const struct {
		int bit;
		bool down;
	} kTests[] = {{1, true}, {2, true}, {1, false}, {2, false}};
	const int16_t m = _objectScript.fetchNextWord();
	// A word without an entry in kTests passes whatever the buttons do. Within the table, word 2
	// selects {1, false}, which holds while bit 1 of the mask is clear.
	if (m < 0 || m >= 4) {
		return true;
	}
	return ((_mouseButtonsMask & kTests[m].bit) != 0) == kTests[m].down;
}

bool Game::cop_isCurrentBagAction() {
	debug(kDebugOpcodes, "Game::cop_isCurrentBagAction()");
	return _currentBagAction == _objectScript.fetchNextWord();
}

bool Game::cop_isCurrentBagObject() {
	debug(kDebugOpcodes, "Game::cop_isCurrentBagObject");
	const char *name = _objectScript.fetchNextString();
	const int i = findBagObjectByName(name);
	// The test against -1 keeps a name missing from the bag from matching a _currentBagObject that
	// is itself -1.
	return i != -1 && i == _currentBagObject;
}

bool Game::cop_isLifeBarDisplayed() {
	debug(kDebugOpcodes, "Game::cop_isLifeBarDisplayed");
	return _lifeBarDisplayed;
}

bool Game::cop_isLifeBarNotDisplayed() {
	debug(kDebugOpcodes, "Game::cop_isLifeBarNotDisplayed");
	return !_lifeBarDisplayed;
}

bool Game::cop_testLastDialogue() {
	debug(kDebugOpcodes, "Game::cop_testLastDialogue");
	// Evaluated before _dialogueEnded is looked at, so testExpr runs in both cases; folding it
	// into the right side of the && below would skip it while the dialogue is still going.
	const bool r = testExpr(int16_t(_dialogueResult));
	return r && _dialogueEnded;
}

bool Game::cop_isNextScene() {
	debug(kDebugOpcodes, "Game::cop_isNextScene");
	const int16_t num = _objectScript.fetchNextWord();
	return findNextScene(num) != -1;
}

// --- Object state ------------------------------------------------------------

// An object reference and a word compared with one field.
static bool testObjectField(Game &g, int16_t SceneObject::*field) {
	const int i = g.findObjectByName();
	if (i == -1) {
		return false;
	}
	// Fetched only once the object is known; when the reference finds nothing, the comparison word
	// stays unread.
	const int16_t v = g._objectScript.fetchNextWord();
	return g.derefSceneObject(i)->*field == v;
}

bool Game::cop_testObjectPrevState() {
	debug(kDebugOpcodes, "Game::cop_testObjectPrevState");
	return testObjectField(*this, &SceneObject::statePrev);
}

bool Game::cop_testObjectState() {
	debug(kDebugOpcodes, "Game::cop_testObjectState");
	return testObjectField(*this, &SceneObject::state);
}

bool Game::cop_testObjectPrevFlip() {
	debug(kDebugOpcodes, "Game::cop_testObjectPrevFlip");
	return testObjectField(*this, &SceneObject::flipPrev);
}

bool Game::cop_testObjectFlip() {
	debug(kDebugOpcodes, "Game::cop_testObjectFlip");
	return testObjectField(*this, &SceneObject::flip);
}

bool Game::cop_isObjectInScene() {
	debug(kDebugOpcodes, "Game::cop_isObjectInScene");
	const int i = findObjectByName();
	// Holds only when the reference resolves to the object numbered _currentObjectNum; another
	// object that exists in the scene still gives false.
	return i != -1 && i == _currentObjectNum;
}

// --- Frame and motion numbers ------------------------------------------------

enum FrameMotionTest { kPrevFrame, kFrame, kPrevMotion, kMotion };

// Turns table-wide indices into the numbers scripts use, which count from 1 within a motion for
// frames and within an animation for motions.
static int16_t frameMotionValue(Game &g, const SceneObject *so, FrameMotionTest what) {
	switch (what) {
	case kPrevFrame:
		// With firstFrameIndex 10, frame index 12 becomes 12 - 10 + 1 = 3, and the motion's first
		// frame becomes 1.
		return int16_t(so->frameNumPrev - g.derefSceneObjectMotion(so->motionNum1)->firstFrameIndex + 1);
	case kFrame: return int16_t(so->frameNum - g.derefSceneObjectMotion(so->motionNum2)->firstFrameIndex + 1);
	default: break;
	}
	// Both motion tests count from the first motion of this animation, the one motionNum1 belongs
	// to.
	const int a = g.animationOfMotion(so->motionNum1);
	const SceneAnimation &anim = g._animationsTable[a];
	int16_t v = int16_t((what == kPrevMotion ? so->motionNum1 : so->motionNum2) - anim.firstMotionIndex + 1);
	// The offset applies only if the script named the object and its present animation is not the
	// one holding motionFirst. With firstMotionIndex 20 and motionNumOffset 5, motion 22 is then
	// reported as 3 + 5 = 8 instead of 3.
	if (g._objectNameGiven && g.animationOfMotion(so->motionFirst) != a) {
		v = int16_t(v + anim.motionNumOffset);
	}
	return v;
}

static bool testFrameMotion(Game &g, FrameMotionTest what) {
	const int i = g.findObjectByName();
	if (i == -1) {
		return false;
	}
	const SceneObject *so = g.derefSceneObject(i);
	// Leaves before any motion or frame lookup, so the indices of an object whose previous state
	// is 0 are not used; testExpr is not called either.
	if (so->statePrev == 0) {
		return false;
	}
	return g.testExpr(frameMotionValue(g, so, what));
}

bool Game::cop_testObjectPrevFrameNum() {
	debug(kDebugOpcodes, "Game::cop_testObjectPrevFrameNum");
	return testFrameMotion(*this, kPrevFrame);
}

bool Game::cop_testObjectFrameNum() {
	debug(kDebugOpcodes, "Game::cop_testObjectFrameNum");
	return testFrameMotion(*this, kFrame);
}

bool Game::cop_testPrevMotionNum() {
	debug(kDebugOpcodes, "Game::cop_testPrevMotionNum");
	return testFrameMotion(*this, kPrevMotion);
}

bool Game::cop_testMotionNum() {
	debug(kDebugOpcodes, "Game::cop_testMotionNum");
	return testFrameMotion(*this, kMotion);
}

// --- Positions -------------------------------------------------------------

// The transformed position: a fraction of the last drawn frame's size plus
// an offset, measured from the far edge when the object is mirrored.
static int16_t transformPos(Game &g, int i, bool yAxis) {
	const SceneObject *so = g.derefSceneObject(i);
	// Each call consumes exactly three words. Callers that need several positions rely on this and
	// call again for the next triple.
	const int16_t a = g._objectScript.fetchNextWord();
	const int16_t b = g._objectScript.fetchNextWord();
	const int16_t c = g._objectScript.fetchNextWord();
	const SceneObjectFrame *fr = g.derefSceneObjectFrame(so->frameNumPrev);
	const int w = yAxis ? fr->height : fr->width;
	int16_t r = frameFraction(a, b, c, w);
	// The mirrored position counts back from the last pixel: with w = 100, an offset of 30 becomes
	// 100 - 30 - 1 = 69.
	if (so->flipPrev == (yAxis ? kFlipVertical : kFlipMirrored)) {
		r = int16_t(w - r - 1);
	}
	return int16_t((yAxis ? so->yPrev : so->xPrev) + r);
}

int16_t Game::getObjectTransformXPos(int i) {
	debug(kDebugGame, "Game::getObjectTransformXPos(%d)", i);
	return transformPos(*this, i, false);
}

int16_t Game::getObjectTransformYPos(int i) {
	debug(kDebugGame, "Game::getObjectTransformYPos(%d)", i);
	return transformPos(*this, i, true);
}

// The span test: whether the word v lies between two fractions of the
// frame's size from the object's position. The state is tested before the
// frame is looked at, so an inactive object's stale frame is never read.
static bool spanTest(Game &g, int i, bool prev, bool yAxis) {
	const SceneObject *so = g.derefSceneObject(i);
	// Two triples for the ends of the span, then the value to test. All seven are fetched before
	// the state can end the test, so the cursor moves equally far for an inactive object.
	int16_t w7[7];
	for (int16_t &w : w7) {
		w = g._objectScript.fetchNextWord();
	}
	if ((prev ? so->statePrev : so->state) == 0) {
		return false;
	}
	const SceneObjectFrame *fr = g.derefSceneObjectFrame(prev ? so->frameNumPrev : so->frameNum);
	const int size = yAxis ? fr->height : fr->width;
	int16_t p = frameFraction(w7[0], w7[1], w7[2], size);
	int16_t q = frameFraction(w7[3], w7[4], w7[5], size);
	// Mirroring swaps which end is lower: with size 100, ends 20 and 60 become 80 and 40. That is
	// why the comparison below sorts them with min and max. The ends are taken from size itself,
	// without the extra 1 that transformPos subtracts.
	if ((prev ? so->flipPrev : so->flip) == (yAxis ? kFlipVertical : kFlipMirrored)) {
		p = int16_t(size - p);
		q = int16_t(size - q);
	}
	const int16_t pos = yAxis ? (prev ? so->yPrev : so->y) : (prev ? so->xPrev : so->x);
	const int16_t v = w7[6];
	// Both ends belong to the span. With pos 200 and ends 80 and 40, v passes from 240 to 280.
	return int16_t(pos + std::min(p, q)) <= v && v <= int16_t(pos + std::max(p, q));
}

bool Game::comparePrevObjectTransformXPos(int i) {
	debug(kDebugGame, "Game::comparePrevObjectTransformXPos(%d)", i);
	return spanTest(*this, i, true, false);
}

bool Game::compareObjectTransformXPos(int i) {
	debug(kDebugGame, "Game::compareObjectTransformXPos(%d)", i);
	return spanTest(*this, i, false, false);
}

bool Game::comparePrevObjectTransformYPos(int i) {
	debug(kDebugGame, "Game::comparePrevObjectTransformYPos(%d)", i);
	return spanTest(*this, i, true, true);
}

bool Game::compareObjectTransformYPos(int i) {
	debug(kDebugGame, "Game::compareObjectTransformYPos(%d)", i);
	return spanTest(*this, i, false, true);
}

static bool testSpan(Game &g, bool (Game::*compare)(int)) {
	const int i = g.findObjectByName();
	// When the object is not found, compare is not called and its seven words stay unread.
	return i != -1 && (g.*compare)(i);
}

bool Game::cop_testPrevObjectTransformXPos() {
	debug(kDebugOpcodes, "Game::cop_testPrevObjectTransformXPos");
	return testSpan(*this, &Game::comparePrevObjectTransformXPos);
}

bool Game::cop_testObjectTransformXPos() {
	debug(kDebugOpcodes, "Game::cop_testObjectTransformXPos");
	return testSpan(*this, &Game::compareObjectTransformXPos);
}

bool Game::cop_testPrevObjectTransformYPos() {
	debug(kDebugOpcodes, "Game::cop_testPrevObjectTransformYPos");
	return testSpan(*this, &Game::comparePrevObjectTransformYPos);
}

bool Game::cop_testObjectTransformYPos() {
	debug(kDebugOpcodes, "Game::cop_testObjectTransformYPos");
	return testSpan(*this, &Game::compareObjectTransformYPos);
}

bool Game::cop_isObjectInRect() {
	debug(kDebugOpcodes, "Game::cop_isObjectInRect");
	const int i = findObjectByName();
	// The names of the checks below are those of the rectangle's words.
	const int16_t var1E = _objectScript.fetchNextWord();
	const int16_t var20 = _objectScript.fetchNextWord();
	const int16_t var22 = _objectScript.fetchNextWord();
	const int16_t var24 = _objectScript.fetchNextWord();
	// Must precede the checks below: words fetched past the end of the script need not form an
	// ordered rectangle, and a failed check is fatal.
	if (_objectScript.overrun) {
		return false;
	}
	// The order is checked before the object is, so a reversed rectangle is fatal even when the
	// reference finds nothing.
	KV_CHECK(var1E <= var20);
	KV_CHECK(var22 <= var24);
	if (i == -1) {
		return false;
	}
	const SceneObject *so = derefSceneObject(i);
	if (so->state == 0) {
		return false;
	}
	const SceneObjectFrame *fr = derefSceneObjectFrame(so->frameNumPrev);
	// Touching edges count as inside: xPrev 10 with width 20 reaches 30 and still meets a
	// rectangle starting at var1E = 30.
	return so->xPrev <= var20 && so->xPrev + fr->width >= var1E && so->yPrev <= var24 &&
		   so->yPrev + fr->height >= var22;
}

// Two transformed positions of an object found with statePrev not 0, in X
// or Y; false when there is no such object.
static bool objectSpan(Game &g, bool yAxis, int *lo, int *hi) {
	const int i = g.findObjectByName();
	if (i == -1 || g.derefSceneObject(i)->statePrev == 0) {
		return false;
	}
	// The two calls look alike but each takes its own triple from the script. Keeping them as
	// separate statements fixes which triple is read first.
	const int p = yAxis ? g.getObjectTransformYPos(i) : g.getObjectTransformXPos(i);
	const int q = yAxis ? g.getObjectTransformYPos(i) : g.getObjectTransformXPos(i);
	*lo = std::min(p, q);
	*hi = std::max(p, q);
	return true;
}

static bool objectsOverlap(Game &g, bool yAxis) {
	int aLo, aHi, bLo, bHi;
	// The second reference is read only if the first object gave a span. The operands are
	// therefore two complete groups, each a reference followed by two triples.
	if (!objectSpan(g, yAxis, &aLo, &aHi) || !objectSpan(g, yAxis, &bLo, &bHi)) {
		return false;
	}
	// The ends are inclusive, so spans 10 to 20 and 20 to 30 overlap.
	return aLo <= bHi && bLo <= aHi;
}

bool Game::cop_testObjectAndObjectXPos() {
	debug(kDebugOpcodes, "Game::cop_testObjectAndObjectXPos()");
	return objectsOverlap(*this, false);
}

bool Game::cop_testObjectAndObjectYPos() {
	debug(kDebugOpcodes, "Game::cop_testObjectAndObjectYPos()");
	return objectsOverlap(*this, true);
}

bool Game::cop_testObjectMotionYPos() {
	debug(kDebugOpcodes, "Game::cop_testObjectMotionYPos()");
	const int i = findObjectByName();
	if (i == -1) {
		return false;
	}
	const int16_t d = _objectScript.fetchNextWord();
	const int16_t v = _objectScript.fetchNextWord();
	const SceneObject *so = derefSceneObject(i);
	// A divisor of 0 has no remainder to compare.
	if (so->state != 1 || d == 0) {
		return false;
	}
	// The frame the object starts on: the first frame of its start motion, moved on by frameInit.
	const int initial =
		derefSceneObjectMotion(so->motionFirst + so->motionInit)->firstFrameIndex + so->frameInit;
	// Vertical travel since the start with each frame's own yOffset taken out, so a mere change of
	// frame offset does not count as movement. With yPrev 150, yInit 100, current offset 5 and
	// start offset 2, dy is 150 - 100 - 5 + 2 = 47.
	const int16_t dy = int16_t(so->yPrev - so->yInit - derefSceneObjectFrame(so->frameNumPrev)->yOffset +
							   derefSceneObjectFrame(int16_t(initial))->yOffset);
	int16_t r = int16_t(dy % d);
	// The C++ remainder takes the sign of dy. For a positive d this brings it into 0 to d - 1: dy
	// = -7 with d = 5 leaves -2, which becomes 3.
	if (r < 0) {
		r = int16_t(r + d);
	}
	return r == v;
}

// --- Boxes -------------------------------------------------------------------

static bool boxInRect(Box *box, int xa, int xb, int ya, int yb) {
	// The corners must be ordered for the overlap test to mean anything. The caller looks at the
	// box state afterwards, so this also applies to boxes that are not enabled. The rectangle's
	// own ends may come in either order.
	KV_CHECK(box->x1 <= box->x2 && box->y1 <= box->y2);
	return std::max(xa, xb) >= box->x1 && std::min(xa, xb) <= box->x2 && std::max(ya, yb) >= box->y1 &&
		   std::min(ya, yb) <= box->y2;
}

// The groups a box condition on group g looks at: g and the one carried
// over from the previous scene. A group outside 0 .. 9 has no boxes.
static bool boxGroups(int g, int groups[2]) {
	// Both entries are filled even when the result is false, so callers must test the result
	// before using them. Group 3 gives 3 and 13.
	groups[0] = g;
	groups[1] = g + kSceneBoxGroups;
	return g >= 0 && g < kSceneBoxGroups;
}

// One enabled box that meets the rectangle in either group is enough. A group number out of range
// gives false, which the negated condition turns into true.
bool Game::isObjectInBoxGroup(int g, int xa, int xb, int ya, int yb) {
	int groups[2];
	if (!boxGroups(g, groups)) {
		return false;
	}
	for (int group : groups) {
		for (int j = 0; j < boxesInUse(group); ++j) {
			Box *box = derefBox(group, j);
			if (boxInRect(box, xa, xb, ya, yb) && box->state == kBoxEnabled) {
				return true;
			}
		}
	}
	return false;
}

// Reads object reference and four triples; false when the object is not
// there or was not drawn.
static bool objectRect(Game &g, int *xa, int *xb, int *ya, int *yb) {
	// The triples are read in the order X, X, Y, Y, and none of them when the object is missing or
	// its statePrev is 0.
	const int i = g.findObjectByName();
	if (i == -1 || g.derefSceneObject(i)->statePrev == 0) {
		return false;
	}
	*xa = g.getObjectTransformXPos(i);
	*xb = g.getObjectTransformXPos(i);
	*ya = g.getObjectTransformYPos(i);
	*yb = g.getObjectTransformYPos(i);
	return true;
}

bool Game::cop_isObjectInBox() {
	debug(kDebugOpcodes, "Game::cop_isObjectInBox()");
	// The group number stands before the object reference in the script, so it has to be fetched
	// before objectRect runs.
	const int16_t g = _objectScript.fetchNextWord();
	int xa, xb, ya, yb;
	return objectRect(*this, &xa, &xb, &ya, &yb) && isObjectInBoxGroup(g, xa, xb, ya, yb);
}

bool Game::cop_isObjectNotInBox() {
	debug(kDebugOpcodes, "Game::cop_isObjectNotInBox()");
	const int16_t g = _objectScript.fetchNextWord();
	int xa, xb, ya, yb;
	// Not the plain opposite of cop_isObjectInBox: when objectRect fails, both conditions are
	// false.
	return objectRect(*this, &xa, &xb, &ya, &yb) && !isObjectInBoxGroup(g, xa, xb, ya, yb);
}

static bool inBox(const Box *b, int x, int y) {
	return x >= b->x1 && x <= b->x2 && y >= b->y1 && y <= b->y2;
}

// Goes from cheap tests to exact ones: an end inside the box, then bounding ranges that miss it,
// then straight segments, and last the crossings with the box's four edges.
bool Game::segmentTouchesBox(int i, int j, int x1, int y1, int x2, int y2) {
	const Box *b = derefBox(i, j);
	if (b->state != kBoxEnabled) {
		return false;
	}
	if (inBox(b, x1, y1) || inBox(b, x2, y2)) {
		return true;
	}
	if (std::min(x1, x2) > b->x2 || std::max(x1, x2) < b->x1 || std::min(y1, y2) > b->y2 ||
		std::max(y1, y2) < b->y1) {
		return false;
	}
	// Neither end is inside, yet the ranges overlap, so a horizontal or vertical segment must pass
	// through the box. Returning here also keeps dx and dy from being 0 in the divisions below.
	if (y1 == y2 || x1 == x2) {
		return true;
	}
	const int dx = x1 - x2, dy = y1 - y2;
	for (int bx : {int(b->x1), int(b->x2)}) {
		// Where the line crosses the vertical edge bx, truncated to a whole number. From (0, 0) to
		// (10, 20) with bx = 5, dx is -10 and dy is -20, which gives y = 10.
		const int y = y1 - (x1 - bx) * dy / dx;
		// The crossing must lie on the box's edge and also between the segment's ends, because the
		// formula describes an endless line.
		if (y >= b->y1 && y <= b->y2 && y >= std::min(y1, y2) && y <= std::max(y1, y2)) {
			return true;
		}
	}
	// The same with the axes exchanged, for segments that cross the top or bottom edge.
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
static bool objectPoint(Game &g, int *x, int *y) {
	// After the reference come one triple for X and one for Y, so two calls in a row read two
	// objects' points.
	const int i = g.findObjectByName();
	if (i == -1 || g.derefSceneObject(i)->statePrev == 0) {
		return false;
	}
	*x = g.getObjectTransformXPos(i);
	*y = g.getObjectTransformYPos(i);
	return true;
}

bool Game::cop_isObjectNotIntersectingBox() {
	debug(kDebugOpcodes, "Game::cop_isObjectNotIntersectingBox()");
	const int16_t g = _objectScript.fetchNextWord();
	int xa, ya, xb, yb;
	// Both points are read before the group is judged, so an invalid group still consumes the
	// operands, and a missing object gives false whatever the group is.
	if (!objectPoint(*this, &xa, &ya) || !objectPoint(*this, &xb, &yb)) {
		return false;
	}
	int groups[2];
	if (!boxGroups(g, groups)) {
		// With no boxes to meet, the segment between the two points is clear.
		return true;
	}
	for (int group : groups) {
		for (int j = 0; j < boxesInUse(group); ++j) {
			// A single enabled box touched by the segment, in the group or its carried-over
			// counterpart, settles the answer.
			if (segmentTouchesBox(group, j, xa, ya, xb, yb)) {
				return false;
			}
		}
	}
	return true;
}
