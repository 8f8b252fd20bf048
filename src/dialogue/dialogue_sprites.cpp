// The pictures of the dialogue screen: the frame drawn around the face and
// the three face sets (left, right, the closing animation). A file that is
// missing, cut short or does not unpack is refused with a message naming it
// and draws nothing; every stream kept here has been unpacked once, so the
// drawing can unpack it again without further checks.

#include "dialogue/dialogue.h"
#include "game/game.h"

#include "common/fs.h"
#include "common/load_observer.h"
#include "common/util.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <cstdlib>
#include <cstring>

void Game::loadDialogueFrameSprite() {
	free(_dialogueFrameSpriteData);
	_dialogueFrameSpriteData = nullptr;
	int size = 0;
	uint8_t *data = (uint8_t *)loadFile(kDialogueFrameSpriteFile, nullptr, &size);
	if (!data || !_tempDecodeBuffer) {
		free(data);
		return;
	}
	const char *why = "it is too small";
	if (size < kDialogueFrameStreamOffset ||
		!unpackRawSprite(data + kDialogueFrameStreamOffset, size_t(size - kDialogueFrameStreamOffset),
						 _tempDecodeBuffer, kDialogueFaceScratchOffset, &why, kChecksumReport)) {
		error("Unable to use '%s': %s", kDialogueFrameSpriteFile, why);
		free(data);
		return;
	}
	_dialogueFrameSpriteData = data;
}

// Reads one face frame as stored (the packed stream of `size` bytes and the
// five values after it); null, reported, when the file ends inside it or the
// stream does not unpack to a sprite in the face's part of the scratch buffer.
static uint8_t *readDialogueFaceFrame(File *f, const char *name, int num, uint8_t *scratch) {
	const uint16_t size = f->readUint16LE();
	const uint32_t stored = uint32_t(size) + kDialogueFaceFrameTrailer;
	uint8_t *data = f->ioErr() ? nullptr : (uint8_t *)malloc(stored);
	if (!data) {
		error("Dialogue face '%s': frame %d cannot be read", name, num);
		return nullptr;
	}
	const char *why = "the file ends inside it";
	if (f->read(data, stored) != stored ||
		(scratch &&
		 !unpackRawSprite(data, size, scratch + kDialogueFaceScratchOffset,
						  kTempDecodeBufferSize - kDialogueFaceScratchOffset, &why, kChecksumReport))) {
		error("Dialogue face '%s': frame %d is refused: %s", name, num, why);
		free(data);
		return nullptr;
	}
	return data;
}

void Game::loadDialogueSprite(int set) {
	debug(kDebugDialogue, "Game::loadDialogueSprite(%d)", set);
	noteLoad(kLoadFace, "");
	KV_CHECK(set >= 0 && set < kDialogueSpriteSets);
	freeDialogueSprite(set);
	const char *const names[kDialogueSpriteSets] = {_dialogueSpriteFileLeft, _dialogueSpriteFileRight,
													kDialogueClosingSpriteFile};
	File *f = names[set] ? _fs->open(names[set], true) : nullptr;
	if (!f) {
		return;
	}
	const uint16_t format = f->readUint16LE();
	if (format != kSprFileFormat) {
		error("Invalid spr format %X", format);
	}
	// Only the first motion is read.
	const int count = f->readUint16LE();
	static_assert(kDialogueSpriteFrames == 105, "the check below gives the limit as the game names it");
	KV_CHECK(count <= 105);
	int n = 0;
	while (n < count &&
		   (_dialogueSpriteFrames[set][n] = readDialogueFaceFrame(f, names[set], n, _tempDecodeBuffer))) {
		++n;
	}
	// A face with a frame missing is refused whole: its animation would
	// otherwise show a gap.
	if (n == count) {
		_dialogueSpriteFramesCount[set] = count;
	} else {
		freeDialogueSprite(set);
	}
	_fs->close(f);
}

void Game::freeDialogueSprite(int set) {
	for (int i = 0; i < kDialogueSpriteFrames; ++i) {
		free(_dialogueSpriteFrames[set][i]);
		_dialogueSpriteFrames[set][i] = nullptr;
	}
	_dialogueSpriteFramesCount[set] = 0;
	_dialogueSpriteFrameNum[set] = 0;
}
