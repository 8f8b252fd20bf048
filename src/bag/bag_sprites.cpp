#include "bag/bag_layout.h"
#include "game/game.h"
#include "resources/unpack.h"

// The global sprites the bag and the scene view draw, chosen by the game
// state. Variables and the selection may come from a saved game: every value
// is kept inside its table here.

// A sprite the data set lacks (null) is not drawn.
void Game::drawBagSprite(BagPoint at, const uint8_t *sprite, SceneBitmap *dst) {
	if (sprite) {
		drawSprite(at.x, dst->h + 1 - at.y - rawSpriteHeight(sprite), sprite, dst);
	}
}

// Picture 13 - variable 4 (within 0..13), and the overlay of row 1 while the
// count is above 0, picture variable 3 (none outside 0..4).
void Game::drawItemA(BagPoint picture, BagPoint state, SceneBitmap *dst) {
	const int count = _varsTable[kVarItemACount];
	int n = kItemAPictures - 1 - count;
	n = n < 0 ? 0 : (n > kItemAPictures - 1 ? kItemAPictures - 1 : n);
	drawBagSprite(picture, _itemSpritesA[n], dst);
	const int s = _varsTable[kVarItemAState];
	if (s >= 0 && s < kItemAStates) {
		drawBagSprite(state, _itemStateSpritesA[count > 0 ? 1 : 0][s], dst);
	}
}

// The animation of min(variable 0, 10); a level below 0 shows level 0.
const uint8_t *Game::lifeIndicatorSprite() const {
	const int v = _varsTable[kVarLifeLevel];
	const int level = v < 0 ? 0 : (v > kLifeLevels - 1 ? kLifeLevels - 1 : v);
	return _lifeIndicatorSprites[level][animationFrame(_lifeIndicatorFrame, kLifeIndicatorFrames)];
}

// Bag object i's picture, or null when its data is not a whole raw sprite.
const uint8_t *Game::bagObjectSprite(int i) const {
	const BagObject &b = _bagObjectsTable[i];
	return (b.data && rawSpriteFits(b.data, b.dataSize, nullptr)) ? b.data : nullptr;
}
