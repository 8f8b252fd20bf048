// The Cinepak decoder on frames written byte by byte here: the UYVY layout
// of V1 and V4 blocks, how block positions advance and wrap, the inter
// masks, codebook storage (full, selective, shared or kept per strip), and
// frames that would read or write outside their buffers if trusted.

#include "movies/cinepak_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

const int kW = 320, kH = 200, kPitch = kW * 2;

// Big-endian byte building, by hand.
struct Be {
	Bytes b;
	Be &u8(int v) {
		b.push_back(uint8_t(v));
		return *this;
	}
	Be &u16(int v) { return u8(v >> 8).u8(v); }
	Be &u32(uint32_t v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
	Be &bytes(const Bytes &x) {
		b.insert(b.end(), x.begin(), x.end());
		return *this;
	}
};

struct Chunk {
	int id;
	Bytes payload;
};

Bytes entry(int y0, int y1, int y2, int y3, int u, int v) {
	return {uint8_t(y0), uint8_t(y1), uint8_t(y2), uint8_t(y3), uint8_t(u), uint8_t(v)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
	Bytes out;
	for (const Bytes &p : parts) {
		out.insert(out.end(), p.begin(), p.end());
	}
	return out;
}

Bytes strip(int height, const std::vector<Chunk> &chunks) {
	Be body;
	for (const Chunk &c : chunks) {
		body.u16(c.id).u16(int(4 + c.payload.size())).bytes(c.payload);
	}
	Be s;
	s.u16(0x1000).u16(int(12 + body.b.size())).u16(0).u16(0).u16(height).u16(kW).bytes(body.b);
	return s.b;
}

Bytes frame(int flags, const Bytes &strip0, const Bytes &strip1, int w = kW, int h = kH, int strips = 2) {
	Be f;
	const size_t len = 10 + strip0.size() + strip1.size();
	f.u8(flags).u8(int(len >> 16)).u16(int(len & 0xFFFF)).u16(w).u16(h).u16(strips);
	return f.bytes(strip0).bytes(strip1).b;
}

struct Decoded {
	std::unique_ptr<Cinepak_Decoder> dec{new Cinepak_Decoder};
	Bytes overlay = Bytes(size_t(kPitch) * kH, 0xEE);

	bool decode(const Bytes &data) {
		dec->_yuvFrame = overlay.data();
		dec->_yuvPitch = kPitch;
		// An exact copy, so that the sanitizer sees any read past the frame.
		std::unique_ptr<uint8_t[]> copy(new uint8_t[data.size()]);
		std::copy(data.begin(), data.end(), copy.get());
		return dec->decode(copy.get(), int(data.size()));
	}
	Bytes row(int x, int y, int bytes = 8) const {
		const uint8_t *p = overlay.data() + y * kPitch + 2 * x;
		return Bytes(p, p + bytes);
	}
	int luma(int x, int y) const { return overlay[y * kPitch + 2 * x + 1]; }
};

TEST(CinepakDecoder, V1BlockFillsTwoByTwoSquaresWithOffsetChroma) {
	Decoded d;
	ASSERT_TRUE(d.decode(
		frame(0, strip(100, {{0x2200, entry(10, 20, 30, 40, 0, 0)}, {0x3200, {0}}}), strip(100, {}))));
	const Bytes top = {0x80, 0x0A, 0x80, 0x0A, 0x80, 0x14, 0x80, 0x14};
	const Bytes bottom = {0x80, 0x1E, 0x80, 0x1E, 0x80, 0x28, 0x80, 0x28};
	EXPECT_EQ(d.row(0, 0), top);
	EXPECT_EQ(d.row(0, 1), top);
	EXPECT_EQ(d.row(0, 2), bottom);
	EXPECT_EQ(d.row(0, 3), bottom);
	EXPECT_EQ(d.row(4, 0), Bytes(8, 0xEE)) << "only the one coded block is written";
	EXPECT_EQ(d.row(0, 4), Bytes(8, 0xEE));
}

TEST(CinepakDecoder, V4BlockGivesEachQuarterItsOwnEntryAndChroma) {
	Decoded d;
	const Bytes book = cat({entry(1, 2, 3, 4, 0x10, 0x20), entry(5, 6, 7, 8, 0x30, 0x40),
							entry(9, 10, 11, 12, 0x50, 0x60), entry(13, 14, 15, 16, 0x70, 0xF0)});
	// One mask, its first bit set: one V4 block with indices 0, 1, 2, 3.
	const Bytes intra = Be().u32(0x80000000).u8(0).u8(1).u8(2).u8(3).b;
	ASSERT_TRUE(d.decode(frame(0, strip(100, {{0x2000, book}, {0x3000, intra}}), strip(100, {}))));
	EXPECT_EQ(d.row(0, 0), Bytes({0x90, 1, 0xA0, 2, 0xB0, 5, 0xC0, 6}));
	EXPECT_EQ(d.row(0, 1), Bytes({0x90, 3, 0xA0, 4, 0xB0, 7, 0xC0, 8}));
	EXPECT_EQ(d.row(0, 2), Bytes({0xD0, 9, 0xE0, 10, 0xF0, 13, 0x70, 14}));
	EXPECT_EQ(d.row(0, 3), Bytes({0xD0, 11, 0xE0, 12, 0xF0, 15, 0x70, 16}));
	// The mask's other 31 bits are V1 blocks with no index left: nothing more.
	EXPECT_EQ(d.row(4, 0), Bytes(8, 0xEE));
}

TEST(CinepakDecoder, BlocksWrapAfterEightyAndStopAtTheStripBottom) {
	Decoded d;
	const Bytes book = cat({entry(50, 50, 50, 50, 0, 0), entry(60, 60, 60, 60, 0, 0)});
	Bytes indices(80, 0);
	indices.push_back(1);
	ASSERT_TRUE(d.decode(frame(0, strip(100, {{0x2200, book}, {0x3200, indices}}), strip(100, {}))));
	EXPECT_EQ(d.luma(316, 0), 50) << "block 79 ends the first block row";
	EXPECT_EQ(d.luma(0, 4), 60) << "block 80 starts the second";
	EXPECT_EQ(d.luma(4, 4), 0xEE);

	// 2001 blocks in a strip of 100 rows: 25 block rows, the last index unused;
	// the second strip starts at row 100 with its own blocks.
	Decoded e;
	Bytes full(2000, 0);
	full.push_back(1);
	ASSERT_TRUE(
		e.decode(frame(0, strip(100, {{0x2200, book}, {0x3200, full}}), strip(100, {{0x3200, {1}}}))));
	EXPECT_EQ(e.luma(319, 99), 50);
	EXPECT_EQ(e.luma(0, 100), 60) << "strip 1's first block, with strip 0's codebook";
	EXPECT_EQ(e.luma(4, 100), 0xEE) << "strip 0's spare index did not spill into strip 1";
}

TEST(CinepakDecoder, InterMasksSkipCodeAndCarryTheKindBitIntoTheNextMask) {
	Decoded d;
	const Bytes book = cat({entry(70, 70, 70, 70, 0, 0)});
	const Bytes v4book = cat({entry(1, 2, 3, 4, 0, 0), entry(5, 6, 7, 8, 0, 0)});
	// An all-zero mask skips 32 blocks; the next codes block 32 as V1.
	const Bytes skip32 = Be().u32(0).u32(0x80000000).u8(0).b;
	ASSERT_TRUE(d.decode(frame(0, strip(100, {{0x2200, book}, {0x3100, skip32}}), strip(100, {}))));
	for (int x = 0; x < 128; x += 4) {
		ASSERT_EQ(d.row(x, 0), Bytes(8, 0xEE)) << "skipped block at x " << x;
	}
	EXPECT_EQ(d.luma(128, 0), 70);
	EXPECT_EQ(d.luma(132, 0), 0xEE);

	// Block 31 is coded by the mask's last bit: its kind is the next mask's
	// first bit (V4), and that mask's second and third bits code block 32 as V1.
	Decoded e;
	const Bytes straddle = Be().u32(0x00000001).u32(0xC0000000).u8(0).u8(1).u8(1).u8(0).u8(0).b;
	ASSERT_TRUE(e.decode(
		frame(0, strip(100, {{0x2200, book}, {0x2000, v4book}, {0x3100, straddle}}), strip(100, {}))));
	EXPECT_EQ(e.row(31 * 4, 0), Bytes({0x80, 1, 0x80, 2, 0x80, 5, 0x80, 6}));
	EXPECT_EQ(e.luma(32 * 4, 0), 70);
	EXPECT_EQ(e.luma(30 * 4, 0), 0xEE);
}

TEST(CinepakDecoder, SecondStripSharesOrKeepsCodebooksByFlagsBitZero) {
	const Bytes a = entry(11, 11, 11, 11, 0, 0), b = entry(22, 22, 22, 22, 0, 0),
				c = entry(33, 33, 33, 33, 0, 0);
	struct Case {
		int secondFlags;
		int expected;
	} cases[] = {{0, 33}, {1, 22}};
	for (const Case &k : cases) {
		Decoded d;
		ASSERT_TRUE(d.decode(
			frame(1, strip(100, {{0x2200, a}, {0x3200, {0}}}), strip(100, {{0x2200, b}, {0x3200, {0}}}))));
		ASSERT_EQ(d.luma(0, 100), 22);
		ASSERT_TRUE(d.decode(
			frame(k.secondFlags, strip(100, {{0x2200, c}, {0x3200, {0}}}), strip(100, {{0x3200, {0}}}))));
		EXPECT_EQ(d.luma(0, 0), 33);
		EXPECT_EQ(d.luma(0, 100), k.expected) << "flags " << k.secondFlags;
	}
}

TEST(CinepakDecoder, SelectiveCodebookUpdatesOnlyTheMaskedEntries) {
	Decoded d;
	Bytes full;
	for (int i = 0; i < 64; ++i) {
		full = cat({full, entry(100, 100, 100, 100, 0, 0)});
	}
	// First mask: entries 0 and 31; second mask: entry 32 + 5.
	const Bytes sel = cat({Be().u32(0x80000001).b, entry(1, 1, 1, 1, 0, 0), entry(2, 2, 2, 2, 0, 0),
						   Be().u32(0x04000000).b, entry(3, 3, 3, 3, 0, 0)});
	ASSERT_TRUE(d.decode(frame(1, strip(100, {{0x2200, full}, {0x2300, sel}, {0x2000, full}, {0x2100, sel}}),
							   strip(100, {}))));
	for (const Cinepak_Decoder::CodebookEntry *book : {d.dec->_v1Codebooks[0], d.dec->_v4Codebooks[0]}) {
		for (int i = 0; i < 64; ++i) {
			const int expected = i == 0 ? 1 : i == 31 ? 2 : i == 37 ? 3 : 100;
			ASSERT_EQ(book[i].y[0], expected) << "entry " << i;
		}
	}
}

TEST(CinepakDecoder, OtherChunksAreSkippedAndFullCodebooksEndAtTheLastWholeEntry) {
	Decoded d;
	// A grey-scale codebook chunk (4 bytes an entry) is not read.
	ASSERT_TRUE(d.decode(
		frame(0, strip(100, {{0x2200, entry(40, 40, 40, 40, 0, 0)}, {0x2600, {9, 9, 9, 9}}, {0x3200, {0}}}),
			  strip(100, {}))));
	EXPECT_EQ(d.luma(0, 0), 40);
	EXPECT_EQ(d.dec->_v1Codebooks[0][0].y[0], 40);
}

TEST(CinepakDecoder, RefusedHeadersLeaveThePictureAlone) {
	const Bytes s0 = strip(100, {{0x2200, entry(40, 40, 40, 40, 0, 0)}, {0x3200, {0}}});
	const Bytes s1 = strip(100, {});
	struct Case {
		int w, h, strips;
	} cases[] = {{160, 200, 2}, {320, 240, 2}, {320, 200, 1}, {320, 200, 3}};
	for (const Case &c : cases) {
		Decoded d;
		EXPECT_FALSE(d.decode(frame(0, s0, s1, c.w, c.h, c.strips))) << c.w << "x" << c.h << " " << c.strips;
		EXPECT_EQ(d.overlay, Bytes(size_t(kPitch) * kH, 0xEE));
	}
	Decoded ok;
	EXPECT_TRUE(ok.decode(frame(0, s0, s1)));
}

// Damaged frames: the sanitizer sees any access outside the exact frame copy
// and the overlay; the codebooks are checked by hand since they sit side by
// side in the decoder.
TEST(CinepakDecoder, OversizedCodebooksAreCutAt256Entries) {
	Decoded d;
	Bytes big;
	for (int i = 0; i < 300; ++i) {
		big = cat({big, entry(7, 7, 7, 7, 0, 0)});
	}
	Be sel;
	for (int m = 0; m < 10; ++m) {
		sel.u32(0xFFFFFFFF);
		for (int i = 0; i < 32; ++i) {
			sel.bytes(entry(8, 8, 8, 8, 0, 0));
		}
	}
	ASSERT_TRUE(
		d.decode(frame(1, strip(100, {{0x2200, big}, {0x2100, sel.b}}),
					   strip(100, {{0x2200, entry(9, 9, 9, 9, 0, 0)}, {0x2000, entry(9, 9, 9, 9, 0, 0)}}))));
	EXPECT_EQ(d.dec->_v1Codebooks[0][255].y[0], 7);
	EXPECT_EQ(d.dec->_v4Codebooks[0][255].y[0], 8);
	EXPECT_EQ(d.dec->_v1Codebooks[1][0].y[0], 9);
	EXPECT_EQ(d.dec->_v4Codebooks[1][0].y[0], 9);
	EXPECT_EQ(d.dec->_v1Codebooks[1][1].y[0], 0) << "strip 1's codebook untouched by strip 0's excess";
	EXPECT_EQ(d.dec->_v4Codebooks[1][1].y[0], 0);
}

TEST(CinepakDecoder, StripsTallerThanThePictureStopAtItsBottom) {
	Decoded d;
	const Bytes blocks(4000, 0);
	ASSERT_TRUE(d.decode(frame(0, strip(150, {{0x2200, entry(5, 5, 5, 5, 0, 0)}, {0x3200, blocks}}),
							   strip(150, {{0x3200, blocks}}))));
	EXPECT_EQ(d.luma(319, 199), 5);
	Decoded e;
	ASSERT_TRUE(e.decode(frame(0, strip(0xFFFF, {{0x2200, entry(5, 5, 5, 5, 0, 0)}, {0x3200, blocks}}),
							   strip(0xFFFF, {{0x3200, blocks}}))));
	EXPECT_EQ(e.luma(319, 199), 5);
}

TEST(CinepakDecoder, InterMaskEndingWithACodedBitAndNoMoreBytesEndsTheChunk) {
	Decoded d;
	ASSERT_TRUE(
		d.decode(frame(0, strip(100, {{0x2200, entry(5, 5, 5, 5, 0, 0)}, {0x3100, Be().u32(0x00000001).b}}),
					   strip(100, {{0x3200, {0}}}))));
	EXPECT_EQ(d.luma(124, 0), 0xEE);
	EXPECT_EQ(d.luma(0, 100), 5) << "the next strip still decodes";
}

TEST(CinepakDecoder, EveryTruncationAndFlippedByteStaysInsideTheBuffers) {
	Bytes book;
	for (int i = 0; i < 256; ++i) {
		book = cat({book, entry(i, i, i, i, i, -i)});
	}
	Be intra;
	for (int m = 0; m < 63; ++m) {
		intra.u32(0xA5A5A5A5);
		for (int i = 0; i < 32; ++i) {
			intra.u8(i).u8(i + 1).u8(i + 2);
		}
	}
	const Bytes good =
		frame(0, strip(100, {{0x2000, book}, {0x2200, book}, {0x3000, intra.b}}),
			  strip(100, {{0x3100, Be().u32(0xFFFFFFFF).u32(0x12345678).u32(0).b}, {0x3200, {1, 2, 3}}}));
	Decoded d;
	for (size_t len = 0; len < good.size(); len += 7) {
		d.decode(Bytes(good.begin(), good.begin() + len));
	}
	for (size_t i = 0; i < good.size(); i += 3) {
		Bytes bad = good;
		bad[i] ^= 0xFF;
		d.decode(bad);
	}
	SUCCEED();
}

} // namespace
