// The files a kvtool command reads, and its messages about them: each names
// the command and the file ("kvtool info: 'x.spr': no such file").
#pragma once

#include "command_line.h"
#include "file_kind.h"

#include <string>

// Prints "kvtool COMMAND: 'name': what" and returns 1, the status of a
// file that could not be used.
int reportFailure(const char *command, const char *name, const std::string &what);

// Reads the whole file; false (reported) when it is missing, a directory or
// unreadable.
bool readInputFile(const char *command, const char *path, Bytes *bytes);

// Prints "kvtool COMMAND: 'path' is KIND, not EXPECTED" and returns 1.
int refuseKind(const char *command, const char *path, FileKind kind, const char *expected);

// The command line of a command without options that reads its first
// operand whole, that file's bytes and its kind.
struct CommandInput {
	CommandLine line;
	const char *name = nullptr; // the first operand
	Bytes bytes;
	FileKind kind = kFileUnknown;
};

// A command that reads its first operand whole: run on that input, or the
// status to exit with when it cannot be: that of parseCommandLine, or 1
// when the file cannot be read (reported).
int runOnInput(const char *command, int argc, char *argv[], int minOperands, int maxOperands,
			   int (*run)(const CommandInput &in));
