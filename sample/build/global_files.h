// The game's global files for the sample, written from their layout:
// "..\kavelto.wgp" is a plain background that holds the bag panel;
// "..\kavelto.spr" is two unused bytes and one packed stream of the raw
// sprites of every global slot, back to back in slot order; "..\kavelto.ovr"
// (the game-over picture) and the dialogue's "..\wgp\frame.spr" are two
// unused bytes and the packed stream of one raw sprite.
#pragma once

#include "bytes.h"
#include "picture.h"

#include <vector>

// The sprites of "..\kavelto.spr" by slot group, in the order the file
// holds them (the full data set: item B and the highlights included).
struct GlobalSprites {
	std::vector<Picture> bagActions;    // 3
	std::vector<Picture> lifeIndicator; // 11 values x 12 frames, value by value
	std::vector<Picture> slotMarkers;   // 10
	std::vector<Picture> itemA;         // 14
	std::vector<Picture> itemStateA;    // 2 rows x 5
	Picture itemB, bagObjectFrame, hudPanel;
	std::vector<Picture> itemHighlight; // 10
};

// False when a group holds another number of sprites than its slots.
bool makeGlobalSpr(const GlobalSprites &sprites, Bytes *out);
Bytes makePrefixedPackedSprite(const Picture &sprite);
