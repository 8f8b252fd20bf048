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
	_dialogueFaceOffset = 0;
	int size = 0;
	uint8_t *data = (uint8_t *)loadFile(kDialogueFrameSpriteFile, nullptr, &size);
	if (!data || !_tempDecodeBuffer) {
		free(data);
		return;
	}
	const char *why = "it is too small";
	if (size < kDialogueFrameStreamOffset ||
		!unpackRawSprite(data + kDialogueFrameStreamOffset, size_t(size - kDialogueFrameStreamOffset),
						 _tempDecodeBuffer, kTempDecodeBufferSize, &why, kChecksumReport)) {
		error("Unable to use '%s': %s", kDialogueFrameSpriteFile, why);
		free(data);
		return;
	}
	_dialogueFrameSpriteData = data;
	_dialogueFaceOffset =
		kRawSpriteHeaderSize + rawSpriteWidth(_tempDecodeBuffer) * rawSpriteHeight(_tempDecodeBuffer);
}

// Reads one face frame as stored (the packed stream of `size` bytes and the
// five values after it); null, reported, when the file ends inside it or the
// stream does not unpack to a sprite in the room the frame leaves in the
// scratch buffer (from offset on).
static uint8_t *readDialogueFaceFrame(File *f, const char *name, int num, uint8_t *scratch, int offset) {
	const uint16_t size = f->readUint16LE();
	const uint32_t stored = uint32_t(size) + kDialogueFaceFrameTrailer;
	uint8_t *data = f->ioErr() ? nullptr : (uint8_t *)malloc(stored);
	if (!data) {
		error("Dialogue face '%s': frame %d cannot be read", name, num);
		return nullptr;
	}
	const char *why = "the file ends inside it";
	const bool whole = f->read(data, stored) == stored;
	if (!whole ||
		(scratch && !unpackRawSprite(data, size, scratch + offset, size_t(kTempDecodeBufferSize - offset),
									 &why, kChecksumReport))) {
		// One that would fit alone is refused for the pair: say so.
		const char *alone = nullptr;
		if (whole && offset > 0 &&
			unpackRawSprite(data, size, scratch, kTempDecodeBufferSize, &alone, kChecksumIgnore)) {
			why = "it does not fit beside the frame in the 65535-byte scratch buffer";
		}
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
	while (n < count && (_dialogueSpriteFrames[set][n] = readDialogueFaceFrame(
							 f, names[set], n, _tempDecodeBuffer, _dialogueFaceOffset))) {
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
