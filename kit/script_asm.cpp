/*
 * Translates script text to the game's byte code and back. In bytes a statement is the offset of
 * its end, a list of conditions closed by a 0 word, then operators up to that offset.
 * assembleScript tokenizes line by line, tracks which list it is in and lets OperandParser write
 * operands by the opcode's signature letters; disassembleScript walks the statements with
 * StatementDecoder, which reads the same letters, and prints what it cannot decode as raw hex
 * lines. Both directions share the symbol tables, so an encoding changed in one class must change
 * in the other.
 */
#include "script_asm.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A symbol's position is its code word, so "<=" is stored as 4; reordering the list changes the
// meaning of scripts.
const char *const kCompareSymbols[] = {"==", "!=", "<", ">", "<=", ">="};
const char *const kAssignSymbols[] = {"=", "+=", "-=", "*=", "/="};
const int kCompareCount = 6, kAssignCount = 5;
// Stands where a compare code would and announces a count and lo, hi pairs instead.
const int16_t kRangesCode = -1;
const int kRawBytesPerLine = 16;

// --- Assembler -------------------------------------------------------------

struct Token {
	std::string text;
	// Keeps the string "self" apart from the bare word self.
	bool quoted;
};

// Splits one line into tokens; false with *why on a bad string.
bool tokenize(const std::string &line, std::vector<Token> *out, std::string *why) {
	size_t i = 0;
	while (i < line.size()) {
		const char c = line[i];
		if (c == ' ' || c == '\t' || c == '\r') {
			++i;
		} else if (c == '#') {
			break;
		} else if (c == '"') {
			std::string s;
			// Left only by the closing quote or by an error; a string cannot run on to the next
			// line.
			for (++i;; ++i) {
				if (i >= line.size()) {
					*why = "unterminated string";
					return false;
				}
				if (line[i] == '"') {
					++i;
					break;
				}
				if (line[i] != '\\') {
					s += line[i];
					continue;
				}
				++i;
				if (i < line.size() && (line[i] == '"' || line[i] == '\\')) {
					s += line[i];
				} else if (i + 2 < line.size() && line[i] == 'x' && isxdigit((unsigned char)line[i + 1]) &&
						   isxdigit((unsigned char)line[i + 2])) {
					// "\x41" becomes the byte 0x41; i is left on the second digit and the loop's
					// own step moves past it.
					s += char(strtol(line.substr(i + 1, 2).c_str(), nullptr, 16));
					i += 2;
				} else {
					*why = "bad escape in string";
					return false;
				}
			}
			out->push_back({s, true});
		} else {
			const size_t start = i;
			while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
				   line[i] != '#') {
				++i;
			}
			out->push_back({line.substr(start, i - start), false});
		}
	}
	return true;
}

// Decimal, or hexadecimal after "0x": a leading 0 is no octal mark, so
// "010" is ten and "08" eight.
bool parseNumber(const std::string &s, int16_t *v) {
	if (s.empty()) {
		return false;
	}
	const size_t first = (s[0] == '-' || s[0] == '+') ? 1 : 0;
	const bool hex = s.compare(first, 2, "0x") == 0 || s.compare(first, 2, "0X") == 0;
	char *end = nullptr;
	const long n = strtol(s.c_str(), &end, hex ? 16 : 10);
	// The range covers signed and unsigned spellings of a word: -1 and 65535 both give 0xFFFF. A
	// lone sign or a bare "0x" leaves characters unread and is refused by the *end test.
	if (*end != 0 || n < -32768 || n > 65535) {
		return false;
	}
	*v = int16_t(uint16_t(n));
	return true;
}

// Reads the operands of one opcode line into the writer.
class OperandParser {
public:
	OperandParser(const std::vector<Token> &t, ByteWriter &w) : _t(t), _w(w) {}

	// Each letter of kinds consumes one operand, and tokens left over afterwards are an error.
	// Bytes written before a failure stay in the writer, so the caller must drop its result.
	bool parse(const char *kinds, std::string *why) {
		for (const char *k = kinds; *k; ++k) {
			if (!operand(*k, why)) {
				return false;
			}
		}
		if (_pos < _t.size()) {
			*why = "unexpected '" + _t[_pos].text + "'";
			return false;
		}
		return true;
	}

private:
	const std::vector<Token> &_t;
	ByteWriter &_w;
	size_t _pos = 1; // token 0 is the opcode name

	const Token *next() { return _pos < _t.size() ? &_t[_pos++] : nullptr; }

