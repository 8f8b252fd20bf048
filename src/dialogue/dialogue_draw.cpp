// Drawing the dialogue screen: the scene as it was last shown, darkened, and
// the framed face of the speaker.

#include "dialogue/dialogue.h"
#include "game/game.h"

#include "common/util.h"
#include "platform/systemstub.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <cstring>

static const int kFrameMargin = 13; // between the frame and the screen's edge
static const int kTextLeft = 10;    // the text's left edge beside a face at the right
// The frame's width plus this is the text's left edge beside a face at the
// left, and the room the face takes from the text's width.
static const int kTextBesideFace = 23;
static const int kTextTop = 10; // also the room left under the text

// The scripts have already advanced the objects past the frame the player
// saw: the Prev fields hold what was drawn.
void Game::redrawDialogueBackground() {
	debug(kDebugDialogue, "Game::redrawDialogueBackground()");
	if (!_bitmapBuffer1.bits || !_bitmapBuffer3.bits) {
		return;
	}
	composeObjects(true);
	const int w = (_bitmapBuffer1.w < kScreenWidth) ? _bitmapBuffer1.w + 1 : kScreenWidth;
	const int h = (_bitmapBuffer1.h < kScreenHeight) ? _bitmapBuffer1.h + 1 : kScreenHeight;
	_stub->copyRect(0, 0, w, h, _bitmapBuffer1.bits, _bitmapBuffer1.pitch, false);
	_stub->darkenRect(0, 0, kScreenWidth, kScreenHeight);
	// The whole background is put back, as after a scene frame: the next
	// frame, of the dialogue or of the scene, starts from a clean bitmap.
	memcpy(_bitmapBuffer1.bits, _bitmapBuffer3.bits, kScreenWidth * kScreenHeight);
}

// A stream that was unpacked once when it was loaded, unpacked again into
// dst; null when there is none.
static const uint8_t *unpackLoadedSprite(const uint8_t *stream, uint8_t *dst, size_t dstLen) {
	PackedStreamHeader hdr;
	const char *why = nullptr;
	if (!stream || !dst || !readPackedStreamHeader(stream, kPackedHeaderSize, &hdr) ||
		!unpackRawSprite(stream, size_t(packedStreamSize(hdr)), dst, dstLen, &why, kChecksumIgnore)) {
		return nullptr;
	}
	return dst;
}

void Game::redrawDialogueSprite(int set) {
	debug(kDebugDialogue, "Game::redrawDialogueSprite(%d)", set);
	KV_CHECK(set >= 0 && set < kDialogueSpriteSets);
	const uint8_t *frame = unpackLoadedSprite(
		_dialogueFrameSpriteData ? _dialogueFrameSpriteData + kDialogueFrameStreamOffset : nullptr,
		_tempDecodeBuffer, size_t(_dialogueFaceOffset));
	const uint8_t *face =
		unpackLoadedSprite(_dialogueSpriteFrames[set][_dialogueSpriteFrameNum[set]],
						   _tempDecodeBuffer ? _tempDecodeBuffer + _dialogueFaceOffset : nullptr,
						   size_t(kTempDecodeBufferSize - _dialogueFaceOffset));
	const int w = face ? rawSpriteWidth(face) : 0, h = face ? rawSpriteHeight(face) : 0;
	// Without its frame the face stands where the frame would have been.
	const int fw = frame ? rawSpriteWidth(frame) : w, fh = frame ? rawSpriteHeight(frame) : h;
	const int frameX[kDialogueSpriteSets] = {kFrameMargin, kScreenWidth - fw - kFrameMargin,
											 (kScreenWidth - fw) / 2};
	const int textX[kDialogueSpriteSets] = {fw + kTextBesideFace, kTextLeft, 0};
	const int x = frameX[set], y = (kScreenHeight - fh) / 2;
	_dialogueTextX = textX[set];
	_dialogueTextY = kTextTop;
	_dialogueTextW = kScreenWidth - fw - kTextBesideFace;
	_dialogueTextH = kScreenHeight - 2 * kTextTop;
	if (frame) {
		_stub->copyRect(x, y, fw, fh, frame + kRawSpriteHeaderSize, fw, false);
	}
	if (face) {
		_stub->copyRect(x + (fw - w) / 2, y + (fh - h) / 2, w, h, face + kRawSpriteHeaderSize, w, false);
	}
	if (++_dialogueSpriteFrameNum[set] >= _dialogueSpriteFramesCount[set]) {
		_dialogueSpriteFrameNum[set] = 0;
	}
}
