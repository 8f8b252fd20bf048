#include "bag/bag_layout.h"
#include "common/util.h"
#include "game/game.h"
#include "platform/systemstub.h"

static_assert(sizeof(Game::_lifeIndicatorSprites) / sizeof(Game::_lifeIndicatorSprites[0]) == kLifeLevels,
			  "one life indicator animation per level");
static_assert(sizeof(Game::_bagSlotMarkerSprites) / sizeof(Game::_bagSlotMarkerSprites[0]) ==
				  kBagSlotMarkerFrames,
			  "slot marker frames");

// What the bag takes from the platform in one poll.
struct BagInput {
	bool click; // the left button went down
	int mouseX, mouseY;
	bool close; // Tab or Return
	bool left, right, up, down;
};

// The one place the bag reads the platform's input: every press it uses is
// taken here, so that it counts once and the main loop does not see it again
// after the bag closes.
BagInput Game::readBagInput() {
	InputState &in = _stub->_input;
	BagInput b;
	b.click = in.mouseLeftPressed;
	b.mouseX = in.mouseX;
	b.mouseY = in.mouseY;
	b.close = in.tabPressed || in.returnPressed;
	b.left = (in.directionMask & kDirectionLeft) != 0;
	b.right = (in.directionMask & kDirectionRight) != 0;
	b.up = (in.directionMask & kDirectionUp) != 0;
	b.down = (in.directionMask & kDirectionDown) != 0;
	in.mouseLeftPressed = false;
	in.tabPressed = in.returnPressed = false;
	in.directionMask &= uint8_t(~(kDirectionLeft | kDirectionRight | kDirectionUp | kDirectionDown));
	_stub->consumeTaps();
	return b;
}

// Without its panel there is no bag to show.
bool Game::bagMayOpen() const {
	return _varsTable[kVarLifeLevel] <= kBagMaxLifeLevel && _loadDataState == kLoadDataObjects &&
		   _sceneNumber != kSceneNumberNoBag && !_stub->_quitRequested && _bagBackgroundImage.bits;
}

void Game::handleBag() {
	debug(kDebugGame, "Game::handleBag()");
	if (!bagMayOpen()) {
		return;
	}
	const int bagX = (kScreenWidth - (_bagBackgroundImage.w + 1)) / 2;
	const int bagY = (kScreenHeight - (_bagBackgroundImage.h + 1)) / 4;
	while (!_stub->_quitRequested) {
		const BagInput in = readBagInput();
		if (in.click) {
			handleBagClick(in.mouseX - bagX, in.mouseY - bagY);
		}
		if (in.close) {
			return;
		}
		handleBagKeys(in);
		drawBag(bagX, bagY);
		advanceBagCounters();
		_stub->presentScreen();
		_stub->handleEvents();
		_stub->sleepMs(kBagPassMs);
	}
}

// mx, my: the click relative to the panel's top-left corner.
void Game::handleBagClick(int mx, int my) {
	const BagLayout &l = bagLayout(_isDemo);
	for (int i = 0; i < kBagActions; ++i) {
		const int x0 = l.actionHitX + kBagActionStep * i;
		if (mx >= x0 && mx < x0 + kBagActionHitW && my >= kBagActionHitTop && my <= kBagActionHitBottom) {
			_currentBagAction = i;
		}
	}
	const int shown = _bagObjectsCount < kBagSlotsShown ? _bagObjectsCount : kBagSlotsShown;
	for (int i = 0; i < shown; ++i) {
		const int x0 = l.slotX + kBagSlotW * i;
		if (mx >= x0 && mx < x0 + kBagSlotW && my >= kBagSlotY && my < kBagSlotY + kBagSlotH) {
			_currentBagAction = kBagObjectRow;
			_currentBagObject = i;
		}
	}
	int16_t &itemB = _varsTable[kVarItemB], &itemA = _varsTable[kVarItemA];
	if (mx < kBagItemHitX) {
		return;
	}
	// Item B lies below item A and is tested second: where the two boxes
	// overlap, B (drawn over A) wins.
	if (const uint8_t *a = _itemSpritesA[0]) {
		if (mx < rawSpriteWidth(a) + kBagItemHitX && my >= kBagItemAHitY &&
			my < rawSpriteHeight(a) + kBagItemAHitY && itemB == 1 && itemA != 0) {
			itemA = 1;
			itemB = 2;
		}
	}
	if (const uint8_t *b = _itemSpriteB) {
		if (mx < rawSpriteWidth(b) + kBagItemHitX && my >= kBagItemBHitY &&
			my < rawSpriteHeight(b) + kBagItemBHitY && itemA == 1 && itemB != 0) {
			itemB = 1;
			itemA = 2;
		}
	}
}

void Game::handleBagKeys(const BagInput &in) {
	if (in.left) {
		if (_currentBagAction == kBagObjectRow) {
			if (_currentBagObject > 0) {
				--_currentBagObject;
			} else {
				_currentBagAction = kBagActions - 1;
			}
		} else if (_currentBagAction == 1 || _currentBagAction == 2) {
			--_currentBagAction;
		}
	}
	if (in.right) {
		if (_currentBagAction != kBagObjectRow) {
			++_currentBagAction;
		} else if (_currentBagObject != -1 && _currentBagObject < _bagObjectsCount - 1) {
			++_currentBagObject;
		}
	}
	int16_t &itemB = _varsTable[kVarItemB], &itemA = _varsTable[kVarItemA];
	if (in.down && itemA == 1 && itemB != 0) {
		itemB = 1;
		itemA = 2;
	}
	if (in.up && itemB == 1 && itemA != 0) {
		itemA = 1;
		itemB = 2;
	}
}

void Game::advanceBagCounters() {
	_lifeIndicatorFrame = nextAnimationFrame(_lifeIndicatorFrame, kLifeIndicatorFrames);
	if (_currentBagObject >= 0 && _currentBagObject < kBagSlotsShown && _currentBagAction == kBagObjectRow &&
		_bagObjectsCount > 0) {
		_bagSlotMarkerFrame = nextAnimationFrame(_bagSlotMarkerFrame, kBagSlotMarkerFrames);
	}
	if (_varsTable[kVarItemB] == 1 || _varsTable[kVarItemA] == 1) {
		_itemHighlightFrame = nextAnimationFrame(_itemHighlightFrame, kItemHighlightFrames);
	}
}