	bool word(std::string *why, int16_t *out = nullptr) {
		const Token *t = next();
		int16_t v;
		if (!t || t->quoted || !parseNumber(t->text, &v)) {
			*why = t ? "expected a number, not '" + t->text + "'" : "missing number";
			return false;
		}
		_w.i16(v);
		if (out) {
			*out = v;
		}
		return true;
	}

	void string(const std::string &s) {
		// The length counts the NUL: "abc" is stored as 4 and four bytes. An empty name has length
		// 1, which keeps it distinct from the 0 of self.
		_w.i16(int16_t(s.size() + 1));
		_w.text(s);
		_w.u8(0);
	}

	bool objectRef(std::string *why) {
		const Token *t = next();
		if (t && t->quoted) {
			string(t->text);
		} else if (t && t->text == "self") {
			_w.i16(0);
		} else if (t && t->text == "none") {
			_w.i16(-1);
		} else {
			*why = "expected an object: \"name\", self or none";
			return false;
		}
		return true;
	}

	// A symbol from the list, or ?N, as the code word.
	bool code(const char *const *symbols, int count, std::string *why) {
		const Token *t = next();
		if (!t || t->quoted) {
			*why = "missing operation";
			return false;
		}
		for (int i = 0; i < count; ++i) {
			if (t->text == symbols[i]) {
				_w.i16(int16_t(i));
				return true;
			}
		}
		int16_t v;
		// ?N carries a code that has no symbol, so unusual scripts survive a trip through text.
		if (t->text.size() > 1 && t->text[0] == '?' && parseNumber(t->text.substr(1), &v)) {
			_w.i16(v);
			return true;
		}
		*why = "unknown operation '" + t->text + "'";
		return false;
	}

	bool ranges(std::string *why) {
		// Takes all the remaining tokens, so it can only be the last operand. "in 1..5 10..12" is
		// written as -1, 2, 1, 5, 10, 12.
		_w.i16(kRangesCode);
		_w.i16(int16_t(_t.size() - _pos));
		while (_pos < _t.size()) {
			const std::string &r = _t[_pos++].text;
			const size_t dots = r.find("..", 1);
			int16_t lo, hi;
			if (dots == std::string::npos || !parseNumber(r.substr(0, dots), &lo) ||
				!parseNumber(r.substr(dots + 2), &hi)) {
				*why = "expected a range lo..hi, not '" + r + "'";
				return false;
			}
			_w.i16(lo).i16(hi);
		}
		return true;
	}

	bool operand(char kind, std::string *why) {
		switch (kind) {
		case 'w': return word(why);
		case 'o': return objectRef(why);
		case 's': {
			const Token *t = next();
			if (!t || !t->quoted) {
				*why = "expected a string";
				return false;
			}
			string(t->text);
			return true;
		}
		case 'c':
			if (_pos < _t.size() && !_t[_pos].quoted && _t[_pos].text == "in") {
				++_pos;
				return ranges(why);
			}
			return code(kCompareSymbols, kCompareCount, why) && word(why);
		case 'a': return code(kAssignSymbols, kAssignCount, why) && word(why);
		case 'm': {
			int16_t mode = 0;
			// Only mode 2 is followed by a second word; any other mode with one fails as an
			// unexpected token.
			return word(why, &mode) && (mode != 2 || word(why));
		}
		default: *why = "bad signature"; return false;
		}
	}
};

bool rawBytes(const std::vector<Token> &t, ByteWriter &w, std::string *why) {
	for (size_t i = 1; i < t.size(); ++i) {
		char *end = nullptr;
		const long v = strtol(t[i].text.c_str(), &end, 16);
		// The size test makes "0f" necessary for 15, and the sign test catches "-1", which is also
		// two characters long.
		if (t[i].quoted || t[i].text.size() != 2 || *end != 0 || v < 0 || v > 255) {
			*why = "expected a hex byte, not '" + t[i].text + "'";
			return false;
		}
		w.u8(uint8_t(v));
	}
	return true;
}

// The assembler's state: "statement" leads from outside to the conditions, "do" to the operators
// and "end" back outside.
enum Section { kOutside, kConditions, kOperators };

} // namespace

