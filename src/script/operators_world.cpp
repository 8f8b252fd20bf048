/*
 * Carries out the script operators that change boxes, the bag, sounds, dialogue and scene exits,
 * as Game methods reading the running object's script. Operands come from _objectScript in stream
 * order, and an operator whose operands run past the end gives up before it touches a box, the bag
 * or a request. Box edits act on the shared box tables at once. Dialogue and scene switches are
 * only recorded in Game fields; finishScriptPass acts on the recorded scene once the objects'
 * scripts have run.
 */
#include "game/game.h"

#include "resources/raw_sprite.h"
#include "resources/resource.h"
#include "resources/unpack.h"
#include "script/opcodes.h"
#include "shell/util.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The one box that object 0 cannot disable: in its statements 38 and 39.
static const int kKeptBoxObject = 0;
// Statement numbers start at 0 in runObjectScript, so 38 and 39 are the 39th and 40th statements
// of the script.
static const int kKeptBoxStatements[] = {38, 39};

// --- Boxes ---------------------------------------------------------------------

void Game::oop_disableBox() {
	debug(kDebugOpcodes, "Game::oop_disableBox()");
	const int16_t g = _objectScript.fetchNextWord();
	const int16_t j = _objectScript.fetchNextWord();
	if (_objectScript.overrun) {
		return;
	}
	// The test looks at the running object and statement, not at g and j, so in those statements a
	// disable of whichever box is dropped. Both operands have been read by then, which leaves the
	// next operator at the right offset.
	if (_currentObjectNum == kKeptBoxObject &&
		std::find(std::begin(kKeptBoxStatements), std::end(kKeptBoxStatements), _statementNum) !=
			std::end(kKeptBoxStatements)) {
		return;
	}
	derefBox(g, j)->state = kBoxDisabled;
}

void Game::oop_enableBox() {
	debug(kDebugOpcodes, "Game::oop_enableBox()");
	const int16_t g = _objectScript.fetchNextWord();
	const int16_t j = _objectScript.fetchNextWord();
	if (!_objectScript.overrun) {
		derefBox(g, j)->state = kBoxEnabled;
	}
}

// One assignment, read once, applied to two fields of every box in use in
// the scene's own groups.
static void evalBoxes(Game &g, int16_t Box::*f1, int16_t Box::*f2) {
	const int16_t op = g._objectScript.fetchNextWord();
	const int16_t k = g._objectScript.fetchNextWord();
	if (g._objectScript.overrun) {
		return;
	}
	// The assignment is tried on a throwaway value first, so a refused op is reported once and no
	// box is left half changed.
	int16_t probe = 0;
	if (!applyEvalOp(op, k, &probe)) {
		error("Invalid eval op %d", op);
		return;
	}
	for (int i = 0; i < kSceneBoxGroups; ++i) {
		for (int j = 0; j < g.boxesInUse(i); ++j) {
			Box *b = g.derefBox(i, j);
			applyEvalOp(op, k, &(b->*f1));
			applyEvalOp(op, k, &(b->*f2));
		}
	}
}

void Game::oop_evalBoxesXPos() {
	debug(kDebugOpcodes, "Game::oop_evalBoxesXPos()");
	evalBoxes(*this, &Box::x1, &Box::x2);
}

void Game::oop_evalBoxesYPos() {
	debug(kDebugOpcodes, "Game::oop_evalBoxesYPos()");
	evalBoxes(*this, &Box::y1, &Box::y2);
}

void Game::oop_setBoxToObject() {
	debug(kDebugOpcodes, "Game::oop_setBoxToObject()");
	const int16_t g = _objectScript.fetchNextWord();
	const int16_t j = _objectScript.fetchNextWord();
	const int i = findObjectByName();
	if (i == -1 || derefSceneObject(i)->statePrev == 0) {
		// The four positions not read here take three 16-bit words each: 4 * 3 * 2 = 24 bytes.
		// Without the skip, runOperators would take the first of them for an opcode.
		_objectScript.skip(24);
		return;
	}
	const int xa = getObjectTransformXPos(i);
	const int xb = getObjectTransformXPos(i);
	const int ya = getObjectTransformYPos(i);
	const int yb = getObjectTransformYPos(i);
	if (_objectScript.overrun) {
		return;
	}
	Box *b = derefBox(g, j);
	// The script may give the two corners in either order; sorting keeps x1 <= x2 and y1 <= y2.
	b->x1 = int16_t(std::min(xa, xb));
	b->x2 = int16_t(std::max(xa, xb));
	b->y1 = int16_t(std::min(ya, yb));
	b->y2 = int16_t(std::max(ya, yb));
}

