// The operator opcodes of boxes, the bag, sounds, dialogues and scene
// switches, each a template over the operand reader (script/operands.h).
// script/opcodes.cpp alone includes this: its tables hold them.
#pragma once

#include "game/game.h"

#include "common/util.h"
#include "resources/raw_sprite.h"
#include "resources/resource.h"
#include "resources/unpack.h"
#include "script/operands.h"
#include "script/positions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The one box that object 0 cannot disable: in its statements 38 and 39.
static const int kKeptBoxObject = 0;
static const int kKeptBoxStatements[] = {38, 39};

// --- Boxes ---------------------------------------------------------------------

template <class R> void oop_disableBox(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_disableBox()");
	const int16_t g = r.word();
	const int16_t j = r.word();
	if (r.overrun()) {
		return;
	}
	// The operands are consumed before this test, so the reader stands at the next operator
	// whether or not the disable is carried out.
	if (r.g._currentObjectNum == kKeptBoxObject &&
		std::find(std::begin(kKeptBoxStatements), std::end(kKeptBoxStatements), r.g._statementNum) !=
			std::end(kKeptBoxStatements)) {
		return;
	}
	r.g.derefBox(g, j)->state = kBoxDisabled;
}

// Enabling has no exception like the one in oop_disableBox: object 0 may enable a box from
// statements 38 and 39 too.
template <class R> void oop_enableBox(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_enableBox()");
	const int16_t g = r.word();
	const int16_t j = r.word();
	if (!r.overrun()) {
		r.g.derefBox(g, j)->state = kBoxEnabled;
	}
}

// One assignment, read once, applied to two fields of every box in use in
// the scene's own groups.
template <class R> static void evalBoxes(R &r, int16_t Box::*f1, int16_t Box::*f2) {
	Game &g = r.g;
	const int16_t op = r.word();
	const int16_t k = r.word();
	if (r.overrun()) {
		return;
	}
	// Only the result of this trial matters, not the value in probe. It lets the loops below
	// ignore the results of applyEvalOp, since the op is known to be accepted.
	int16_t probe = 0;
	if (!applyEvalOp(op, k, &probe)) {
		error("Invalid eval op %d", op);
		return;
	}
	// Only the scene's own groups are walked; the groups after them hold boxes carried to the next
	// scene by switchSceneOperator, and a later change here does not reach those copies.
	for (int i = 0; i < kSceneBoxGroups; ++i) {
		for (int j = 0; j < g.boxesInUse(i); ++j) {
			Box *b = g.derefBox(i, j);
			applyEvalOp(op, k, &(b->*f1));
			applyEvalOp(op, k, &(b->*f2));
		}
	}
}

// Both x edges get the same assignment, but they are not put in order afterwards as
// oop_setBoxToObject does.
template <class R> void oop_evalBoxesXPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalBoxesXPos()");
	evalBoxes(r, &Box::x1, &Box::x2);
}

template <class R> void oop_evalBoxesYPos(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_evalBoxesYPos()");
	evalBoxes(r, &Box::y1, &Box::y2);
}

