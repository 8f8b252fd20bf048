// kvtool check: every file that a copy of the game's data names, followed
// from the files the engine reads by itself (the global files, the opening
// movies, the title pictures, the startup scene) through every scene exit,
// object file, sprite file, background, bag picture, sound, dialogue, face
// and music track, each read once with the engine's own loader in a child
// process (check_loads.h). Names are resolved through the engine's file
// index, so letter case never matters, as in the game.
//
// Each problem is one line on standard output,
//     FILE: WHAT_IT_IS (WHERE_IT_IS_NAMED): missing | damaged: WHY | unsupported format: WHY
// with FILE relative to the data directory (a music track's under the music
// path), then the summary "kvtool check: N files checked, M problems".
#pragma once

class Game;

// Checks the data of g (its data and music paths), whose file index and
// resource buffers are in place; prints the problem lines and the summary
// and returns the number of problems.
int checkGameData(Game &g);
