/*
 * Composes the bag picture inside the panel's own bitmap and copies it to the screen. drawBag
 * saves and restores the panel around drawBagContents, which layers the pictures in order, later
 * ones covering earlier ones. Selection, variables and animation counters are only read here;
 * handleBag advances the counters after each draw.
 */
#include "bag/bag_layout.h"
#include "game/game.h"
#include "platform/systemstub.h"

#include <cstdlib>
#include <cstring>

// The slot markers drawn first stay in the panel; everything else is drawn
// into it, shown, and undone from a copy, so that every pass starts from
// the same panel.
void Game::drawBag(int x, int y) {
	SceneBitmap *panel = &_bagBackgroundImage;
	if (!panel->bits) {
		return;
	}
	const BagLayout &l = bagLayout(_isDemo);
	for (int k = 0; k < kBagSlotsShown; ++k) {
		drawBagSprite({l.slotMarkerX + kBagSlotW * k, kBagSlotMarkerY}, _bagSlotMarkerSprites[0], panel);
	}
	// h is the height minus one, so h + 1 rows are saved.
	const size_t size = size_t(panel->pitch) * (panel->h + 1);
	uint8_t *saved = (uint8_t *)malloc(size);
	if (!saved) {
		return;
	}
	memcpy(saved, panel->bits, size);
	drawBagContents(panel);
	_stub->copyRect(x, y, panel->w + 1, panel->h + 1, panel->bits, panel->pitch, false);
	memcpy(panel->bits, saved, size);
	free(saved);
}

void Game::drawBagContents(SceneBitmap *panel) {
	const BagLayout &l = bagLayout(_isDemo);
	if (_varsTable[kVarItemA] != 0) {
		drawItemA(l.itemA, l.itemAState, panel);
	}
	// Drawn after item A to cover it where they overlap, matching how handleBagClick resolves such
	// clicks.
	if (!_isDemo && _varsTable[kVarItemB] != 0) {
		drawBagSprite(kBagItemB, _itemSpriteB, panel);
	}
	drawBagSprite(l.life, lifeIndicatorSprite(), panel);
	// With the object row selected the value is 3, past the last button, so none is highlighted.
	if (_currentBagAction >= 0 && _currentBagAction < kBagActions) {
		drawBagSprite(l.actions[_currentBagAction], _bagActionSprites[_currentBagAction], panel);
	}
	const int shown = _bagObjectsCount < kBagSlotsShown ? _bagObjectsCount : kBagSlotsShown;
	for (int i = 0; i < shown; ++i) {
		if (const uint8_t *s = bagObjectSprite(i)) {
			// Centres the picture: 20 pixels wide in slot 1 of the full set, x is 261 + 32 + 6 =
			// 299.
			const int x = l.slotX + kBagSlotW * i + (kBagSlotW - rawSpriteWidth(s)) / 2;
			drawBagSprite({x, kBagSlotY + (kBagSlotH - rawSpriteHeight(s)) / 2}, s, panel);
		}
	}
	// A selection past the fourth slot gets no marker; outside the object row the marker rests on
	// frame 0.
	if (_currentBagObject >= 0 && _currentBagObject < kBagSlotsShown && _bagObjectsCount > 0) {
		const int frame = _currentBagAction == kBagObjectRow
							  ? animationFrame(_bagSlotMarkerFrame, kBagSlotMarkerFrames)
							  : 0;
		drawBagSprite({l.slotMarkerX + kBagSlotW * _currentBagObject, kBagSlotMarkerY},
					  _bagSlotMarkerSprites[frame], panel);
	}
	if (!_isDemo) {
		const int highlight = animationFrame(_itemHighlightFrame, kItemHighlightFrames);
		drawBagSprite(kBagHighlightB, _itemHighlightSprites[_varsTable[kVarItemB] == 1 ? highlight : 0],
					  panel);
		drawBagSprite(kBagHighlightA, _itemHighlightSprites[_varsTable[kVarItemA] == 1 ? highlight : 0],
					  panel);
	}
}
