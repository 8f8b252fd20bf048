// The player's options file, $XDG_CONFIG_HOME/kv/kv.conf (or
// ~/.config/kv/kv.conf): plain "key = value" lines, "#" comments and blank
// lines.
//
//   music-volume = 0 .. 100     (percent, default 100)
//   sound-volume = 0 .. 100     (percent, default 100)
//   scale = 1 .. 8              (the window, as --scale; default 1)
//   fullscreen = yes | no       (as --fullscreen; default no)
//   scaling = sharp | smooth    (full screen: whole multiples of the picture, or filtered to the height)
//   key-NAME = N | none         (the SDL key number of a control, platform/controls.h)
//   button-NAME = N | none      (its joystick button, 0 .. 31)
//
// Only the controls moved from their defaults are written, in the order of
// the controls; reading gives each named key or button to its control alone.
//
// A key kv does not know is kept as it stands (and written back) with a
// warning; a line that is no "key = value", or a known key whose value is
// out of its range, makes the whole file refused with a message: the
// defaults are used then, and the file is left as it was until the player
// changes an option. The file is written atomically.
#pragma once

#include "platform/controls.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct PlayerOptions {
	int musicVolume = 100, soundVolume = 100;
	int scale = 1;
	bool fullscreen = false;
	bool smoothScaling = false;
	ControlTable controls = defaultControls();
	std::vector<std::pair<std::string, std::string>> unknown; // in file order

	bool operator==(const PlayerOptions &o) const {
		return musicVolume == o.musicVolume && soundVolume == o.soundVolume && scale == o.scale &&
			   fullscreen == o.fullscreen && smoothScaling == o.smoothScaling &&
			   memcmp(&controls, &o.controls, sizeof(controls)) == 0 && unknown == o.unknown;
	}
};

// The file's path from the environment; empty when neither variable helps.
std::string optionsFilePath();
// False, with why (line number and what is wrong), when the text is damaged;
// out is then left as it was.
bool parseOptionsText(const std::string &text, PlayerOptions *out, std::string *why);
std::string formatOptionsText(const PlayerOptions &o);
// Reads the file if there is one: a damaged file is refused with a warning
// naming it, an unknown key warned about; false only for a damaged file.
bool loadOptionsFile(const std::string &path, PlayerOptions *out);
// Makes the folders above it when needed; false after a warning.
bool saveOptionsFile(const std::string &path, const PlayerOptions &o);
