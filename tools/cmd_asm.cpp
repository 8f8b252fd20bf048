// kvtool asm IN.txt OUT.bin: assembles a script text into byte code.

#include "commands.h"

#include "bytes.h"
#include "script_asm.h"

#include <cstdio>
#include <string>

int cmdAsm(int argc, char *argv[]) {
	if (argc != 2) {
		return commandUsage("asm");
	}
	Bytes text;
	if (!readFileBytes(argv[0], &text)) {
		fprintf(stderr, "kvtool asm: cannot read '%s'\n", argv[0]);
		return 1;
	}
	Bytes code;
	std::string why;
	if (!assembleScript(std::string(text.begin(), text.end()), &code, &why)) {
		fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
		return 1;
	}
	if (!writeFileBytes(argv[1], code)) {
		fprintf(stderr, "kvtool asm: cannot write '%s'\n", argv[1]);
		return 1;
	}
	return 0;
}
