// kvtool disasm FILE: prints the script of an object file (or a file of bare
// byte code, such as a script dump or what kvtool asm wrote) in the text of
// the script assembler.

#include "commands.h"

#include "bytes.h"
#include "script_asm.h"

#include <cstdio>

namespace {

const uint16_t kMovFormat = 0x354D; // "M5"

enum { kSectionSounds = 1, kSectionBoxes = 2, kSectionObject = 3, kSectionScript = 4, kSectionOffset = 5 };
const uint16_t kTagClassName = 2000, kTagMode = 3000;

// Operand words of each object tag but the class name and the mode.
int tagOperands(uint16_t tag) {
	static const struct {
		uint16_t tag;
		int words;
	} kTags[] = {{3500, 2}, {4000, 1}, {4500, 1}, {5000, 1}, {5500, 1}, {6000, 2}};
	for (const auto &t : kTags) {
		if (t.tag == tag) {
			return t.words;
		}
	}
	return -1;
}

bool skipObject(ByteReader &r) {
	r.lengthString();
	for (;;) {
		const uint16_t tag = r.u16();
		if (!r.ok()) {
			return false;
		}
		if (tag == 0) {
			return true;
		}
		if (tag == kTagClassName) {
			r.lengthString();
		} else if (tag == kTagMode) {
			if (r.u16() == 2) {
				r.u16();
			}
		} else if (tagOperands(tag) >= 0) {
			r.skip(tagOperands(tag) * 2);
		} else {
			return false;
		}
	}
}

// The script section of an object file; false when the file has none.
bool findMovScript(const Bytes &file, Bytes *script) {
	ByteReader r(file);
	r.u16();
	r.lengthString();
	r.lengthString();
	r.u16();
	while (r.ok()) {
		switch (r.u16()) {
		case kSectionSounds:
			while (r.ok() && r.u16() != 0) {
				r.seek(r.pos() - 2);
				r.lengthString();
			}
			break;
		case kSectionBoxes:
			while (r.ok() && r.u16() != 0) {
				r.skip(9);
			}
			break;
		case kSectionObject:
			if (!skipObject(r)) {
				return false;
			}
			break;
		case kSectionOffset: r.u16(); break;
		case kSectionScript: {
			const uint16_t size = r.u16();
			const uint8_t *p = r.take(size);
			if (!p) {
				return false;
			}
			script->assign(p, p + size);
			return true;
		}
		default: return false;
		}
	}
	return false;
}

} // namespace

int cmdDisasm(int argc, char *argv[]) {
	if (argc != 1) {
		fputs("Usage: kvtool disasm FILE.MOV\n", stderr);
		return 2;
	}
	Bytes file;
	if (!readFileBytes(argv[0], &file)) {
		fprintf(stderr, "kvtool disasm: cannot read '%s'\n", argv[0]);
		return 1;
	}
	Bytes script = file;
	if (file.size() >= 2 && (file[0] | (file[1] << 8)) == kMovFormat && !findMovScript(file, &script)) {
		fprintf(stderr, "kvtool disasm: '%s' has no script section\n", argv[0]);
		return 1;
	}
	fputs(disassembleScript(script).c_str(), stdout);
	return 0;
}
