// The loads of kvtool check, each run in a forked child (check_child.h) on
// the child's copy of the Game: one file read with the engine's own loader,
// as the game reads it, with its loads watched (watchLoads) so that the
// parent can tell which file each message is about.
//
// Each writes records (writeRecord) for what the parent cannot see in the
// engine's messages:
//   ref KIND NAME [NODE]  a file the one just read names (KIND is one of
//                         background music object bag exit sound dialogue face)
//   problem TEXT          what is wrong with it that no message of the engine says
//   unplayable            the mixer refused the sound or the music
//   cut TEXT              the sound is cut short, and how
//   refused               the movie player refused the movie
//   empty                 the face sprite file gave no frame
//   scene                 the scene parser is back at the scene description
#pragma once

#include "script/script_code.h"

#include <string>

class Game;

void checkSceneLoad(Game &g, const char *name);
void checkObjectLoad(Game &g, const char *name);
void checkBackgroundLoad(Game &g, const char *name);
void checkBagPictureLoad(Game &g, const char *name);
void checkSoundLoad(Game &g, const char *name);
void checkDialogueLoad(Game &g, const char *name, const char *node);
// set: 0 a face, 2 the closing animation (loadDialogueSprite's sets).
void checkFaceLoad(Game &g, const char *name, int set);
void checkFrameSpriteLoad(Game &g);
void checkGlobalsLoad(Game &g);
void checkMusicLoad(Game &g, const char *name);
void checkMovieLoad(const char *path);

// What stopped the engine's decoder in a script, for a problem line.
std::string scriptStopText(const ScriptCode &code);
