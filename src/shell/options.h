// The command line of kv: three path settings, each "--name=PATH".
#pragma once

struct Options {
	const char *dataPath = "DATA";
	const char *savePath = ".";
	const char *musicPath = "MUSIC";
};

extern const char *const kUsageText;

// Reads the arguments after the program name into opts; the settings point
// into argv. False when an argument is not one of the three options, and the
// usage text should be printed.
bool parseOptions(int argc, char *argv[], Options *opts);

// True when an argument sets the option name ("datapath=", with its "="), so
// that a default chosen later never overrides what the player asked for.
bool optionGiven(int argc, char *argv[], const char *name);
