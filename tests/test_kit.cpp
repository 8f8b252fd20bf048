// The authoring kit's writers against bytes written out by hand from the
// file formats, and its token writer against the engine's decoder.

#include "bytes.h"
#include "mov.h"
#include "packed.h"
#include "picture.h"
#include "spr.h"
#include "wgp.h"

#include "resources/unpack.h"

#include <gtest/gtest.h>

namespace {

// The fields add up to 22 bytes, which align(4) pads with two zeros to 24. The length written
// before "xy" is 3 because it counts the closing zero. The patch at offset 0 replaces the first
// byte and the low byte of the 16-bit value after it, so 01 02 becomes 66 77 and the 03 stays.
TEST(KitBytes, WritesLittleAndBigEndianValuesAndPatches) {
	ByteWriter w;
	w.u8(1).u16(0x0302).u32(0x07060504).i16(-2).u16be(0x0A0B).u32be(0x0C0D0E0F).text("ab").lengthString("xy");
	w.align(4);
	w.patchU16(0, 0x7766);
	EXPECT_EQ(w.data(), (Bytes{0x66, 0x77, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFE, 0xFF, 0x0A, 0x0B, 0x0C,
							   0x0D, 0x0E, 0x0F, 'a',  'b',  3,    0,    'x',  'y',  0,    0,    0}));
	ByteReader r(w.data());
	EXPECT_EQ(r.u16(), 0x7766);
	r.seek(w.size() - 1);
	EXPECT_EQ(r.u32(), 0u); // past the end: zero, and no longer ok
	EXPECT_FALSE(r.ok());
}

// In the .SPR bytes the frame's data comes before its 16-bit fields, and the offset -1 is stored
// as FF FF.
TEST(KitFormats, SprAndMovFilesAreLaidOutAsDescribed) {
	SprFrame f;
	f.data = {0xAA, 0xBB};
	f.nextFrameNum = 1;
	f.width = 2;
	f.height = 3;
	f.xOffset = -1;
	f.yOffset = 4;
	EXPECT_EQ(makeSpr({{f}}),
			  (Bytes{'S', '5', 1, 0, 2, 0, 0xAA, 0xBB, 1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 4, 0, 0, 0}));

	MovWriter m("a", "b", 0x0102);
	m.sounds({"s"}).boxes({{3, 2, 1, -1, 5, 6}}).object({"o", {movtag::mode(2, 9), movtag::className("c")}});
	// Sections appear in the order of the calls, so the offset (5) comes before the script (4).
	// The sound, box and object lists each end with a zero word; the script instead gives its
	// size, here 1, before its bytes.
	m.motionNumOffset(-3).script({0xEE});
	EXPECT_EQ(m.bytes(),
			  (Bytes{'M', '5', 2,    0,    'a', 0, 2,    0,    'b',  0, 2, 1,                // header
					 1,   0,   2,    0,    's', 0, 0,    0,                                  // sounds
					 2,   0,   3,    0,    2,   1, 0,    0xFF, 0xFF, 5, 0, 6, 0,    0,    0, // boxes
					 3,   0,   2,    0,    'o', 0, 0xB8, 0x0B, 2,    0, 9, 0, 0xD0, 0x07, 2,
					 0,   'c', 0,    0,    0,       // object
					 5,   0,   0xFD, 0xFF,          // offset
					 4,   0,   1,    0,    0xEE})); // script
}

// A raw sprite stores width and height less one, so 2 by 2 gives 1 and 1. Bitmap rows are padded
// to a multiple of four bytes: three pixels and one zero.
TEST(KitFormats, RawSpritesAndBitmapRowsGoBottomRowFirst) {
	EXPECT_EQ(makeRawSprite(2, 2, {1, 2, 3, 4}), (Bytes{1, 0, 1, 0, 3, 4, 1, 2}));
	Picture p;
	p.width = 3;
	p.height = 2;
	p.pixels = {1, 2, 3, 4, 5, 6};
	EXPECT_EQ(makeBitmapRows(p), (Bytes{4, 5, 6, 0, 1, 2, 3, 0}));
	const Bytes bm = makeWgpBitmap(p);
	EXPECT_EQ(bm.size(), 14u + 40u + 1024u + 8u);
	// 14 bytes of file header, 40 of info header and 1024 of palette come before the rows: 1078.
	EXPECT_EQ(bm[10] | (bm[11] << 8), 1078); // the rows' offset
}

// Every token the writer knows, across several blocks, decodes to what was
// written.
TEST(KitPackedWriter, WritesEveryTokenAcrossBlocks) {
	PackedStreamWriter w;
	std::string expect;
	// Each round decodes to 2 + 5 + 7 + 4 = 18 bytes, 16200 in all. Round 0 gives "ab", "ababa",
	// "abaabaa" and "aaaa".
	for (int round = 0; round < 900; ++round) {
		const char c = char('a' + round % 26);
		w.literal(uint8_t(c));
		w.literal(uint8_t(c + 1));
		expect += c;
		expect += char(c + 1);
		w.noop();
		w.shortMatch(2, 5); // c c+1 c c+1 c
		expect += expect.substr(expect.size() - 2) + expect.substr(expect.size() - 2) + c;
		w.longMatch(3, 7);
		// The distance 3 is shorter than the length 7, so the match reads bytes it has just
		// produced. Appending one byte at a time models that; a single substr would find only
		// three.
		for (int i = 0; i < 7; ++i) {
			expect += expect[expect.size() - 3];
		}
		w.longMatchWithLengthByte(1, 4);
		expect += std::string(4, expect.back());
		// Forces a block to end early, after the tokens of this round.
		if (round == 100) {
			w.endBlock();
		}
	}
	const Bytes s = w.finish();
	EXPECT_GT(s.size(), 3u * 4096u);
	// Sized to exactly the expected length, which the decoder gets as its output limit.
	std::vector<uint8_t> out(expect.size());
	const UnpackResult r = unpackStream(s.data(), s.size(), out.data(), out.size(), 0, kChecksumCount);
	EXPECT_EQ(r.status, kUnpackOk);
	EXPECT_EQ(r.badChecksums, 0);
	EXPECT_EQ(r.unpackedSize, expect.size());
	EXPECT_EQ(std::string(out.begin(), out.end()), expect);
}

} // namespace
