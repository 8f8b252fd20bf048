#include "frame_script.h"

#include "script_asm.h"
#include "world_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The objects of the world's two scenes, the current one, none, and a name
// no scene holds.
const char *const kObjects[] = {"self", "\"HERO\"", "\"LAMP\"",   "\"BIRD\"",
								"none", "self",     "\"NOBODY\"", "self"};
// Names the scripts may give: the bag's leaf first, then the lamp, the
// dialogue's nodes and files, and one that names nothing.
const char *const kStrings[] = {"LEAF",
								"LAMP",
								"h1",
								"h2",
								"..\\dlg\\talk.dlg",
								"..\\wgp\\left.spr",
								"..\\wgp\\right.spr",
								"..\\wgp\\kiss.spr",
								"x"};
// The keys the scripted input presses: Return, Space, the arrows, Shift, Ctrl.
const int kKeys[] = {13, 32, 37, 38, 39, 40, 16, 17};
const char *const kCompares[] = {"==", "!=", "<", ">", "<=", ">="};
const char *const kAssigns[] = {"=", "+=", "-=", "*=", "/="};

template <typename T, size_t N> constexpr size_t countOf(T (&)[N]) {
	return N;
}

struct Request {
	const char *name;
	const char *operands; // fixed operands, or null for ones chosen by the signature
};
const Request kRequests[kFrameRequestsCount] = {
	{"oop_startDialogue", nullptr},
	{"oop_evalVar", "241 = 1"},
	{"oop_evalVar", "0 = 10"},
	{"oop_addObjectToBag", nullptr},
	{"oop_removeObjectFromBag", nullptr},
	{"oop_playSoundLowerEqualPriority", nullptr},
	{"oop_playSoundLowerPriority", nullptr},
	{"oop_switchSceneClearBoxes", nullptr},
	{"oop_switchSceneCopyBoxes", nullptr},
};
// The dialogue operator's four names as the world has them.
const char *const kDialogueNames[] = {world::kTalkStartNode, world::kTalkDlg, world::kLeftSpr,
									  world::kRightSpr};

std::string quoted(const char *s) {
	std::string q = "\"";
	for (const char *p = s; *p; ++p) {
		if (*p == '\\' || *p == '"') {
			q += '\\';
		}
		q += *p;
	}
	return q + "\"";
}

// Mostly 1 or 2 (a sound, an exit, a motion or a frame of the world), else
// small numbers, else any word.
std::string word(ChoiceReader &in) {
	const uint8_t b = in.next();
	int v;
	if (b < 128) {
		v = 1 + b % 2;
	} else if (b < 192) {
		v = b % 8;
	} else if (b < 232) {
		v = b % 40 - 8;
	} else {
		v = int16_t(in.next() | (in.next() << 8));
	}
	return std::to_string(v);
}

std::string operand(ChoiceReader &in, char kind, const char *preferred) {
	switch (kind) {
	case 'w': return word(in);
	case 'o': return kObjects[in.next() % countOf(kObjects)];
	case 's': {
		const uint8_t b = in.next();
		return quoted(preferred && b < 224 ? preferred : kStrings[b % countOf(kStrings)]);
	}
	case 'c': {
		const uint8_t b = in.next();
		if (b % 8 < 6) {
			return std::string(kCompares[b % 8]) + " " + word(in);
		}
		const std::string lo = word(in);
		return "in " + lo + ".." + word(in);
	}
	case 'a': return std::string(kAssigns[in.next() % countOf(kAssigns)]) + " " + word(in);
	case 'm': {
		const int mode = in.next() % 3;
		return mode == 2 ? "2 " + word(in) : std::to_string(mode == 0 ? 1 : 0);
	}
	default:
		// A letter this generator does not know: the signatures changed.
		fprintf(stderr, "frame script: unknown operand kind '%c'\n", kind);
		abort();
	}
}

void line(std::string &out, const OpcodeSignature &sig, ChoiceReader &in, const char *const *preferred) {
	out += "\t";
	out += sig.name;
	for (int i = 0; sig.operands[i]; ++i) {
		out += " " + operand(in, sig.operands[i], preferred ? preferred[i] : nullptr);
	}
	out += "\n";
}

// The n-th signature of the conditions or of the operators.
const OpcodeSignature &nthSignature(bool condition, int n) {
	int count = 0;
	for (int i = 0; i < kOpcodeSignaturesCount; ++i) {
		count += kOpcodeSignatures[i].condition == condition;
	}
	n %= count;
	for (int i = 0; i < kOpcodeSignaturesCount; ++i) {
		if (kOpcodeSignatures[i].condition == condition && n-- == 0) {
			return kOpcodeSignatures[i];
		}
	}
	abort();
}

const OpcodeSignature &named(const char *name) {
	const OpcodeSignature *sig = findOpcodeSignature(std::string(name));
	if (!sig) {
		fprintf(stderr, "frame script: no opcode '%s'\n", name);
		abort();
	}
	return *sig;
}

void condition(std::string &out, ChoiceReader &in) {
	const uint8_t b = in.next();
	if (b < 64) {
		out += "\tcop_true\n";
	} else if (b < 128) {
		out += "\tcop_isKeyPressed " + std::to_string(kKeys[b % countOf(kKeys)]) + "\n";
	} else {
		line(out, nthSignature(true, in.next()), in, nullptr);
	}
}

void request(std::string &out, ChoiceReader &in, int r) {
	const Request &q = kRequests[r];
	if (q.operands) {
		out += std::string("\t") + q.name + " " + q.operands + "\n";
		return;
	}
	line(out, named(q.name), in, r == kRequestDialogue ? kDialogueNames : nullptr);
}

void op(std::string &out, ChoiceReader &in) {
	const uint8_t b = in.next();
	if (b < 176) {
		request(out, in, b % kFrameRequestsCount);
	} else {
		line(out, nthSignature(false, in.next()), in, nullptr);
	}
}

} // namespace

std::string frameScriptText(ChoiceReader &in) {
	std::string out;
	const int statements = in.next() % 8 + 1;
	for (int s = 0; s < statements; ++s) {
		const uint8_t counts = in.next();
		const int conditions = counts % 3, operators = counts / 3 % 4 + 1;
		out += "statement\n";
		for (int c = 0; c < conditions; ++c) {
			condition(out, in);
		}
		out += "do\n";
		for (int o = 0; o < operators; ++o) {
			op(out, in);
		}
		out += "end\n";
	}
	return out;
}

FrameScriptSeed &FrameScriptSeed::request(FrameRequest r) {
	_b.push_back(uint8_t(r));
	if (!kRequests[r].operands) {
		// A 0 takes one byte and the first choice for these operands.
		for (const char *k = named(kRequests[r].name).operands; *k; ++k) {
			_b.push_back(0);
		}
	}
	return *this;
}