// why doubles as the failure flag: each break out of the loop leaves it filled. *out is written
// only on success, *error only on failure.
bool assembleScript(const std::string &text, Bytes *out, std::string *error) {
	ByteWriter w;
	Section section = kOutside;
	size_t header = 0;
	int lineNum = 0, statementLine = 0;
	size_t pos = 0;
	std::string why;
	// The <= lets a last line without a line end be read; pos then becomes size + 1 and stops the
	// loop. Empty text gives an empty script.
	while (pos <= text.size()) {
		size_t eol = text.find('\n', pos);
		if (eol == std::string::npos) {
			eol = text.size();
		}
		const std::string line = text.substr(pos, eol - pos);
		pos = eol + 1;
		++lineNum;
		std::vector<Token> t;
		if (!tokenize(line, &t, &why)) {
			break;
		}
		if (t.empty()) {
			continue;
		}
		const std::string &word = t[0].quoted ? std::string() : t[0].text;
		const OpcodeSignature *sig = findOpcodeSignature(word);
		if (section == kOutside && word == "statement" && t.size() == 1) {
			// The end offset is not known yet, so a placeholder is written and its position kept
			// for "end" to patch.
			header = w.size();
			w.u16(0);
			section = kConditions;
			statementLine = lineNum;
		} else if (section == kOutside && word == "raw") {
			if (!rawBytes(t, w, &why)) {
				break;
			}
		} else if (section == kConditions && word == "do" && t.size() == 1) {
			// The 0 word closes the condition list, even an empty one.
			w.u16(0);
			section = kOperators;
		} else if (section == kOperators && word == "end" && t.size() == 1) {
			// The offset is read back as a signed 16-bit word, so a statement may not end beyond
			// 0x7FFF.
			if (w.size() > 0x7FFF) {
				why = "script longer than 32767 bytes";
				break;
			}
			// The offset counts from the start of the script, not of the statement: statements of
			// 10 and 8 bytes hold 10 and 18.
			w.patchU16(header, uint16_t(w.size()));
			section = kOutside;
		} else if (section == kOperators && word == "stop" && t.size() == 1) {
			w.i16(kScriptStopOpcode);
		} else if (sig && section != kOutside && sig->condition == (section == kConditions)) {
			w.i16(sig->number);
			if (!OperandParser(t, w).parse(sig->operands, &why)) {
				break;
			}
		} else if (sig) {
			why = std::string(sig->condition ? "condition" : "operator") + " '" + word + "' out of place";
			break;
		} else {
			why = section == kOutside ? "expected 'statement' or 'raw', not '" + word + "'"
									  : "unknown opcode '" + word + "'";
			break;
		}
	}
	// The text ran out inside a statement; the error names the line that opened it, not the last
	// line.
	if (why.empty() && section != kOutside) {
		lineNum = statementLine;
		why = "statement has no 'end'";
	}
	if (!why.empty()) {
		*error = "line " + std::to_string(lineNum) + ": " + why;
		return false;
	}
	*out = w.take();
	return true;
}

// --- Disassembler --------------------------------------------------------------

namespace {

// Walks one statement; every operand must lie inside it and be printable in
// a form the assembler gives back byte for byte.
class StatementDecoder {
public:
	StatementDecoder(const uint8_t *code, size_t end, size_t pos) : _code(code), _end(end), _pos(pos) {}

	// Little-endian; on failure the position does not move.
	bool word(int16_t *v) {
		if (_pos + 2 > _end) {
			return false;
		}
		*v = int16_t(_code[_pos] | (_code[_pos + 1] << 8));
		_pos += 2;
		return true;
	}

	bool operands(const char *kinds, std::string *out) {
		for (const char *k = kinds; *k; ++k) {
			if (!operand(*k, out)) {
				return false;
			}
		}
		return true;
	}

	size_t pos() const { return _pos; }

private:
	const uint8_t *_code;
	size_t _end, _pos;

	bool number(std::string *out) {
		int16_t v;
		if (!word(&v)) {
			return false;
		}
		*out += " " + std::to_string(v);
		return true;
	}

	// len bytes whose last one is the NUL, printed as a quoted string.
	bool string(int16_t len, std::string *out) {
		// The length is tested first because it may be negative here, which would spoil the bounds
		// test after it. A NUL before the last byte is allowed and prints as \x00.
		if (len < 1 || _pos + len > _end || _code[_pos + len - 1] != 0) {
			return false;
		}
		*out += " \"";
		for (int i = 0; i < len - 1; ++i) {
			const uint8_t c = _code[_pos + i];
			if (c == '"' || c == '\\') {
				*out += '\\';
				*out += char(c);
			} else if (c >= 0x20 && c < 0x7F) {
				*out += char(c);
			} else {
				char hex[8];
				snprintf(hex, sizeof(hex), "\\x%02x", c);
				*out += hex;
			}
		}
		*out += "\"";
		_pos += len;
		return true;
	}

