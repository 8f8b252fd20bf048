// The commands of kvtool: each takes the arguments after its name and returns
// the exit status (0 success, 1 a file could not be used, 2 bad arguments).
#pragma once

struct Command {
	const char *name;
	const char *usage;
	int (*run)(int argc, char *argv[]);
};

// The table of commands, ended by an entry with a null name.
extern const Command kCommands[];

// Prints the usage line of the named command, as the table gives it, and
// returns the status of bad arguments.
int commandUsage(const char *name);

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

// kvtool info of an AVI movie (tools/info_movie.cpp); returns the exit status.
int infoMovie(const char *path);
