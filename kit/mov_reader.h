// MOV object file walker for the tools: reads a file in the layout of mov.h
// with bounded reads and hands each part to a visitor, in file order, up to
// the script section, which ends the file.
//
// A part cut short by the end of the file is handed over as far as it was
// read (the rest zeros or empty), and the walk ends there. A part with an
// unknown section type or object tag is not handed over; the walk ends at it.
#pragma once

#include "bytes.h"
#include "mov.h"

#include <string>

class MovVisitor {
public:
	virtual ~MovVisitor() {}
	// The format word, the sprite file and background names, the speed.
	virtual void header(uint16_t /*format*/, const std::string & /*spriteFile*/,
						const std::string & /*background*/, uint16_t /*speed*/) {}
	virtual void sound(const std::string & /*name*/) {}
	virtual void box(const MovBox & /*box*/) {}
	virtual void object(const MovObject & /*object*/) {}
	virtual void motionNumOffset(int16_t /*value*/) {}
	// The size the file gives, and its bytes or null when fewer follow.
	virtual void script(uint16_t /*size*/, const uint8_t * /*code*/) {}
};

// Empty when the walk reached the script section and its bytes; otherwise
// what ended it: "cut short", "unknown section type T at byte P" or
// "unknown object tag T at byte P".
std::string walkMov(const Bytes &file, MovVisitor &visitor);
