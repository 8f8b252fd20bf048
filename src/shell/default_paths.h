// The paths kv takes when the command line leaves them out and the built-in
// defaults of options.h do not fit an installed program: the sample game
// installed beside kv, played when the working folder has no DATA folder,
// and the player's own folder for saved games.
//
// The sample's place comes from the build: its path relative to the folder
// kv is installed in (so that an install moved to another prefix still finds
// it), and its absolute path for a system without /proc.
#pragma once

#include "shell/options.h"

#include <string>

// Puts the installed sample game and the player's save folder into opts
// where the command line gave no path, saying so on standard output when it
// plays the sample. *makeSavePath is true when the save path is that default
// folder, which the first save creates. The paths stay valid for the run.
void chooseDefaultPaths(int argc, char *argv[], Options *opts, bool *makeSavePath);

// $XDG_DATA_HOME/kv, or $HOME/.local/share/kv when XDG_DATA_HOME is unset,
// empty or relative; empty when HOME is not an absolute path either.
std::string userSavePath(const char *xdgDataHome, const char *home);

// The folder holding the installed sample's DATA and MUSIC, resolved; empty
// when there is none.
std::string installedSamplePath();

// Makes path and every missing folder above it, each with mode 0700; true
// when path is a directory afterwards.
bool makeDirectories(const char *path);
