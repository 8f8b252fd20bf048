// Writers of the three global resource files of a data directory, and a
// complete set of their pictures drawn by the kit.
//
// "..\kavelto.wgp" is the bag panel, a WGP bitmap. "..\kavelto.spr" is two
// unused bytes (written as 0), then one packed stream of raw sprites back to
// back, in this order: the 3 highlighted bag actions; the life indicator,
// 12 frames for each value 0..10; the 10 frames of the slot marker; the 14
// pictures of item A; its overlays, 5 of row 0 then 5 of row 1; item B; the
// frame around the current bag object; the panel behind the life bar; the 10
// frames of the item highlight. The demo's file lacks item B and the
// highlight: 171 sprites instead of 182. "..\kavelto.ovr" (the game-over
// picture, full data set only) is two unused bytes and one packed stream of
// one raw sprite. The pictures' palettes are not stored: the bag and the
// overlays are shown in the palette of the scene.
#pragma once

#include "bytes.h"
#include "data_dir.h"
#include "picture.h"

#include <string>
#include <utility>
#include <vector>

struct GlobalSprites {
	Picture bagActions[3];
	Picture lifeIndicator[11][12]; // [value][frame]
	Picture slotMarkers[10];
	Picture itemA[14];
	Picture itemAStates[2][5]; // [row][state]
	Picture itemB;             // full data set only
	Picture bagObjectFrame;
	Picture hudPanel;
	Picture itemHighlights[10]; // full data set only
};

struct GlobalFiles {
	Picture panel;
	GlobalSprites sprites;
	Picture gameOver;        // full data set only
	bool packedPanel = true; // "WP" rather than "BM"
};

// The raw sprites in file order, as "..\kavelto.spr" holds them unpacked.
Bytes makeGlobalSprites(const GlobalSprites &sprites, bool demo);
Bytes makeGlobalSprFile(const GlobalSprites &sprites, bool demo);
Bytes makeOverlayFile(const Picture &gameOver);
// The files under their game names: all three, or the demo's two.
std::vector<std::pair<std::string, Bytes>> makeGlobalFiles(const GlobalFiles &files, bool demo);
void addGlobalFiles(DataDir &dir, const GlobalFiles &files, bool demo);

// A set drawn for the panel positions of the full game or the demo: a panel
// with three buttons and four object slots, every sprite a different
// picture (the life indicator a bar as long as its value with a tick that
// moves with the frame, the item A pictures as many dots as their number,
// and so on), all in palette indices 1..255 of any scene.
GlobalFiles drawGlobalFiles(bool demo);
