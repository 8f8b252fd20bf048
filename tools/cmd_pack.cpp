// kvtool pack IN OUT: the whole of IN as one packed stream.

#include "commands.h"

#include "bytes.h"
#include "packed.h"

#include <cstdio>

int cmdPack(int argc, char *argv[]) {
	if (argc != 2) {
		return commandUsage("pack");
	}
	Bytes in;
	if (!readFileBytes(argv[0], &in)) {
		fprintf(stderr, "kvtool pack: cannot read '%s'\n", argv[0]);
		return 1;
	}
	if (in.size() > 0xFFFFFFFFu) {
		fprintf(stderr, "kvtool pack: '%s' is too large for a packed stream\n", argv[0]);
		return 1;
	}
	if (!writeFileBytes(argv[1], packData(in))) {
		fprintf(stderr, "kvtool pack: cannot write '%s'\n", argv[1]);
		return 1;
	}
	return 0;
}
