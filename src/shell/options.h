// The command line of kv: three path settings, each "--name=PATH", and the
// window: "--scale=N" (1 to kMaxScale) and "--fullscreen"; "--load=auto|N"
// starts straight into the autosave or slot N; "--help" and "--version" ask
// for the usage or the version text instead of a game.
#pragma once

struct Options {
	const char *dataPath = "DATA";
	const char *savePath = ".";
	const char *musicPath = "MUSIC";
	int scale = 1;
	bool fullscreen = false;
	int loadSlot = -1; // --load=N (1 to 999) or --load=auto (kAutosaveSlot); -1 for none
	// "--help" and "--version": print and end, nothing else runs.
	bool help = false;
	bool version = false;
};

// Scale 8 is a 2560 x 1920 window, as large as desktops go.
static const int kMaxScale = 8;

extern const char *const kUsageText;
// kv's name and version, and its licence.
extern const char *const kVersionText;
// The exit status of a command line kv cannot use.
static const int kBadCommandLineStatus = 2;

// Reads the arguments after the program name into opts; the settings point
// into argv. False when an argument is not one of the options (a scale out
// of range says so first), and the usage text should be printed.
bool parseOptions(int argc, char *argv[], Options *opts);

// True when an argument sets the option name ("datapath=", with its "="), so
// that a default chosen later never overrides what the player asked for.
bool optionGiven(int argc, char *argv[], const char *name);
