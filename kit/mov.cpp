/*
 * Builds MOV object files in memory. The movtag helpers pair a tag number with its operands or
 * text, a MovObject collects such tags, and MovWriter appends everything to one byte buffer in
 * call order. The constructor writes the header, so it comes before every section, and the section
 * methods return the writer so that calls can be chained. findMovTag serves the reading side,
 * which needs to know how many operands to expect.
 */
#include "mov.h"

const MovTagInfo *findMovTag(uint16_t tag) {
	static const MovTagInfo kTags[] = {
		{kMovTagClassName, "class", 0}, {kMovTagMode, "mode", 1},         {kMovTagPosition, "position", 2},
		{kMovTagDepth, "depth", 1},     {kMovTagFlip, "flip", 1},         {kMovTagFrame, "frame", 1},
		{kMovTagMotion, "motion", 1},   {kMovTagVariable, "variable", 2},
	};
	for (const MovTagInfo &t : kTags) {
		if (t.tag == tag) {
			return &t;
		}
	}
	return nullptr;
}

namespace movtag {

MovTag className(const std::string &name) {
	return MovTag{kMovTagClassName, {}, name};
}

// Mode 2 is stored with two operands, so mode(2, 5) becomes 3000, 2, 5. For other modes rndMul is
// dropped, because a reader would take the extra word for the next tag.
MovTag mode(int16_t mode, int16_t rndMul) {
	if (mode == kMovModeRandom) {
		return MovTag{kMovTagMode, {mode, rndMul}, ""};
	}
	return MovTag{kMovTagMode, {mode}, ""};
}

MovTag position(int16_t x, int16_t y) {
	return MovTag{kMovTagPosition, {x, y}, ""};
}

MovTag depth(int16_t z) {
	return MovTag{kMovTagDepth, {z}, ""};
}

MovTag flip(int16_t flip) {
	return MovTag{kMovTagFlip, {flip}, ""};
}

MovTag frame(int16_t frame) {
	return MovTag{kMovTagFrame, {frame}, ""};
}

MovTag motion(int16_t motion) {
	return MovTag{kMovTagMotion, {motion}, ""};
}

MovTag variable(int16_t index, int16_t value) {
	return MovTag{kMovTagVariable, {index, value}, ""};
}

MovTag raw(uint16_t tag, const std::vector<int16_t> &operands) {
	return MovTag{tag, operands, ""};
}

} // namespace movtag

MovWriter::MovWriter(const std::string &spriteFile, const std::string &background, uint16_t speed,
					 uint16_t format) {
	_w.u16(format).lengthString(spriteFile).lengthString(background).u16(speed);
}

MovWriter &MovWriter::sounds(const std::vector<std::string> &names) {
	_w.u16(kMovSectionSounds);
	for (const std::string &n : names) {
		_w.lengthString(n);
	}
	_w.u16(0);
	return *this;
}

// A box's group must not be 0: that word ends the list, and the rest of the box would be read as a
// new section.
MovWriter &MovWriter::boxes(const std::vector<MovBox> &boxes) {
	_w.u16(kMovSectionBoxes);
	for (const MovBox &b : boxes) {
		_w.u16(b.group).u8(b.state).i16(b.x1).i16(b.y1).i16(b.x2).i16(b.y2);
	}
	_w.u16(0);
	return *this;
}

MovWriter &MovWriter::object(const MovObject &object) {
	_w.u16(kMovSectionObject).lengthString(object.name);
	for (const MovTag &t : object.tags) {
		_w.u16(t.tag);
		if (t.tag == kMovTagClassName) {
			_w.lengthString(t.text);
		}
		for (int16_t v : t.operands) {
			_w.i16(v);
		}
	}
	_w.u16(kMovTagEnd);
	return *this;
}

MovWriter &MovWriter::motionNumOffset(int16_t value) {
	_w.u16(kMovSectionMotionNumOffset).i16(value);
	return *this;
}

MovWriter &MovWriter::script(const Bytes &code) {
	// The size field has 16 bits, so the code can be at most 65535 bytes long.
	_w.u16(kMovSectionScript).u16(uint16_t(code.size())).bytes(code);
	return *this;
}

MovWriter &MovWriter::raw(const Bytes &bytes) {
	_w.bytes(bytes);
	return *this;
}