// Fits a box around two points of an object's last drawn frame. Each point is a fraction of the
// frame size plus an offset, so the box follows the object's position, size and mirroring. An
// absent or inactive object leaves the box as it was.
template <class R> void oop_setBoxToObject(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_setBoxToObject()");
	const int16_t g = r.word();
	const int16_t j = r.word();
	const int i = r.object();
	if (i == -1 || r.g.derefSceneObject(i)->statePrev == kObjectInactive) {
		// Steps over the twelve words that the four transforms below would have read, 24 bytes in
		// all, so that the operator takes up the same length on both paths.
		r.skip(24);
		return;
	}
	// The reads must stay in this order, both x positions and then both y, as each call takes the
	// next three words. For example, words 1, 2, 3 on a frame 40 wide give 3 + 40 / 2 = 23, or 40
	// - 23 - 1 = 16 when mirrored, added to xPrev.
	const int xa = getObjectTransformXPos(r, i);
	const int xb = getObjectTransformXPos(r, i);
	const int ya = getObjectTransformYPos(r, i);
	const int yb = getObjectTransformYPos(r, i);
	if (r.overrun()) {
		return;
	}
	Box *b = r.g.derefBox(g, j);
	// Mirroring swaps the sides: offsets 0 and 39 in a frame 40 wide become 39 and 0. Taking the
	// smaller and larger value keeps x1 on the left in both cases.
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

template <class R> void oop_clipBoxes(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_clipBoxes()");
	Game &g = r.g;
	// The words come as two corners, both minimums and then both maximums, not as a pair for each
	// axis.
	const int16_t xMin = r.word();
	const int16_t yMin = r.word();
	const int16_t xMax = r.word();
	const int16_t yMax = r.word();
	if (r.overrun()) {
		return;
	}
	for (int i = 0; i < kSceneBoxGroups; ++i) {
		for (int j = 0; j < g.boxesInUse(i); ++j) {
			Box *b = g.derefBox(i, j);
			b->x1 = clampLowFirst(b->x1, xMin, xMax);
			b->x2 = clampLowFirst(b->x2, xMin, xMax);
			b->y1 = clampLowFirst(b->y1, yMin, yMax);
			b->y2 = clampLowFirst(b->y2, yMin, yMax);
		}
	}
}

// --- Bag -----------------------------------------------------------------------

template <class R> void oop_addObjectToBag(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_addObjectToBag()");
	Game &g = r.g;
	const int i = r.object();
	if (i == -1) {
		return;
	}
	const SceneObject *so = g.derefSceneObject(i);
	// An object is held once: adding it again does nothing and is not an error.
	if (g.findBagObjectByName(so->name) != -1) {
		return;
	}
	KV_CHECK_TEXT(g._bagObjectsCount < NUM_BAG_OBJECTS, "_bagObjectsCount < NUM_BAG_OBJECTS");
	const SceneObjectFrame *fr = g.derefSceneObjectFrame(so->frameNumPrev);
	BagObject *bo = &g._bagObjectsTable[g._bagObjectsCount];
	// The expected size is one byte per pixel plus the raw sprite header. A frame of 10 by 20
	// needs 200 bytes and the header.
	const uint32_t size = uint32_t(fr->width * fr->height + kRawSpriteHeaderSize);
	// Only a stream that fits the scratch buffer is unpacked into it.
	PackedStreamHeader hdr = {};
	const bool fits = fr->data && readPackedStreamHeader(fr->data, kPackedHeaderSize, &hdr) &&
					  hdr.unpackedSize <= uint32_t(kTempDecodeBufferSize) && g._tempDecodeBuffer;
	bo->dataSize = fits ? g.decompressData(fr->data, g._tempDecodeBuffer) : 0;
	KV_CHECK(bo->dataSize == size);
	// The frame unpacks into the scratch buffer; the bag keeps a copy of
	// exactly its size. Without memory the object is not added.
	bo->data = (uint8_t *)malloc(size);
	if (!bo->data) {
		error("Unable to allocate %u bytes for bag object '%s'", size, so->name);
		bo->dataSize = 0;
		return;
	}
	memcpy(bo->data, g._tempDecodeBuffer, size);
	// The name as far as it fits, terminated (bag and scene names are
	// different tables: a copy, not snprintf, which the compiler cannot
	// tell apart from an overlap once this is inlined).
	const size_t nameLen = strnlen(so->name, sizeof(bo->name) - 1);
	memcpy(bo->name, so->name, nameLen);
	// nameLen is at most one less than the field size, so the terminator lands inside the field
	// even when the name is cut.
	bo->name[nameLen] = 0;
	++g._bagObjectsCount;
	// The first object put in an empty bag becomes the selected one; later additions leave the
	// selection alone.
	if (g._currentBagObject == -1) {
		g._currentBagObject = 0;
	}
}

template <class R> void oop_removeObjectFromBag(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_removeObjectFromBag()");
	Game &g = r.g;
	const char *name = r.string();
	// On an overrun the name is not looked up, and the bag stays as it is.
	const int i = r.overrun() ? -1 : g.findBagObjectByName(name);
	if (i == -1) {
		return;
	}
	if (i == g._currentBagObject) {
		g._currentBagObject = g._bagObjectsCount > 1 ? 0 : -1;
	} else if (i < g._currentBagObject) {
		--g._currentBagObject;
	}
	// The data must be freed before the move, which overwrites this entry and with it the pointer.
	free(g._bagObjectsTable[i].data);
	// Closes the gap and keeps the order of the rest: with 5 objects, removing 1 moves 3 entries
	// down and leaves slot 4 to be cleared.
	memmove(&g._bagObjectsTable[i], &g._bagObjectsTable[i + 1],
			(g._bagObjectsCount - i - 1) * sizeof(BagObject));
	--g._bagObjectsCount;
	memset(&g._bagObjectsTable[g._bagObjectsCount], 0, sizeof(BagObject));
}

// --- Sounds --------------------------------------------------------------------

template <class R> static void playSoundPriority(R &r, bool lowerEqual) {
	Game &g = r.g;
	const int16_t n = r.word();
	const int16_t p = r.word();
	if (r.overrun()) {
		return;
	}
	const bool atOnce = lowerEqual ? p <= g._soundPriority : p < g._soundPriority;
	// The player is asked only when the priority does not suffice; a result of 0 means a sound is
	// still playing, and the request is given up.
	if (!atOnce && g.win16_sndPlaySound(Game::kSndIsDone, nullptr) == 0) {
		return;
	}
	const SceneObject *so = g.derefSceneObject(g._currentObjectNum);
	const int num = g._animationsTable[g.animationOfMotion(so->motionNum1)].firstSoundBufferIndex + n - 1;
	KV_CHECK_TEXT(num >= 0 && num < g._soundBuffersCount, "num >= 0 && num < _soundBuffersCount");
	g.win16_sndPlaySound(Game::kSndPlay, g._soundBuffersTable[num]);
	// The priority is stored only when a sound is started, so a dropped request does not change
	// what the next one is compared with.
	g._soundPriority = p;
}

template <class R> void oop_playSoundLowerEqualPriority(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_playSoundLowerEqualPriority()");
	playSoundPriority(r, true);
}

template <class R> void oop_playSoundLowerPriority(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_playSoundLowerPriority()");
	playSoundPriority(r, false);
}

// --- Dialogue ------------------------------------------------------------------

template <class R> void oop_startDialogue(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_startDialogue()");
	Game &g = r.g;
	const char *node = r.string();
	const char *file = r.string();
	const char *left = r.string();
	const char *right = r.string();
	// The four names are stored together or not at all, so an incomplete operator cannot mix them
	// with those of an earlier dialogue.
	if (r.overrun()) {
		return;
	}
	g._dialogueStartNode = node;
	g._dialogueFile = file;
	g._dialogueSpriteFileLeft = left;
	g._dialogueSpriteFileRight = right;
	// This only raises the request; the dialogue itself is not run from within the operator.
	g._startDialogue = true;
}

// --- Scenes --------------------------------------------------------------------

template <class R> static void switchSceneOperator(R &r, bool copyBoxes) {
	Game &g = r.g;
	const int16_t num = r.word();
	if (r.overrun()) {
		return;
	}
	const int found = g.findNextScene(num);
	// An unknown scene number leaves both an exit chosen earlier in the pass and the carried boxes
	// as they were.
	if (found == -1) {
		return;
	}
	g._nextSceneIndex = found;
	for (int k = 0; k < kSceneBoxGroups; ++k) {
		// The carried groups lie directly after the scene's own: group k goes to k +
		// kSceneBoxGroups. The copy is taken now, with the boxes as they stand at this operator.
		const int carried = k + kSceneBoxGroups;
		g._boxesCountTable[carried] = copyBoxes ? g.boxesInUse(k) : 0;
		for (int j = 0; j < g._boxesCountTable[carried]; ++j) {
			g._boxesTable[carried][j] = g._boxesTable[k][j];
		}
	}
}

template <class R> void oop_switchSceneClearBoxes(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_switchSceneClearBoxes()");
	switchSceneOperator(r, false);
}

template <class R> void oop_switchSceneCopyBoxes(R r) {
	KV_OPCODE_DEBUG(kDebugOpcodes, "Game::oop_switchSceneCopyBoxes()");
	switchSceneOperator(r, true);
}
