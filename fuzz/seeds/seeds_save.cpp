// Saved games in the layout of the engine's writer, from an empty game to one
// with objects, boxes, statuses and bag pictures.
#include "seeds.h"

namespace {

// Filled by position in seedSave, so the order of the fields matters.
struct Counts {
	int startVars, objects, groups, boxes, vars, statuses, bagObjects;
	std::string scene, music;
};

// A fixed field of 20 bytes: at most 19 characters are copied, so a zero ends it even when the
// name is cut.
void name(ByteWriter &w, const std::string &s) {
	Bytes field(20, 0);
	for (size_t i = 0; i < s.size() && i < 19; ++i) {
		field[i] = uint8_t(s[i]);
	}
	w.bytes(field);
}

Bytes saveFile(const Counts &c) {
	ByteWriter w;
	w.u16(uint16_t(c.startVars));
	for (int i = 0; i < c.startVars; ++i) {
		w.i16(int16_t(i * 3 - 20));
	}
	// The scene's length counts its closing zero, so "A.SCN" is stored as 6. The music name near
	// the end has no zero, and "track03" is stored as 7.
	w.u16(uint16_t(c.scene.size() + 1)).text(c.scene).u8(0);
	w.u16(uint16_t(c.objects));
	for (int i = 0; i < c.objects; ++i) {
		for (int k = 0; k < 23; ++k) {
			// Object 1 gets 10 to 31 in its first 22 words; the last word is -1 for every object.
			w.i16(int16_t(k == 22 ? -1 : i * 10 + k));
		}
		name(w, "OBJ" + std::to_string(i));
		name(w, "CLASS");
		for (int v = 0; v < 10; ++v) {
			w.i16(int16_t(v));
		}
	}
	w.u16(uint16_t(c.groups));
	for (int i = 0; i < c.groups; ++i) {
		w.u16(uint16_t(i % 3));
	}
	w.u16(uint16_t(c.boxes));
	for (int i = 0; i < c.boxes; ++i) {
		w.i16(10).i16(20).i16(200).i16(150).u8(uint8_t(i % 2)).i16(1).i16(2).i16(3);
	}
	w.u16(uint16_t(c.vars));
	for (int i = 0; i < c.vars; ++i) {
		w.i16(int16_t(1000 - i));
	}
	w.u16(uint16_t(c.statuses));
	for (int i = 0; i < c.statuses; ++i) {
		for (int k = 0; k < 6; ++k) {
			w.i16(int16_t(i + k));
		}
	}
	w.i16(40).i16(60).i16(c.bagObjects > 0 ? 0 : -1);
	// The bag block: raw sprites of 3 x 2 pixels, then the entries.
	const int spriteBytes = 4 + 3 * 2;
	w.u16(uint16_t(c.bagObjects * spriteBytes));
	for (int i = 0; i < c.bagObjects; ++i) {
		// The sizes are stored less one: 2 and 1 stand for 3 x 2 pixels, which take the 6 bytes
		// that follow.
		w.u16(2).u16(1).bytes(Bytes(6, uint8_t(i + 1)));
	}
	w.u16(uint16_t(c.bagObjects));
	for (int i = 0; i < c.bagObjects; ++i) {
		// Where the entry's sprite starts in the block above. At 10 bytes a sprite, the fifth
		// starts at 40 of 50.
		w.u16(uint16_t(i * spriteBytes));
		name(w, "BAG" + std::to_string(i));
	}
	w.i16(1);
	w.u32(0).u32(0);
	w.u16(uint16_t(c.music.size())).text(c.music);
	return w.take();
}

} // namespace

void seedSave(const SeedWriter &out) {
	out.add("empty-game", saveFile({0, 0, 0, 0, 0, 0, 0, "A.SCN", ""}));
	out.add("small-game", saveFile({4, 2, 2, 10, 4, 2, 2, "MARKET.SCN", "track03"}));
	out.add("bag-only", saveFile({0, 0, 0, 0, 0, 0, 5, "QUAY.SCN", "track04"}));
	out.add("boxes", saveFile({0, 1, 20, 20, 0, 0, 0, "LIGHT.SCN", ""}));
}
