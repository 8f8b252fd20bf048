// Names shared by the files of the dialogue screen and its tests.
//
// A dialogue is a modal loop inside one frame of the main loop: it shows the
// darkened scene, a framed face and the choices of the current node, plays
// each chosen line's speech, and walks the node graph of a dialogue file
// until an End choice gives the scripts a result (_dialogueEnded and
// _dialogueResult), a Goto leads to a node without choices, or the player
// presses Escape.
#pragma once

#include "game/fixed_names.h"

// Values of Game::_dialogueSpeaker, which are also the face sprite sets.
enum {
	kDialogueSpeakerLeft = 0,    // the face of _dialogueSpriteFileLeft, text to its right
	kDialogueSpeakerRight = 1,   // the face of _dialogueSpriteFileRight, text from the left
	kDialogueSpeakerClosing = 2, // the closing animation, centred, no text
};

// The End number that plays the closing animation instead of ending at once.
static const int kDialogueClosingResult = 100;

// Bits of Game::takeDialogueKeys.
enum {
	kDialogueKeyUp = 1,
	kDialogueKeyDown = 2,
	kDialogueKeyReturn = 4,
	kDialogueKeyEscape = 8,
};

// The scratch buffer holds the unpacked frame sprite from its start and the
// unpacked face right after it (Game::_dialogueFaceOffset): any frame and
// face that fit the buffer together are drawn.
// The frame sprite file holds its packed stream after two unused bytes.
static const int kDialogueFrameStreamOffset = 2;
// Each face frame is stored as its packed stream followed by five 16-bit
// values (those of a sprite file's frame, not used here).
static const int kDialogueFaceFrameTrailer = 10;

// The text area: glyphs are drawn at twice their size, lines 32 pixels apart.
static const int kDialogueTextScale = 2;
static const int kDialogueLineHeight = 32;
