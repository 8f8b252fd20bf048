#include "bag/bag_layout.h"
#include "game/game.h"
#include "resources/resource.h"
#include "resources/unpack.h"

// The overlays of the scene view, drawn into the frame being composed: the
// game-over picture, the current bag object in its frame, the life bar with
// the selected item.
void Game::drawSceneOverlays() {
	if (_sceneNumber == kSceneNumberNoBag || _sceneObjectsCount == 0 || !_bitmapBuffer1.bits) {
		return;
	}
	if (!_isDemo && _gameOver) {
		drawGameOverPicture();
	}
	drawCurrentBagObject();
	if (_lifeBarDisplayed) {
		drawLifeBar();
	}
}

// The loader kept the overlay only if its whole stream lies in the file and
// unpacks to one sprite, so the stream's own header gives its length.
void Game::drawGameOverPicture() {
	if (!_ovrData || !_tempDecodeBuffer) {
		return;
	}
	const uint8_t *stream = _ovrData + kGlobalFileStreamOffset;
	PackedStreamHeader hdr;
	readPackedStreamHeader(stream, kPackedHeaderSize, &hdr);
	const char *why = nullptr;
	if (unpackRawSprite(stream, size_t(packedStreamSize(hdr)), _tempDecodeBuffer, kTempDecodeBufferSize, &why,
						kChecksumIgnore)) {
		drawSprite(kGameOverX, kGameOverBottomRow, _tempDecodeBuffer, &_bitmapBuffer1);
	}
}

// Centred in the frame sprite; without one, at the frame's place.
void Game::drawCurrentBagObject() {
	if (_currentBagAction != kBagObjectRow || _currentBagObject < 0 ||
		_currentBagObject >= _bagObjectsCount) {
		return;
	}
	const uint8_t *object = bagObjectSprite(_currentBagObject);
	if (!object) {
		return;
	}
	const uint8_t *frame = _bagObjectFrameSprite;
	const int w = rawSpriteWidth(object), h = rawSpriteHeight(object);
	const int frameW = frame ? rawSpriteWidth(frame) : w, frameH = frame ? rawSpriteHeight(frame) : h;
	drawBagSprite({_bagPosX, _bagPosY}, frame, &_bitmapBuffer1);
	drawBagSprite({_bagPosX + (frameW - w) / 2, _bagPosY + (frameH - h) / 2}, object, &_bitmapBuffer1);
}

void Game::drawLifeBar() {
	drawBagSprite(kHudPanelLife, _hudPanelSprite, &_bitmapBuffer1);
	if (_varsTable[kVarItemB] == 1) {
		drawBagSprite(kHudPanelItem, _hudPanelSprite, &_bitmapBuffer1);
		drawBagSprite(kHudItemB, _itemSpriteB, &_bitmapBuffer1);
	} else if (_varsTable[kVarItemA] == 1) {
		drawBagSprite(kHudPanelItem, _hudPanelSprite, &_bitmapBuffer1);
		drawItemA(kHudItemA, kHudItemAState, &_bitmapBuffer1);
	}
	drawBagSprite(kHudLife, lifeIndicatorSprite(), &_bitmapBuffer1);
	_lifeIndicatorFrame = nextAnimationFrame(_lifeIndicatorFrame, kLifeIndicatorFrames);
}
