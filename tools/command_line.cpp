/*
 * Turns a command's option table into getopt_long's form, runs the scan, and sorts argv into
 * option values and operands. An option's index in the table travels through getopt_long as its
 * return value and comes back as the index into line->values, so both lists share one order.
 * Errors end in badArguments, which looks the command up again for its usage line.
 */
#include "command_line.h"

#include "commands.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

// An option's getopt_long value is this plus its index, above every
// character a short option could be.
static const int kOptionValueBase = 256;

int badArguments(const char *command, const std::string &what) {
	fprintf(stderr, "kvtool %s: %s\n", command, what.c_str());
	if (const Command *c = findCommand(command)) {
		fprintf(stderr, "Usage: kvtool %s %s\n", c->name, c->usage);
	}
	fprintf(stderr, "Run 'kvtool help %s' for its options and arguments.\n", command);
	return 2;
}

// The option as written on the command line, without its value.
static std::string optionWritten(const char *arg) {
	const char *eq = strchr(arg, '=');
	return eq ? std::string(arg, eq - arg) : std::string(arg);
}

int parseCommandLine(const char *command, int argc, char *argv[], const std::vector<CommandOption> &options,
					 int minOperands, int maxOperands, CommandLine *line) {
	std::vector<option> longOptions;
	for (size_t i = 0; i < options.size(); ++i) {
		longOptions.push_back({options[i].name, options[i].takesValue ? required_argument : no_argument,
							   nullptr, kOptionValueBase + int(i)});
	}
	// Help shares the value 'h' with the short form, so one test below serves both.
	longOptions.push_back({"help", no_argument, nullptr, 'h'});
	longOptions.push_back({nullptr, 0, nullptr, 0});
	line->values.assign(options.size(), nullptr);
	line->operands.clear();
	// getopt_long's own messages are silenced; the ones below replace them.
	opterr = 0;
	optind = 0; // glibc: start afresh
	int c;
	// The leading colon makes a missing value come back as ':' instead of '?', which tells it from
	// the other errors.
	while ((c = getopt_long(argc, argv, ":h", longOptions.data(), nullptr)) != -1) {
		if (c == 'h') {
			printCommandHelp(*findCommand(command));
			return 0;
		}
		if (c >= kOptionValueBase) {
			line->values[c - kOptionValueBase] = optarg ? optarg : "";
			continue;
		}
		// For a known long option used wrongly, optopt holds its value: 256 is options[0]. For an
		// unknown long option it is 0, which leaves the name empty.
		const std::string name =
			optopt >= kOptionValueBase ? std::string("--") + options[optopt - kOptionValueBase].name : "";
		if (c == ':') {
			return badArguments(command, "option '" + name + "' needs a value");
		}
		if (optopt >= kOptionValueBase) {
			return badArguments(command, "option '" + name + "' takes no value");
		}
		if (optopt != 0) {
			return badArguments(command, std::string("unknown option '-") + char(optopt) + "'");
		}
		return badArguments(command, "unknown option '" + optionWritten(argv[optind - 1]) + "'");
	}
	// glibc has moved the operands behind the options by now, so they run from optind to the end.
	for (int i = optind; i < argc; ++i) {
		line->operands.push_back(argv[i]);
	}
	const int count = int(line->operands.size());
	if (count < minOperands) {
		return badArguments(command, "missing arguments");
	}
	if (count > maxOperands) {
		return badArguments(command,
							std::string("unexpected argument '") + line->operands[maxOperands] + "'");
	}
	return kRunCommand;
}
