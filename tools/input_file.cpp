/*
 * Takes a command from its arguments to a loaded and classified input: the line is parsed, the
 * first operand is read whole, its kind is worked out, and only then does the command's own
 * function run. A step that ends the command early gives the exit status itself, with the help or
 * message already printed, so the caller just returns it.
 */
#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

int reportFailure(const char *command, const char *name, const std::string &what) {
	fprintf(stderr, "kvtool %s: '%s': %s\n", command, name, what.c_str());
	return 1;
}

bool readInputFile(const char *command, const char *path, Bytes *bytes) {
	std::error_code ec;
	const std::filesystem::file_status st = std::filesystem::status(path, ec);
	// Tested before ec, since a missing file may set ec as well and would then get the vaguer
	// "cannot read".
	if (st.type() == std::filesystem::file_type::not_found) {
		reportFailure(command, path, "no such file");
		return false;
	}
	if (st.type() == std::filesystem::file_type::directory) {
		reportFailure(command, path, "is a directory, not a file");
		return false;
	}
	// Cleared so that a failure that sets no errno is not explained by an older error.
	errno = 0;
	if (ec || !readFileBytes(path, bytes)) {
		const int why = ec ? ec.value() : errno;
		reportFailure(command, path, why ? std::string("cannot read: ") + strerror(why) : "cannot read");
		return false;
	}
	return true;
}

int refuseKind(const char *command, const char *path, FileKind kind, const char *expected) {
	fprintf(stderr, "kvtool %s: '%s' is %s, not %s\n", command, path, fileKindName(kind), expected);
	return 1;
}

// kRunCommand, or the status to exit with.
static int readCommandInput(const char *command, int argc, char *argv[], int minOperands, int maxOperands,
							CommandInput *in) {
	const int status = parseCommandLine(command, argc, argv, {}, minOperands, maxOperands, &in->line);
	if (status != kRunCommand) {
		return status;
	}
	// Needs minOperands of at least 1; with 0 the list could be empty here.
	in->name = in->line.operands[0];
	if (!readInputFile(command, in->name, &in->bytes)) {
		return 1;
	}
	in->kind = fileKind(in->bytes);
	return kRunCommand;
}

int runOnInput(const char *command, int argc, char *argv[], int minOperands, int maxOperands,
			   int (*run)(const CommandInput &in)) {
	CommandInput input;
	const int status = readCommandInput(command, argc, argv, minOperands, maxOperands, &input);
	return status == kRunCommand ? run(input) : status;
}
