// kvtool disasm FILE: prints the script of an object file (or a file of bare
// byte code, such as a script dump or what kvtool asm wrote) in the text of
// the script assembler. A damaged object file prints the script when it
// holds it whole, then names what is wrong, with status 1.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"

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

static int runDisasm(const CommandInput &input) {
	const char *name = input.name;
	const Bytes &file = input.bytes;
	const FileKind kind = input.kind;
	if (kind == kFileUnknown) {
		fputs(disassembleScript(file).c_str(), stdout);
		return 0;
	}
	if (kind != kFileMov) {
		return refuseKind("disasm", name, kind, "an object file or script byte code");
	}
	ScriptFinder finder;
	const std::string problem = walkMov(file, finder);
	if (finder.found) {
		fputs(disassembleScript(finder.code).c_str(), stdout);
	}
	if (!problem.empty()) {
		return reportFailure("disasm", name, problem);
	}
	if (!finder.found) {
		return reportFailure("disasm", name, "has no script section");
	}
	return 0;
}

int cmdDisasm(int argc, char *argv[]) {
	return runOnInput("disasm", argc, argv, 1, 1, runDisasm);
}
