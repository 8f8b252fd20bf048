// The kit's disassembler and assembler give back their input. Any bytes, as
// byte code, disassemble to a text that assembles to the same bytes (what no
// statement describes is printed as raw lines). The same bytes, when they
// are a script's text the assembler takes, give byte code whose disassembly
// assembles to that byte code again. And when they are an object file, the
// kit's walker of object files takes out its script, whose byte code must
// give itself back the same way. Finally the bytes are read as the choices of
// a script written from the opcode table (how many statements, which
// opcodes, every operand's value and form), which assembles to byte code of
// well-formed statements only, rare among mutated bytes; that byte code must
// give itself back too. A mismatch aborts, so it is a finding.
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

// The next choice of the input, 0 once it is used up.
class Choices {
public:
	Choices(const uint8_t *data, size_t size) : _p(data), _end(data + size) {}
	int byte() { return _p < _end ? *_p++ : 0; }
	int below(int n) { return byte() % n; }
	int word() { return int16_t(byte() | (byte() << 8)); }

private:
	const uint8_t *_p, *_end;
};

static std::string quoted(Choices &c, int maxLen) {
	std::string s = "\"";
	for (int n = c.below(maxLen + 1); n > 0; --n) {
		char hex[8];
		snprintf(hex, sizeof(hex), "\\x%02x", c.byte() | 1); // no NUL: it would end the string
		s += hex;
	}
	return s + "\"";
}

static const char *const kComparisons[] = {"==", "!=", "<", ">", "<=", ">="};
static const char *const kAssignments[] = {"=", "+=", "-=", "*=", "/="};

static std::string operandText(char letter, bool last, Choices &c) {
	switch (letter) {
	case 'w': return std::to_string(c.word());
	case 'o': {
		const int form = c.below(3);
		return form == 0 ? "self" : (form == 1 ? "none" : quoted(c, 19));
	}
	case 's': return quoted(c, 40);
	case 'c': {
		const int form = c.below(8);
		if (form == 7 && last) {
			std::string ranges = "in";
			for (int n = 1 + c.below(3); n > 0; --n) {
				const int lo = c.word();
				ranges += " " + std::to_string(lo) + ".." + std::to_string(c.word());
			}
			return ranges;
		}
		const std::string op = form < 6 ? kComparisons[form] : "?" + std::to_string(c.word());
		return op + " " + std::to_string(c.word());
	}
	case 'a': {
		const int form = c.below(6);
		const std::string op = form < 5 ? kAssignments[form] : "?" + std::to_string(c.word());
		return op + " " + std::to_string(c.word());
	}
	case 'm': {
		const int mode = c.below(4);
		return mode == 2 ? "2 " + std::to_string(c.word()) : std::to_string(mode);
	}
	default: return "";
	}
}

// One opcode of the kind asked for, with its operands.
static std::string opcodeLine(bool condition, Choices &c) {
	const OpcodeSignature *sig = &kOpcodeSignatures[c.below(kOpcodeSignaturesCount)];
	for (int tries = 0; sig->condition != condition && tries < kOpcodeSignaturesCount; ++tries) {
		sig = &kOpcodeSignatures[(sig - kOpcodeSignatures + 1) % kOpcodeSignaturesCount];
	}
	std::string line = "\t" + std::string(sig->name);
	for (const char *p = sig->operands; *p; ++p) {
		line += " " + operandText(*p, p[1] == 0, c);
	}
	return line + "\n";
}

static std::string scriptFromChoices(Choices &c) {
	std::string text;
	for (int statements = 1 + c.below(4); statements > 0; --statements) {
		text += "statement\n";
		for (int n = c.below(4); n > 0; --n) {
			text += opcodeLine(true, c);
		}
		text += "do\n";
		for (int n = c.below(5); n > 0; --n) {
			text += c.below(8) == 0 ? "\tstop\n" : opcodeLine(false, c);
		}
		text += "end\n";
	}
	return text;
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
		Choices choices(data, size);
		const std::string text = scriptFromChoices(choices);
		if (!assembleScript(text, &assembled, &error)) {
			if (fuzzVerbose()) {
				fprintf(stderr, "a written script does not assemble: %s\n%s", error.c_str(), text.c_str());
			}
			return;
		}
		checkByteCode(assembled);
	});
	return 0;
}
