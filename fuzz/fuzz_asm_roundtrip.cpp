// The kit's disassembler and assembler give back their input. Any bytes, as
// byte code, disassemble to a text that assembles to the same bytes (what no
// statement describes is printed as raw lines). The same bytes, when they
// are a script's text the assembler takes, give byte code whose disassembly
// assembles to that byte code again. And when they are an object file, the
// kit's walker of object files takes out its script, whose byte code must
// give itself back the same way. A mismatch aborts, so it is a finding.
#include "fuzz_support.h"

#include "mov_reader.h"
#include "script_asm.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

static void mismatch(const char *what, const std::string &text, const std::string &error) {
	fprintf(stderr, "%s\n--- text ---\n%s\n--- assembler ---\n%s\n", what, text.c_str(), error.c_str());
	abort();
}

// code disassembled and assembled again is code.
static void checkByteCode(const Bytes &code) {
	const std::string text = disassembleScript(code);
	Bytes again;
	std::string error;
	if (!assembleScript(text, &again, &error)) {
		mismatch("the disassembly does not assemble", text, error);
	}
	if (again != code) {
		mismatch("the disassembly assembles to other bytes", text, "");
	}
}

class ScriptOfMov : public MovVisitor {
public:
	void script(uint16_t size, const uint8_t *code) override {
		if (code) {
			checkByteCode(Bytes(code, code + size));
		}
	}
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	runGuarded([&] {
		const Bytes code(data, data + size);
		checkByteCode(code);
		Bytes assembled;
		std::string error;
		if (assembleScript(std::string(data, data + size), &assembled, &error)) {
			checkByteCode(assembled);
		}
		if (size >= 2 && data[0] == (kMovFormat & 0xFF) && data[1] == (kMovFormat >> 8)) {
			ScriptOfMov visitor;
			walkMov(code, visitor);
		}
	});
	return 0;
}