// The lower bound is tested first, so an empty range yields the lower bound.
static int16_t clampLowFirst(int16_t v, int16_t lo, int16_t hi) {
	if (v < lo) {
		return lo;
	}
	return v > hi ? hi : v;
}

void Game::oop_clipBoxes() {
	debug(kDebugOpcodes, "Game::oop_clipBoxes()");
	const int16_t xMin = _objectScript.fetchNextWord();
	const int16_t yMin = _objectScript.fetchNextWord();
	const int16_t xMax = _objectScript.fetchNextWord();
	const int16_t yMax = _objectScript.fetchNextWord();
	if (_objectScript.overrun) {
		return;
	}
	// Each edge is clamped by itself, so a box wholly outside collapses onto the border: with x
	// limits 0 to 639, a box from 700 to 720 ends as 639 to 639. It stays in use and its state is
	// untouched.
	for (int i = 0; i < kSceneBoxGroups; ++i) {
		for (int j = 0; j < boxesInUse(i); ++j) {
			Box *b = derefBox(i, j);
			b->x1 = clampLowFirst(b->x1, xMin, xMax);
			b->x2 = clampLowFirst(b->x2, xMin, xMax);
			b->y1 = clampLowFirst(b->y1, yMin, yMax);
			b->y2 = clampLowFirst(b->y2, yMin, yMax);
		}
	}
}

// --- Bag -----------------------------------------------------------------------

void Game::oop_addObjectToBag() {
	debug(kDebugOpcodes, "Game::oop_addObjectToBag()");
	// A name length of 0 gives the current object, so a script can put its own object in the bag
	// without naming it.
	const int i = findObjectByName();
	if (i == -1) {
		return;
	}
	const SceneObject *so = derefSceneObject(i);
	if (findBagObjectByName(so->name) != -1) {
		return;
	}
	KV_CHECK(_bagObjectsCount < NUM_BAG_OBJECTS);
	const SceneObjectFrame *fr = derefSceneObjectFrame(so->frameNumPrev);
	BagObject *bo = &_bagObjectsTable[_bagObjectsCount];
	const uint32_t size = uint32_t(fr->width * fr->height + kRawSpriteHeaderSize);
	// Only a stream that fits the scratch buffer is unpacked into it.
	PackedStreamHeader hdr = {};
	// The header is read before unpacking because decompressData is given no buffer size; the
	// bound has to be checked here.
	const bool fits = fr->data && readPackedStreamHeader(fr->data, kPackedHeaderSize, &hdr) &&
					  hdr.unpackedSize <= uint32_t(kTempDecodeBufferSize) && _tempDecodeBuffer;
	bo->dataSize = fits ? decompressData(fr->data, _tempDecodeBuffer) : 0;
	KV_CHECK(bo->dataSize == size);
	// The frame unpacks into the scratch buffer; the bag keeps a copy of
	// exactly its size. Without memory the object is not added.
	bo->data = (uint8_t *)malloc(size);
	if (!bo->data) {
		error("Unable to allocate %u bytes for bag object '%s'", size, so->name);
		bo->dataSize = 0;
		return;
	}
	memcpy(bo->data, _tempDecodeBuffer, size);
	snprintf(bo->name, sizeof(bo->name), "%s", so->name);
	// The count rises only after the entry is complete, so the early return above leaves the
	// half-filled slot outside the bag.
	++_bagObjectsCount;
	if (_currentBagObject == -1) {
		_currentBagObject = 0;
	}
}

