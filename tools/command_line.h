// The command line of one kvtool command, read with getopt_long: its own
// options in both forms ("--frames 3" and "--frames=3"), -h and --help, and
// its operands, which may stand before, between or after the options ("--"
// ends the options). Every message names the command and what was wrong,
// then gives the usage line.
#pragma once

#include <string>
#include <vector>

struct CommandOption {
	const char *name; // without the "--"
	bool takesValue;
};

// What the command line gave: the value of each option (null when it was
// not given, "" for a given option that takes no value; the last one
// counts), and the operands in order.
struct CommandLine {
	std::vector<const char *> values;
	std::vector<const char *> operands;
};

// parseCommandLine's answer when the command is to run.
static const int kRunCommand = -1;

// Reads argv (argv[0] is the command's name) for the named command, which
// takes from minOperands to maxOperands operands. Returns kRunCommand, or
// the status to exit with: 0 after printing the command's help on standard
// output, 2 after naming an unknown option, a missing value or a wrong
// number of operands on standard error.
int parseCommandLine(const char *command, int argc, char *argv[], const std::vector<CommandOption> &options,
					 int minOperands, int maxOperands, CommandLine *line);

// Prints "kvtool COMMAND: what" and the usage line on standard error;
// returns 2.
int badArguments(const char *command, const std::string &what);