	bool code(const char *const *symbols, int count, std::string *out) {
		int16_t op;
		if (!word(&op)) {
			return false;
		}
		*out += op >= 0 && op < count ? std::string(" ") + symbols[op] : " ?" + std::to_string(op);
		return number(out);
	}

	bool comparison(std::string *out) {
		const size_t start = _pos;
		int16_t op, n;
		if (!word(&op)) {
			return false;
		}
		if (op != kRangesCode) {
			// Steps back so that code() reads the same word again as an ordinary compare code.
			_pos = start;
			return code(kCompareSymbols, kCompareCount, out);
		}
		// A count of 0 is valid: it prints as a bare "in", which the assembler turns back into -1,
		// 0.
		if (!word(&n) || n < 0) {
			return false;
		}
		*out += " in";
		for (int i = 0; i < n; ++i) {
			int16_t lo, hi;
			if (!word(&lo) || !word(&hi)) {
				return false;
			}
			*out += " " + std::to_string(lo) + ".." + std::to_string(hi);
		}
		return true;
	}

	bool operand(char kind, std::string *out) {
		int16_t v;
		switch (kind) {
		case 'w': return number(out);
		case 'o':
			if (!word(&v)) {
				return false;
			}
			// Any other value is a name's length; the remaining negative ones fail in string().
			if (v == 0 || v == -1) {
				*out += v == 0 ? " self" : " none";
				return true;
			}
			return string(v, out);
		case 's': return word(&v) && string(v, out);
		case 'c': return comparison(out);
		case 'a': return code(kAssignSymbols, kAssignCount, out);
		case 'm':
			if (!word(&v)) {
				return false;
			}
			*out += " " + std::to_string(v);
			return v != 2 || number(out);
		default: return false;
		}
	}
};

// One instruction of a condition list or of an action list as a line of
// text: its name and operands.
static bool appendInstruction(StatementDecoder &d, bool condition, int16_t op, std::string *text) {
	const OpcodeSignature *sig = findOpcodeSignature(condition, op);
	if (!sig) {
		return false;
	}
	*text += std::string("\t") + sig->name;
	if (!d.operands(sig->operands, text)) {
		return false;
	}
	*text += "\n";
	return true;
}

// The statement at start as text, or false when it cannot be printed as
// one (then the rest of the script is printed raw).
bool decodeStatement(const uint8_t *code, size_t size, size_t start, std::string *out, size_t *endOut) {
	StatementDecoder header(code, size, start);
	int16_t next;
	// The end must lie after the start, which also guarantees that the loop in disassembleScript
	// moves forward.
	if (!header.word(&next) || next <= int(start) || size_t(next) > size) {
		return false;
	}
	// Bounded by this statement's end, so no operand can reach into the next statement.
	StatementDecoder d(code, size_t(next), header.pos());
	// Collected locally, so a failure halfway leaves *out untouched and the same bytes can be
	// printed raw.
	std::string text = "statement\n";
	for (;;) {
		int16_t op;
		if (!d.word(&op)) {
			return false;
		}
		if (op == 0) {
			break;
		}
		if (!appendInstruction(d, true, op, &text)) {
			return false;
		}
	}
	text += "do\n";
	// Reads cannot pass next, so success means the operators end exactly there; a single odd byte
	// fails in word().
	while (d.pos() < size_t(next)) {
		int16_t op;
		if (!d.word(&op)) {
			return false;
		}
		// Stop does not end the list: operators after it are still decoded up to the end offset.
		if (op == kScriptStopOpcode) {
			text += "\tstop\n";
			continue;
		}
		if (!appendInstruction(d, false, op, &text)) {
			return false;
		}
	}
	*out += text + "end\n";
	*endOut = size_t(next);
	return true;
}

} // namespace

std::string disassembleScript(const uint8_t *code, size_t size) {
	std::string out;
	size_t pos = 0;
	while (pos < size) {
		if (!out.empty()) {
			out += "\n";
		}
		size_t end = 0;
		if (decodeStatement(code, size, pos, &out, &end)) {
			pos = end;
			continue;
		}
		// Without a usable end offset the next statement cannot be found, so everything left goes
		// out raw: 20 bytes make a line of 16 and one of 4.
		for (; pos < size; pos += kRawBytesPerLine) {
			out += "raw";
			for (size_t i = pos; i < size && i < pos + kRawBytesPerLine; ++i) {
				char hex[4];
				snprintf(hex, sizeof(hex), " %02x", code[i]);
				out += hex;
			}
			out += "\n";
		}
	}
	return out;
}