void Game::oop_removeObjectFromBag() {
	debug(kDebugOpcodes, "Game::oop_removeObjectFromBag()");
	const char *name = _objectScript.fetchNextString();
	const int i = _objectScript.overrun ? -1 : findBagObjectByName(name);
	if (i == -1) {
		return;
	}
	// The selection is adjusted while the count still includes the removed object. With object 3
	// selected, removing 1 makes it 2, removing 3 selects 0, and removing 4 changes nothing;
	// emptying the bag gives -1.
	if (i == _currentBagObject) {
		_currentBagObject = _bagObjectsCount > 1 ? 0 : -1;
	} else if (i < _currentBagObject) {
		--_currentBagObject;
	}
	free(_bagObjectsTable[i].data);
	memmove(&_bagObjectsTable[i], &_bagObjectsTable[i + 1], (_bagObjectsCount - i - 1) * sizeof(BagObject));
	--_bagObjectsCount;
	// After the move the old last slot still holds the same data pointer as its neighbour, so it
	// is cleared to leave one owner.
	memset(&_bagObjectsTable[_bagObjectsCount], 0, sizeof(BagObject));
}

// --- Sounds --------------------------------------------------------------------

void Game::playSoundPriority(bool lowerEqual) {
	const int16_t n = _objectScript.fetchNextWord();
	const int16_t p = _objectScript.fetchNextWord();
	if (_objectScript.overrun) {
		return;
	}
	// A smaller number is more urgent. While priority 3 is playing, a request of 3 cuts in only
	// with lowerEqual; otherwise it is dropped, not queued, unless the last sound is done.
	const bool atOnce = lowerEqual ? p <= _soundPriority : p < _soundPriority;
	if (!atOnce && win16_sndPlaySound(kSndIsDone, nullptr) == 0) {
		return;
	}
	const SceneObject *so = derefSceneObject(_currentObjectNum);
	// Sound numbers in scripts count from 1 within the animation: with a first index of 5, n = 1
	// picks buffer 5.
	const int num = _animationsTable[animationOfMotion(so->motionNum1)].firstSoundBufferIndex + n - 1;
	KV_CHECK(num >= 0 && num < _soundBuffersCount);
	win16_sndPlaySound(kSndPlay, _soundBuffersTable[num]);
	_soundPriority = p;
}

void Game::oop_playSoundLowerEqualPriority() {
	debug(kDebugOpcodes, "Game::oop_playSoundLowerEqualPriority()");
	playSoundPriority(true);
}

void Game::oop_playSoundLowerPriority() {
	debug(kDebugOpcodes, "Game::oop_playSoundLowerPriority()");
	playSoundPriority(false);
}

// --- Dialogue ------------------------------------------------------------------

void Game::oop_startDialogue() {
	debug(kDebugOpcodes, "Game::oop_startDialogue()");
	const char *node = _objectScript.fetchNextString();
	const char *file = _objectScript.fetchNextString();
	const char *left = _objectScript.fetchNextString();
	const char *right = _objectScript.fetchNextString();
	if (_objectScript.overrun) {
		return;
	}
	_dialogueStartNode = node;
	_dialogueFile = file;
	_dialogueSpriteFileLeft = left;
	_dialogueSpriteFileRight = right;
	_startDialogue = true;
}

// --- Scenes --------------------------------------------------------------------

void Game::switchSceneOperator(bool copyBoxes) {
	const int16_t num = _objectScript.fetchNextWord();
	if (_objectScript.overrun) {
		return;
	}
	const int found = findNextScene(num);
	if (found == -1) {
		return;
	}
	// A later switch in the same pass overwrites this one, so the last exit found wins.
	_nextSceneIndex = found;
	for (int k = 0; k < kSceneBoxGroups; ++k) {
		const int carried = k + kSceneBoxGroups;
		// With a count of 0 the copy loop does not run; the old entries stay in the table but are
		// no longer in use.
		_boxesCountTable[carried] = copyBoxes ? boxesInUse(k) : 0;
		for (int j = 0; j < _boxesCountTable[carried]; ++j) {
			_boxesTable[carried][j] = _boxesTable[k][j];
		}
	}
}

void Game::oop_switchSceneClearBoxes() {
	debug(kDebugOpcodes, "Game::oop_switchSceneClearBoxes()");
	switchSceneOperator(false);
}

void Game::oop_switchSceneCopyBoxes() {
	debug(kDebugOpcodes, "Game::oop_switchSceneCopyBoxes()");
	switchSceneOperator(true);
}
