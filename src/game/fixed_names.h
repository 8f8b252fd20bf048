// The files the engine opens by names of its own (not names a data file
// gives), in the game's 16-bit Windows form, and the few numbers the tools
// must agree with the engine on. The engine and kvtool check read them from
// here alone.
#pragma once

#include <cstdint>

// The scene a game starts in: the first of these the data holds.
static const char *const kStartupScenes[] = {"-01.SCN", "_01.SCN"};

// Played at start-up, before the title pictures (not in the demo).
static const char *const kOpeningMovies[] = {"DATA/LOGO.AVI", "DATA/INTRO.AVI"};
// The three title pictures shown before the first scene.
static const char *const kTitleBitmaps[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp",
											"..\\wgp\\title2.bmp"};

// The end of the game: the final movie, then the end scene.
static const char *const kFinalMovie = "DATA/FINAL.AVI";
static const char *const kEndScene = "END.SCN";
// A scene exit to this name ends the game; the scene is never loaded.
static const char *const kEndOfGameScene = "PIC4.SCN";
static const char *const kGameOverMusic = "..\\midi\\gameover.mid";

// Every dialogue's music, the frame around its faces and the closing
// animation of a dialogue that ends with kDialogueClosingResult.
static const char *const kDialogueMusic = "..\\midi\\sadialog.mid";
static const char *const kDialogueFrameSpriteFile = "..\\wgp\\frame.spr";
static const char *const kDialogueClosingSpriteFile = "..\\wgp\\kiss.spr";

// The global files read at start-up: the bag's panel, the global sprites and
// the game-over overlay (not in the demo).
static const char *const kGlobalWgpName = "..\\kavelto.wgp";
static const char *const kGlobalSprName = "..\\kavelto.spr";
static const char *const kGlobalOvrName = "..\\kavelto.ovr";

// The operator that starts a dialogue: its four strings are the first line,
// the dialogue file and the two faces.
static const int16_t kStartDialogueOpcode = 25000;
