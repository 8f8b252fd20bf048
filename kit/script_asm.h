// The script assembler and disassembler of the authoring kit.
//
// A script is written as text, one statement after another:
//
//     statement
//         cop_isKeyPressed 37
//         cop_testObjectVar 2 "door" in 1..5 10..12
//     do
//         oop_evalVar 5 += 1
//         oop_setObjectFlip self 2
//         stop
//     end
//
// Conditions stand between "statement" and "do", operators between "do" and
// "end", each on its own line by its handler name with its operands: numbers
// (decimal, or hexadecimal after "0x"); object references "name", self (the
// current object) or none; strings in double quotes (\" \\ and \xNN
// escapes); comparisons == != < > <= >= or ?N (a raw code) followed by a
// number, or "in" with ranges lo..hi; assignments = += -= *= /= or ?N
// followed by a number. "stop" is opcode 100. A line "raw" with hex bytes
// stands for byte code that no statement describes (the disassembler prints
// damaged byte code that way). "#" starts a comment.
//
// Every opcode's operand layout comes from one signature table, which drives
// both directions. The assembler writes each statement's next offset; the
// disassembler prints exactly the text the assembler turns back into the
// same bytes.
#pragma once

#include "bytes.h"

#include <string>

// Operand letters of a signature: w word, o object reference, s string,
// c comparison, a assignment, m mode word (followed by one more word when
// it is 2).
struct OpcodeSignature {
	bool condition;
	int16_t number;
	const char *name;
	const char *operands;
};

extern const OpcodeSignature kOpcodeSignatures[];
extern const int kOpcodeSignaturesCount;
static const int16_t kScriptStopOpcode = 100;

const OpcodeSignature *findOpcodeSignature(bool condition, int number);
const OpcodeSignature *findOpcodeSignature(const std::string &name);

// False, with "line N: what" in *error, when the text is not a script.
bool assembleScript(const std::string &text, Bytes *out, std::string *error);
std::string disassembleScript(const uint8_t *code, size_t size);
inline std::string disassembleScript(const Bytes &code) {
	return disassembleScript(code.data(), code.size());
}
