#include "shell/options.h"

#include <cstring>

const char *const kUsageText = "Kavelto\n"
							   "Usage: kv [OPTIONS]...\n"
							   "  --datapath=PATH   Path to data files (default 'DATA')\n"
							   "  --savepath=PATH   Path to save files (default '~/.local/share/kv')\n"
							   "  --musicpath=PATH  Path to music files (default 'MUSIC')\n";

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
		if (!matched) {
			return false;
		}
	}
	return true;
}

bool optionGiven(int argc, char *argv[], const char *name) {
	const char *value = nullptr;
	for (int i = 1; i < argc; ++i) {
		if (matchOption(argv[i], name, &value)) {
			return true;
		}
	}
	return false;
}
