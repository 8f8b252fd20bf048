// kvtool asm IN.txt OUT.bin: assembles a script text into byte code.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"

#include "bytes.h"
#include "script_asm.h"

#include <cstdio>
#include <string>

// Text that may be a script: not another kind, nor a text of another kind.
static bool mayBeScriptText(FileKind kind) {
	return kind == kFileEmpty || kind == kFileScriptText || kind == kFileText || kind == kFileUnknown;
}

static int runAsm(const CommandInput &input) {
	const char *name = input.name, *out = input.line.operands[1];
	const Bytes &text = input.bytes;
	const FileKind kind = input.kind;
	if (!mayBeScriptText(kind)) {
		return refuseKind("asm", name, kind, "script assembler text");
	}
	Bytes code;
	std::string why;
	if (!assembleScript(std::string(text.begin(), text.end()), &code, &why)) {
		return reportFailure("asm", name, why);
	}
	if (!writeFileBytes(out, code)) {
		return reportFailure("asm", out, "cannot write");
	}
	return 0;
}

int cmdAsm(int argc, char *argv[]) {
	return runOnInput("asm", argc, argv, 2, 2, runAsm);
}
