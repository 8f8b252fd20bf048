/*
 * Walks a MOV file from front to back and reports its parts to a MovVisitor. walkMov reads the
 * header, then passes each section type to readSection, whose helpers share one ByteReader and so
 * leave it at the start of the next section. Two things stop the loop: a failed read, or a helper
 * returning false, with a problem text for unknown words and without one after the script.
 */
#include "mov_reader.h"

namespace {

const char *const kCutShort = "cut short";

std::string unknown(const char *what, uint16_t value, size_t at) {
	return std::string("unknown ") + what + " " + std::to_string(value) + " at byte " + std::to_string(at);
}

void readSounds(ByteReader &r, MovVisitor &v) {
	for (uint16_t len; r.ok() && (len = r.u16()) != 0;) {
		// The length was read only to test for the end of the list; lengthString reads it again,
		// hence the step back.
		r.seek(r.pos() - 2);
		v.sound(r.lengthString());
	}
}

void readBoxes(ByteReader &r, MovVisitor &v) {
	for (uint16_t group; r.ok() && (group = r.u16()) != 0;) {
		MovBox b;
		b.group = group;
		b.state = r.u8();
		b.x1 = r.i16();
		b.y1 = r.i16();
		b.x2 = r.i16();
		b.y2 = r.i16();
		v.box(b);
	}
}

// A tag's operands: the class name's text, or 16-bit values.
void readTagOperands(ByteReader &r, const MovTagInfo &info, MovTag *t) {
	if (t->tag == kMovTagClassName) {
		t->text = r.lengthString();
	}
	int count = info.operands;
	for (int i = 0; i < count; ++i) {
		t->operands.push_back(r.i16());
		// The mode's table entry promises one operand; a first value of 2 extends the loop to a
		// second.
		if (t->tag == kMovTagMode && i == 0 && t->operands[0] == kMovModeRandom) {
			count = 2;
		}
	}
}

bool readObject(ByteReader &r, MovVisitor &v, std::string *problem) {
	MovObject o;
	o.name = r.lengthString();
	for (;;) {
		const uint16_t tag = r.u16();
		if (!r.ok() || tag == kMovTagEnd) {
			break;
		}
		const MovTagInfo *info = findMovTag(tag);
		if (!info) {
			*problem = unknown("object tag", tag, r.pos() - 2);
			return false;
		}
		MovTag t{tag, {}, ""};
		readTagOperands(r, *info, &t);
		o.tags.push_back(t);
	}
	v.object(o);
	return true;
}

// One section; true when the walk goes on after it.
bool readSection(ByteReader &r, uint16_t type, MovVisitor &v, std::string *problem) {
	switch (type) {
	case kMovSectionSounds: readSounds(r, v); return true;
	case kMovSectionBoxes: readBoxes(r, v); return true;
	case kMovSectionObject: return readObject(r, v, problem);
	case kMovSectionMotionNumOffset: v.motionNumOffset(r.i16()); return true;
	case kMovSectionScript: {
		const uint16_t size = r.u16();
		// Returning false with no problem text is how a complete walk ends.
		v.script(size, r.take(size));
		return false;
	}
	default: *problem = unknown("section type", type, r.pos() - 2); return false;
	}
}

} // namespace

std::string walkMov(const Bytes &file, MovVisitor &visitor) {
	ByteReader r(file);
	const uint16_t format = r.u16();
	const std::string spriteFile = r.lengthString(), background = r.lengthString();
	visitor.header(format, spriteFile, background, r.u16());
	std::string problem;
	while (r.ok()) {
		const uint16_t type = r.u16();
		if (!r.ok() || !readSection(r, type, visitor, &problem)) {
			break;
		}
	}
	// A failed read takes precedence over any problem text.
	return r.ok() ? problem : kCutShort;
}
