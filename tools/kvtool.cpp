// kvtool: the command-line companion of kv. Each command reads or writes the
// game's formats with the engine's own code or the authoring kit; its code
// lives in tools/cmd_<name>.cpp.

#include "commands.h"

#include <cstdio>
#include <cstring>

// Commands, in the order the usage text lists them.
const Command kCommands[] = {
	{"info", "FILE", cmdInfo},
	{"png", "FILE OUT.png [PALETTE.WGP]", cmdPng},
	{"pack", "IN OUT", cmdPack},
	{"unpack", "IN OUT", cmdUnpack},
	{"scene", "FILE.SCN", cmdScene},
	{"render", "DATA_DIR [--frames N] [--keys LIST] [--half] OUT.png", cmdRender},
	{"frames", "MOVIE.AVI OUT_DIR", cmdFrames},
	{"disasm", "FILE.MOV", cmdDisasm},
	{"asm", "IN.txt OUT.bin", cmdAsm},
	{"font", "OUT.png", cmdFont},
	{"save", "FILE", cmdSave},
	{"check", "DATA_DIR [--musicpath DIR]", cmdCheck},
	{nullptr, nullptr, nullptr},
};

int commandUsage(const char *name) {
	for (const Command *c = kCommands; c->name; ++c) {
		if (strcmp(c->name, name) == 0) {
			fprintf(stderr, "Usage: kvtool %s %s\n", c->name, c->usage);
		}
	}
	return 2;
}

static int usage() {
	fputs("Usage: kvtool COMMAND [ARGS]...\n", stderr);
	for (const Command *c = kCommands; c->name; ++c) {
		fprintf(stderr, "  kvtool %s %s\n", c->name, c->usage);
	}
	return 2;
}

int main(int argc, char *argv[]) {
	if (argc < 2) {
		return usage();
	}
	for (const Command *c = kCommands; c->name; ++c) {
		if (strcmp(argv[1], c->name) == 0) {
			return c->run(argc - 2, argv + 2);
		}
	}
	fprintf(stderr, "kvtool: unknown command '%s'\n", argv[1]);
	return usage();
}
