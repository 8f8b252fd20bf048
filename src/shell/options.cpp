/*
 * Turns the argument list into an Options record and holds the usage and version texts.
 * parseOptions tries the options on one argument after another; matchOption splits off the value,
 * and parseScale and parseLoad check the numeric ones and report a bad value themselves. The first
 * argument that fits no option, or holds a bad number, ends the parse with false, and what earlier
 * arguments set stays in the record. An option given twice keeps its later value.
 */
#include "shell/options.h"

#include "common/util.h"
#include "saveload/save_file.h"

#include <cstdlib>
#include <cstring>

const char *const kUsageText = "Kavelto\n"
							   "Usage: kv [OPTIONS]...\n"
							   "  --datapath=PATH   Path to data files (default 'DATA')\n"
							   "  --savepath=PATH   Path to save files (default '~/.local/share/kv')\n"
							   "  --musicpath=PATH  Path to music files (default 'MUSIC')\n"
							   "  --scale=N         Window size, N times 320x240 (default 1)\n"
							   "  --fullscreen      Start in full screen (Alt+Return toggles)\n"
							   "  --load=auto|N     Start in the autosave or in save slot N (1 to 999)\n";

const char *const kVersionText =
	"kv " KV_VERSION "\n"
	"License GPLv2+: GNU GPL version 2 or later <https://gnu.org/licenses/gpl.html>\n";

// "--" followed by the option name with its "=", compared over exactly the
// name's length; on a match *value is the rest of the argument.
static bool matchOption(const char *arg, const char *name, const char **value) {
	const size_t len = strlen(name);
	if (strncmp(arg, "--", 2) == 0 && strncmp(arg + 2, name, len) == 0) {
		*value = arg + 2 + len;
		return true;
	}
	return false;
}

// A whole number of decimal digits from 1 to kMaxScale.
static bool parseScale(const char *value, int *scale) {
	char *end = nullptr;
	const long n = strtol(value, &end, 10);
	// strtol alone would skip leading blanks and take a sign, so the first character must be a
	// digit, which refuses an empty value too. "2x" leaves end at the x and fails; a number too
	// large for long comes back as LONG_MAX and falls to the range test.
	if (*value < '0' || *value > '9' || *end != '\0' || n < 1 || n > kMaxScale) {
		error("Invalid scale '%s', expected a whole number from 1 to %d", value, kMaxScale);
		return false;
	}
	*scale = int(n);
	return true;
}

// "auto" or a whole number from 1 to 999.
static bool parseLoad(const char *value, int *slot) {
	if (strcmp(value, "auto") == 0) {
		*slot = kAutosaveSlot;
		return true;
	}
	char *end = nullptr;
	const long n = strtol(value, &end, 10);
	if (*value < '0' || *value > '9' || *end != '\0' || n < 1 || n > 999) {
		error("Invalid save '%s', expected auto or a slot from 1 to 999", value);
		return false;
	}
	*slot = int(n);
	return true;
}

bool parseOptions(int argc, char *argv[], Options *opts) {
	for (int i = 1; i < argc; ++i) {
		const char *arg = argv[i];
		if (strlen(arg) <= 1) {
			return false;
		}
		bool matched = false;
		matched |= matchOption(arg, "datapath=", &opts->dataPath);
		matched |= matchOption(arg, "savepath=", &opts->savePath);
		matched |= matchOption(arg, "musicpath=", &opts->musicPath);
		const char *scale = nullptr;
		if (matchOption(arg, "scale=", &scale)) {
			if (!parseScale(scale, &opts->scale)) {
				return false;
			}
			matched = true;
		}
		const char *load = nullptr;
		if (matchOption(arg, "load=", &load)) {
			if (!parseLoad(load, &opts->loadSlot)) {
				return false;
			}
			matched = true;
		}
		if (strcmp(arg, "--fullscreen") == 0) {
			opts->fullscreen = matched = true;
		}
		if (strcmp(arg, "--help") == 0) {
			opts->help = matched = true;
		}
		if (strcmp(arg, "--version") == 0) {
			opts->version = matched = true;
		}
		if (!matched) {
			return false;
		}
	}
	return true;
}

// The value is split off and dropped unchecked, so this tells only that the option was written;
// parseOptions is what refuses a bad value.
bool optionGiven(int argc, char *argv[], const char *name) {
	const char *value = nullptr;
	for (int i = 1; i < argc; ++i) {
		if (matchOption(argv[i], name, &value)) {
			return true;
		}
	}
	return false;
}
