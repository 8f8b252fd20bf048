// MOV object file writer.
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

struct MovTag {
	uint16_t tag;
	std::vector<int16_t> operands;
	std::string text; // tag 2000
};

namespace movtag {
MovTag className(const std::string &name);                      // 2000
MovTag mode(int16_t mode, int16_t rndMul = 0);                  // 3000; rndMul only for mode 2
MovTag position(int16_t x, int16_t y);                          // 3500
MovTag depth(int16_t z);                                        // 4000
MovTag flip(int16_t flip);                                      // 4500
MovTag frame(int16_t frame);                                    // 5000, 1-based
MovTag motion(int16_t motion);                                  // 5500, 1-based
MovTag variable(int16_t index, int16_t value);                  // 6000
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
			  uint16_t format = 0x354D);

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
