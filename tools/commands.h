// The commands of kvtool. Each is one entry of kCommands, which holds all
// that kvtool says about it: its arguments, the line of the list of
// commands, its help text and its function. A function takes its command
// line (argv[0] is the command's name) and returns the exit status: 0
// success, 1 a file that could not be used (missing, of another kind,
// damaged, or reported by the engine), 2 bad arguments.
#pragma once

struct Command {
	const char *name;
	const char *usage;   // the arguments, as in "Usage: kvtool NAME USAGE"
	const char *summary; // the command's line in the list of commands
	const char *help;    // what it does, its options and arguments, its exit statuses
	int (*run)(int argc, char *argv[]);
};

// The table of commands, ended by an entry with a null name.
extern const Command kCommands[];

// The entry of the named command, or null.
const Command *findCommand(const char *name);
// Prints the command's usage, summary and help on standard output.
void printCommandHelp(const Command &c);

int cmdInfo(int argc, char *argv[]);
int cmdPng(int argc, char *argv[]);
int cmdPack(int argc, char *argv[]);
int cmdUnpack(int argc, char *argv[]);
int cmdScene(int argc, char *argv[]);
int cmdRender(int argc, char *argv[]);
int cmdFrames(int argc, char *argv[]);
int cmdDisasm(int argc, char *argv[]);
int cmdAsm(int argc, char *argv[]);
int cmdFont(int argc, char *argv[]);
int cmdSave(int argc, char *argv[]);
int cmdCheck(int argc, char *argv[]);
int cmdHelp(int argc, char *argv[]);

// kvtool info of an AVI movie (tools/info_movie.cpp); returns the exit status.
int infoMovie(const char *path);
