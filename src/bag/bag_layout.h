// Where the bag panel's pictures and hit boxes lie, for the full and the demo
// data set, where the overlays of the scene view are drawn, and the sizes
// and animation steps the bag's files share.
//
// Positions are the top-left corner of a sprite, x to the right and y
// downwards: relative to the panel's top-left corner in the bag, screen
// coordinates in the scene view. The demo's panel puts the life indicator
// in the column that holds item B in the full game and moves the buttons and
// the slots 22 pixels to the left; everything the full data set alone has
// (item B, the item highlights, the game-over picture) is absent there.
#pragma once

#include "resources/raw_sprite.h"

#include <cstdint>

struct BagPoint {
	int x, y;
};

struct BagLayout {
	BagPoint actions[3]; // highlighted action buttons 0, 1, 2
	int actionHitX;      // left edge of the hit box of action button 0
	int slotX;           // left edge of bag object slot 0
	int slotMarkerX;     // marker under slot 0
	BagPoint itemA;      // picture of item A
	BagPoint itemAState; // its overlay
	BagPoint life;       // life indicator
};

// [0] the full data set, [1] the demo. The demo's hit boxes of the buttons
// and slots lie where its pictures do, 22 pixels left of the full game's.
static const BagLayout kBagLayouts[2] = {
	{{{121, 18}, {164, 27}, {222, 17}}, 118, 261, 269, {22, 22}, {33, 32}, {314, 52}},
	{{{99, 18}, {142, 27}, {200, 17}}, 96, 239, 247, {22, 20}, {33, 30}, {23, 53}},
};

inline const BagLayout &bagLayout(bool demo) {
	return kBagLayouts[demo ? 1 : 0];
}

// The same in both data sets.
static const int kBagActions = 3;
static const int kBagObjectRow = 3;   // _currentBagAction when the object row is selected
static const int kBagActionStep = 45; // from one action button to the next
static const int kBagActionHitW = 42; // width of an action button's hit box
static const int kBagActionHitTop = 15, kBagActionHitBottom = 54; // rows of the hit boxes, both included
static const int kBagSlotsShown = 4; // the panel shows the first four bag objects
static const int kBagSlotW = 32, kBagSlotH = 40;
static const int kBagSlotY = 4; // top row of the slots
static const int kBagSlotMarkerY = 33;
static const int kBagItemHitX = 22;                      // left edge of the item pictures' hit boxes
static const int kBagItemAHitY = 22, kBagItemBHitY = 37; // their top rows

// The full data set only.
static const BagPoint kBagItemB = {22, 37};
static const BagPoint kBagHighlightB = {87, 39}, kBagHighlightA = {87, 26};

// Animations of the global sprite file.
static const int kLifeLevels = 11; // one animation per value 0..10 of variable 0
static const int kLifeIndicatorFrames = 12;
static const int kBagSlotMarkerFrames = 10;
static const int kItemHighlightFrames = 10;
static const int kItemAPictures = 14; // picture 13 - variable 4
static const int kItemAStates = 5;    // overlays 0..4, by variable 3
static const int kItemAStateSets = 2; // those overlays while item A counts 0, and after

// The bag opens only while variable 0 is at most this.
static const int kBagMaxLifeLevel = 9;
// A scene of this number shows neither the bag nor the overlays.
static const int kSceneNumberNoBag = -1000;
static const int kBagPassMs = 50;

// The scene view.
static const int kGameOverX = 93;
static const int kGameOverBottomRow = 230; // stored row (counted from the bottom) of its bottom row
static const BagPoint kHudPanelLife = {386, 19}, kHudPanelItem = {150, 19};
static const BagPoint kHudItemB = {173, 19}, kHudItemA = {173, 32}, kHudItemAState = {184, 42};
static const BagPoint kHudLife = {409, 37};

// The frame after frame of an animation of count frames: after the last one
// (or from a value outside it) back to 0.
inline int nextAnimationFrame(int frame, int count) {
	return (frame >= 0 && frame < count - 1) ? frame + 1 : 0;
}

// A counter used as an index: one outside the animation shows frame 0.
inline int animationFrame(int frame, int count) {
	return (frame >= 0 && frame < count) ? frame : 0;
}
