// kvtool pack IN OUT: the whole of IN as one packed stream.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"

#include "bytes.h"
#include "packed.h"

#include <cstdio>

static int runPack(const CommandInput &input) {
	const char *name = input.name, *out = input.line.operands[1];
	const Bytes &in = input.bytes;
	if (in.size() > 0xFFFFFFFFu) {
		return reportFailure("pack", name, "too large for a packed stream");
	}
	if (!writeFileBytes(out, packData(in))) {
		return reportFailure("pack", out, "cannot write");
	}
	return 0;
}

int cmdPack(int argc, char *argv[]) {
	return runOnInput("pack", argc, argv, 2, 2, runPack);
}
