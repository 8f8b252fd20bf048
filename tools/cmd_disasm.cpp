// kvtool disasm FILE: prints the script of an object file (or a file of bare
// byte code, such as a script dump or what kvtool asm wrote) in the text of
// the script assembler.

#include "commands.h"

#include "bytes.h"
#include "mov_reader.h"
#include "script_asm.h"

#include <cstdio>

namespace {

// The script section of an object file, when the file holds all of it.
struct ScriptFinder : MovVisitor {
	Bytes code;
	bool found = false;

	void script(uint16_t size, const uint8_t *bytes) override {
		if (bytes) {
			code.assign(bytes, bytes + size);
			found = true;
		}
	}
};

} // namespace

int cmdDisasm(int argc, char *argv[]) {
	if (argc != 1) {
		return commandUsage("disasm");
	}
	Bytes file;
	if (!readFileBytes(argv[0], &file)) {
		fprintf(stderr, "kvtool disasm: cannot read '%s'\n", argv[0]);
		return 1;
	}
	Bytes script = file;
	if (file.size() >= 2 && (file[0] | (file[1] << 8)) == kMovFormat) {
		ScriptFinder finder;
		walkMov(file, finder);
		if (!finder.found) {
			fprintf(stderr, "kvtool disasm: '%s' has no script section\n", argv[0]);
			return 1;
		}
		script = finder.code;
	}
	fputs(disassembleScript(script).c_str(), stdout);
	return 0;
}
