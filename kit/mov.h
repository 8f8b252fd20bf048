// MOV object files: the format's words, and the writer (mov_reader.h walks
// the files for the tools).
//
// "M5", the sprite file name and the background name (uint16 length counting
// the NUL, the characters, the NUL), the speed, then sections each introduced
// by a uint16 type: 1 sound names (ended by a length of 0), 2 boxes (ended by
// group 0), 3 one scene object with its tagged fields (ended by tag 0), 5 the
// motion number offset, and 4 the script, which ends the file. Sections are
// written in the order they are added; raw() adds any bytes, for damaged files.
#pragma once

#include "bytes.h"

#include <string>
#include <vector>

const uint16_t kMovFormat = 0x354D; // "M5"

// Section types.
enum : uint16_t {
	kMovSectionSounds = 1,
	kMovSectionBoxes = 2,
	kMovSectionObject = 3,
	kMovSectionScript = 4,
	kMovSectionMotionNumOffset = 5,
};

// Object tags; each is followed by its operands (16-bit values).
enum : uint16_t {
	kMovTagEnd = 0,
	kMovTagClassName = 2000, // a length string
	kMovTagMode = 3000,      // the mode, and one more value for mode 2
	kMovTagPosition = 3500,  // x, y
	kMovTagDepth = 4000,
	kMovTagFlip = 4500,
	kMovTagFrame = 5000,    // 1-based
	kMovTagMotion = 5500,   // 1-based
	kMovTagVariable = 6000, // index, value
};

// The mode of tag 3000 that takes a second value.
const int16_t kMovModeRandom = 2;

struct MovTagInfo {
	uint16_t tag;
	const char *name; // as kvtool info prints it
	int operands;     // 16-bit values after the tag (the mode: at least)
};

// The tag's entry, or null for a tag no object file has.
const MovTagInfo *findMovTag(uint16_t tag);

struct MovTag {
	uint16_t tag;
	std::vector<int16_t> operands;
	std::string text; // tag 2000
};

namespace movtag {
MovTag className(const std::string &name);
MovTag mode(int16_t mode, int16_t rndMul = 0); // rndMul only for mode 2
MovTag position(int16_t x, int16_t y);
MovTag depth(int16_t z);
MovTag flip(int16_t flip);
MovTag frame(int16_t frame);   // 1-based
MovTag motion(int16_t motion); // 1-based
MovTag variable(int16_t index, int16_t value);
MovTag raw(uint16_t tag, const std::vector<int16_t> &operands); // any tag
} // namespace movtag

struct MovObject {
	std::string name;
	std::vector<MovTag> tags;
};

struct MovBox {
	uint16_t group; // 1-based
	uint8_t state;
	int16_t x1, y1, x2, y2;
};

class MovWriter {
public:
	MovWriter(const std::string &spriteFile, const std::string &background, uint16_t speed = 100,
			  uint16_t format = kMovFormat);

	MovWriter &sounds(const std::vector<std::string> &names);
	MovWriter &boxes(const std::vector<MovBox> &boxes);
	MovWriter &object(const MovObject &object);
	MovWriter &motionNumOffset(int16_t value);
	MovWriter &script(const Bytes &code);
	MovWriter &raw(const Bytes &bytes);

	const Bytes &bytes() const { return _w.data(); }

private:
	ByteWriter _w;
};
