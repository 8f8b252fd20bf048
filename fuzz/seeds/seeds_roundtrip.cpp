// The round-trip targets: plain data for the packer, byte code and script
// text for the assembler and disassembler.
#include "mov.h"
#include "script_asm.h"
#include "seeds.h"

#include <cstdio>

// Bytes rising by step and wrapping at 256: ramp(300, 1) runs from 0 to 255 and then from 0 to 43,
// so its tail repeats at a distance of 256.
static Bytes ramp(size_t n, int step) {
	Bytes b(n);
	for (size_t i = 0; i < n; ++i) {
		b[i] = uint8_t((i * step) & 0xFF);
	}
	return b;
}

// A linear congruential generator, so the same seed gives the same bytes on every run. The
// unsigned arithmetic wraps by definition, and the byte is taken from bit 16 up because the low
// bits repeat after short periods.
static Bytes noise(size_t n, uint32_t seed) {
	Bytes b(n);
	for (size_t i = 0; i < n; ++i) {
		seed = seed * 1103515245u + 12345u;
		b[i] = uint8_t(seed >> 16);
	}
	return b;
}

void seedPackRoundtrip(const SeedWriter &out) {
	out.add("one-byte", Bytes(1, 7));
	out.add("ramp", ramp(300, 1));
	out.add("run", Bytes(5000, 0xAA));
	out.add("noise", noise(2000, 3));
	// Repeats at every distance class: short (within 256) and long matches.
	Bytes repeats = noise(200, 9);
	for (int i = 0; i < 20; ++i) {
		// The copy is 10 to 181 bytes long, within the first 200 bytes of noise. It is taken into
		// part first, since a vector must not insert a range of itself.
		Bytes part(repeats.begin(), repeats.begin() + 10 + i * 9);
		repeats.insert(repeats.end(), part.begin(), part.end());
		// The growing filler pushes the copies away from the start: the first three lie at 200,
		// 210 and 279.
		Bytes filler = noise(size_t(50 * i), uint32_t(i));
		repeats.insert(repeats.end(), filler.begin(), filler.end());
	}
	out.add("repeats", repeats);
	// 8193 bytes, one more than two lots of 4096.
	out.add("block-edge", ramp(4096 * 2 + 1, 5));
	const std::string text = "the keeper lights the lamp; the keeper lights the beam; the beam sweeps";
	out.add("text", text);
}

// One operand of each letter, as the assembler reads it.
static std::string operandText(char letter, int variant) {
	// Variants run from 0 to 2. For 'w' they give -3, 4 and 11; 's' and 'm' have two forms, so
	// variant 2 repeats variant 1. An unknown letter adds no operand.
	switch (letter) {
	case 'w': return std::to_string(variant * 7 - 3);
	case 'o': return variant == 0 ? "self" : (variant == 1 ? "none" : "\"door\"");
	case 's': return variant == 0 ? "\"lamp\"" : "\"a \\\"b\\\" \\x41\"";
	case 'c': return variant == 0 ? "== 4" : (variant == 1 ? "in 1..5 10..12" : "?9 3");
	case 'a': return variant == 0 ? "= 2" : (variant == 1 ? "+= 1" : "?7 5");
	case 'm': return variant == 0 ? "1" : "2 30";
	default: return "";
	}
}

// The operands string holds one letter per operand: "wo" in variant 0 becomes "-3 self". A
// condition goes before "do" with a plain stop as its action; an action goes after "do", under a
// condition that is just cop_true.
static std::string statementFor(const OpcodeSignature &sig, int variant) {
	std::string line = "\t" + std::string(sig.name);
	for (const char *p = sig.operands; *p; ++p) {
		line += " " + operandText(*p, variant);
	}
	if (sig.condition) {
		return "statement\n" + line + "\ndo\n\tstop\nend\n";
	}
	return "statement\n\tcop_true\ndo\n" + line + "\nend\n";
}

void seedAsmRoundtrip(const SeedWriter &out) {
	// Every opcode in a statement of its own, as text and as byte code.
	for (int variant = 0; variant < 3; ++variant) {
		std::string text;
		for (int i = 0; i < kOpcodeSignaturesCount; ++i) {
			text += statementFor(kOpcodeSignatures[i], variant);
		}
		Bytes code;
		std::string error;
		// The text is written after it has assembled, so one opcode that fails leaves out all
		// three files of this variant.
		if (!assembleScript(text, &code, &error)) {
			fprintf(stderr, "kv-fuzz-seeds: the opcode table's script does not assemble: %s\n",
					error.c_str());
			continue;
		}
		out.add("every-opcode-" + std::to_string(variant) + ".asm", text);
		out.add("every-opcode-" + std::to_string(variant) + ".bin", code);
		// The same byte code as the script of an object file.
		MovObject door{"door",
					   {movtag::className("DOORS"), movtag::mode(kMovModeRandom, 3), movtag::position(10, 20),
						movtag::variable(2, 7)}};
		MovWriter mov("DOOR.SPR", "QUAY.WGP");
		mov.sounds({"CREAK.WAV"}).boxes({{1, 1, 0, 0, 30, 40}}).object(door).motionNumOffset(2).script(code);
		out.add("every-opcode-" + std::to_string(variant) + ".mov", mov.bytes());
	}
	const std::string small = "statement\n\tcop_isKeyPressed 13\ndo\n\toop_evalVar 5 += 1\n\tstop\nend\n"
							  "statement\n\tcop_true\ndo\n\tstop\nend\nraw 01 02 03\n";
	Bytes code;
	std::string error;
	if (assembleScript(small, &code, &error)) {
		out.add("small.asm", small);
		out.add("small.bin", code);
		// Cut at half its length, wherever in a statement that falls.
		out.add("small-cut.bin", Bytes(code.begin(), code.begin() + code.size() / 2));
	}
}
