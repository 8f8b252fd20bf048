// The packed-stream decoder on hand-written streams (every token, the block
// rules, damaged streams) and the kit's encoder by round trip and ratio.

#include "game_rig.h"
#include "packed.h"
#include "picture.h"

#include "game/game.h"
#include "resources/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace {

// A checksum written here from the format: rotate right by one, then xor.
uint16_t checksum(const Bytes &b, size_t from, size_t words) {
	uint16_t c = 0;
	for (size_t i = 0; i < words; ++i) {
		const uint16_t w = uint16_t(b[from + 2 * i] | (b[from + 2 * i + 1] << 8));
		c = uint16_t(((c >> 1) | ((c & 1) << 15)) ^ w);
	}
	return c;
}

// A stream of hand-written blocks, each given as its bytes after the
// checksum. Every block but the last is padded to 4096 bytes, the last to
// whole 16-byte units; the checksums are right unless badChecksum.
Bytes handStream(uint32_t unpacked, const std::vector<Bytes> &blocks, bool badChecksum = false) {
	Bytes body;
	for (size_t i = 0; i < blocks.size(); ++i) {
		Bytes block(2, 0);
		block.insert(block.end(), blocks[i].begin(), blocks[i].end());
		const size_t size = i + 1 < blocks.size() ? 4096 : (block.size() + 15) / 16 * 16;
		block.resize(size, 0);
		const uint16_t c = uint16_t(checksum(block, 2, size / 2 - 1) ^ (badChecksum ? 0x0101 : 0));
		block[0] = uint8_t(c);
		block[1] = uint8_t(c >> 8);
		body.insert(body.end(), block.begin(), block.end());
	}
	ByteWriter w;
	w.u32(unpacked).u32(uint32_t(body.size() / 16)).bytes(body);
	return w.take();
}

struct Unpacked {
	UnpackResult r;
	std::string out;
};

Unpacked unpack(const Bytes &stream, size_t dstLen = 4096) {
	std::vector<uint8_t> dst(dstLen);
	Unpacked u;
	u.r = unpackStream(stream.data(), stream.size(), dst.data(), dst.size(), 0, kChecksumCount);
	u.out.assign((const char *)dst.data(), u.r.written);
	return u;
}

// Control words are given least significant bit first: "1" a literal,
// "01" a long token, "00" a short match followed by its two length bits.
struct TokenCase {
	const char *what;
	Bytes block;
	uint32_t unpacked;
	std::string expected;
};

TEST(PackedStream, DecodesEachToken) {
	const TokenCase cases[] = {
		// bits 1 1 1 | 0 1 = 0x17
		{"literals then the end of the stream", {0x17, 0x00, 'a', 'b', 'c', 0x00, 0x00, 0x00}, 3, "abc"},
		// 1 1 | 0 0 1 0 | 0 1: short match, length 2 + 2 = 4, offset -2
		{"short match overlapping its output", {0x93, 0x00, 'a', 'b', 0xFE, 0x00, 0x00, 0x00}, 6, "ababab"},
		// 1 | 0 0 1 1 | 0 1: offset -1, length 5 repeats the last byte
		{"short match of offset -1 and length 5", {0x59, 0x00, 'x', 0xFF, 0x00, 0x00, 0x00}, 6, "xxxxxx"},
		// 1 1 1 | 0 1 | 0 1: M = 0xFFFD, length field 7 -> 9, offset 0x1FFD - 8192 = -3
		{"long match with its length in the operand",
		 {0x57, 0x00, 'a', 'b', 'c', 0xFD, 0xFF, 0x00, 0x00, 0x00},
		 12,
		 "abcabcabcabc"},
		// 1 | 0 1 | 0 1: M = 0xF8FF (offset -1, field 0), length byte 99 -> 100
		{"long match with a length byte",
		 {0x15, 0x00, 'z', 0xFF, 0xF8, 99, 0x00, 0x00, 0x00},
		 101,
		 std::string(101, 'z')},
		// 1 | 0 1 | 1 | 0 1: the byte 1 after a zero length field does nothing
		{"no-op token", {0x2D, 0x00, 'q', 0x00, 0x00, 0x01, 'r', 0x00, 0x00, 0x00}, 2, "qr"},
		// offset high bits: M = 0x0000 | field 1 (length 3) -> offset -8192 needs 8192 bytes;
		// here offset = 31 * 256 + 0xFE - 8192 = -2 through the high bits
		{"long match offset from both operand bytes",
		 {0x2B, 0x00, 'k', 'l', 0xFE, 0xF9, 0x00, 0x00, 0x00},
		 5,
		 "klklk"},
	};
	for (const TokenCase &c : cases) {
		const Unpacked u = unpack(handStream(c.unpacked, {c.block}));
		EXPECT_EQ(u.r.status, kUnpackOk) << c.what;
		EXPECT_EQ(u.out, c.expected) << c.what;
		EXPECT_EQ(u.r.unpackedSize, c.unpacked) << c.what;
		EXPECT_EQ(u.r.badChecksums, 0) << c.what;
	}
}

// When the 16th flag bit is that of a literal, the next control word comes
// before the literal's byte.
TEST(PackedStream, RefillsTheControlWordRightAfterItsSixteenthBit) {
	ByteWriter b;
	b.u16(0xFFFF);
	for (int i = 0; i < 15; ++i) {
		b.u8(uint8_t('a' + i));
	}
	b.u16(0x0002); // the next control word: 0 1, the end of the stream
	b.u8('p');     // the 16th literal
	b.u8(0).u8(0).u8(0);
	const Unpacked u = unpack(handStream(16, {b.data()}));
	EXPECT_EQ(u.r.status, kUnpackOk);
	EXPECT_EQ(u.out, "abcdefghijklmnop");
}

// 256 units are one block of 2047 checksummed words, and the stream ends
// after it; 257 units have a second block of 1 unit (7 words), and nothing
// after the stream counts.
TEST(PackedStream, FollowsTheBlockRulesOfTheUnitCount) {
	Bytes full = {0x0D, 0x00, 'A', 0x00, 0x00, 0x00}; // 1 | 0 1: end of stream
	full.resize(4094, 0);
	full[4092] = 0x34; // padding, but inside the checksum
	full[4093] = 0x12;
	Bytes one = handStream(1, {full});
	ASSERT_EQ(one.size(), 8u + 4096u);
	EXPECT_EQ(one[4], 0x00);
	EXPECT_EQ(one[5], 0x01); // 256 units
	Unpacked u = unpack(one);
	EXPECT_EQ(u.r.status, kUnpackOk);
	EXPECT_EQ(u.out, "A");
	EXPECT_EQ(u.r.badChecksums, 0);

	Bytes first = {0x0D, 0x00, 'A', 0x00, 0x00, 0x02}; // 1 | 0 1 with byte 2: end of the block
	Bytes second = {0x0D, 0x00, 'B', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x77};
	Bytes two = handStream(2, {first, second});
	ASSERT_EQ(two.size(), 8u + 4096u + 16u);
	EXPECT_EQ(two[4] | (two[5] << 8), 257);
	two.push_back(0x99); // garbage after the stream
	two.push_back(0x99);
	u = unpack(two);
	EXPECT_EQ(u.r.status, kUnpackOk);
	EXPECT_EQ(u.out, "AB");
	EXPECT_EQ(u.r.badChecksums, 0);
}

TEST(PackedStream, ZeroUnitsLeaveTheOutputUntouched) {
	ByteWriter w;
	w.u32(1234).u32(0);
	std::vector<uint8_t> dst(16, 0xAA);
	const UnpackResult r =
		unpackStream(w.data().data(), w.size(), dst.data(), dst.size(), 0, kChecksumReport);
	EXPECT_EQ(r.status, kUnpackOk);
	EXPECT_EQ(r.unpackedSize, 1234u);
	EXPECT_EQ(r.written, 0u);
	EXPECT_EQ(dst, std::vector<uint8_t>(16, 0xAA));
}

TEST(PackedStream, DecodesAWrongChecksumAndReportsIt) {
	const Bytes s = handStream(3, {{0x17, 0x00, 'a', 'b', 'c', 0x00, 0x00, 0x00}}, true);
	const Unpacked u = unpack(s);
	EXPECT_EQ(u.out, "abc");
	EXPECT_EQ(u.r.badChecksums, 1);

	GameRig rig;
	rig.dir.addStartupScene();
	Game &g = rig.start();
	uint8_t dst[3];
	const uint16_t stored = uint16_t(s[8] | (s[9] << 8));
	char expected[96];
	snprintf(expected, sizeof(expected), "ERROR: Invalid checksum, expected 0x%X got 0x%X\n!\n", stored,
			 stored ^ 0x0101);
	testing::internal::CaptureStderr();
	EXPECT_EQ(g.decompressData(s.data(), dst), 3u);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
	EXPECT_EQ(std::string((const char *)dst, 3), "abc");
}

// Damaged streams stop inside their bounds (the sanitizers watch the
// exactly-sized buffers) and say why.
TEST(PackedStream, RefusesWhatWouldLeaveItsBuffers) {
	// A short match before any output.
	EXPECT_EQ(unpack(handStream(2, {{0x90, 0x00, 0xFE, 0x00, 0x00, 0x00}})).r.status, kUnpackBadMatch);
	// More output than the destination holds: 101 bytes into 100.
	const Bytes run = handStream(101, {{0x15, 0x00, 'z', 0xFF, 0xF8, 99, 0x00, 0x00, 0x00}});
	EXPECT_EQ(unpack(run, 100).r.status, kUnpackOverflow);
	EXPECT_EQ(unpack(run, 101).r.status, kUnpackOk);
	// Every cut of a longer stream: cut short while the cut lies before the
	// end of its closing token; from there on only padding is missing.
	const Bytes sprite = makeRawSprite(makePicture(40, 30, kPictureScene));
	const Bytes s = packData(sprite);
	const size_t closed = packDataStoredShort(sprite).size();
	ASSERT_LT(closed, s.size());
	for (size_t cut = 0; cut < s.size(); ++cut) {
		const Unpacked u = unpack(Bytes(s.begin(), s.begin() + cut), 8192);
		if (cut < closed) {
			EXPECT_EQ(u.r.status, kUnpackTruncated) << cut;
		} else {
			EXPECT_EQ(u.r.status, kUnpackOk) << cut;
			EXPECT_EQ(u.out, std::string(sprite.begin(), sprite.end())) << cut;
			EXPECT_EQ(u.r.badChecksums, 0) << cut;
		}
	}
	// A block whose tokens run past the stream: a literal flag with no byte.
	Bytes noEnd = handStream(14, {{0xFF, 0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'}});
	EXPECT_EQ(unpack(noEnd).r.status, kUnpackTruncated);
}

// A stream stored in fewer bytes than its units announce unpacks while its
// tokens stay inside the stored bytes. The bytes it lacks count as zeros in
// the checksum: one that lost only its padding checks out, one that lost
// anything else is reported, and one whose tokens need what is missing is
// refused.
TEST(PackedStream, UnpacksAStreamStoredShortWhileItsTokensAreStored) {
	const Bytes abc = {0x17, 0x00, 'a', 'b', 'c', 0x00, 0x00, 0x00}; // 1 1 1 | 0 1: the end
	Bytes abcThenBytes = abc;
	abcThenBytes.push_back('x'); // inside the checksummed unit, after the end
	abcThenBytes.push_back('y');
	const Bytes endsBlock = {0x0D, 0x00, 'A', 0x00, 0x00, 0x02}; // 1 | 0 1 with 2: the end of the block
	const Bytes endsStream = {0x0D, 0x00, 'A', 0x00, 0x00, 0x00};
	const Bytes b = {0x0D, 0x00, 'B', 0x00, 0x00, 0x00};
	const size_t secondBlock = 8 + 4096;
	const struct {
		const char *what;
		Bytes stream;
		size_t kept;
		UnpackStatus status;
		std::string out;
		int badChecksums;
	} cases[] = {
		{"only the padding missing", handStream(3, {abc}), 8 + 2 + 8, kUnpackOk, "abc", 0},
		{"bytes after the end missing", handStream(3, {abcThenBytes}), 8 + 2 + 8, kUnpackOk, "abc", 1},
		{"the last byte of the end missing", handStream(3, {abc}), 8 + 2 + 7, kUnpackTruncated, "abc", 0},
		{"no control word", handStream(3, {abc}), 8 + 2, kUnpackTruncated, "", 0},
		{"the second block's padding missing", handStream(2, {endsBlock, b}), secondBlock + 8, kUnpackOk,
		 "AB", 0},
		{"the second block without its control word", handStream(2, {endsBlock, b}), secondBlock + 2,
		 kUnpackTruncated, "A", 0},
		{"the second block missing", handStream(2, {endsBlock, b}), secondBlock, kUnpackTruncated, "A", 0},
		{"a block never reached missing", handStream(1, {endsStream, b}), 8 + 100, kUnpackOk, "A", 0},
	};
	for (const auto &c : cases) {
		ASSERT_LT(c.kept, c.stream.size()) << c.what;
		const Unpacked u = unpack(Bytes(c.stream.begin(), c.stream.begin() + c.kept));
		EXPECT_EQ(u.r.status, c.status) << c.what;
		EXPECT_EQ(u.out, c.out) << c.what;
		EXPECT_EQ(u.r.badChecksums, c.badChecksums) << c.what;
	}

	// The checksum report is the one of any damaged block: stored against
	// the checksum of the words with the missing bytes as zeros.
	const Bytes s = handStream(3, {abcThenBytes});
	Bytes zeroed = s;
	zeroed[8 + 10] = zeroed[8 + 11] = 0;
	char expected[96];
	snprintf(expected, sizeof(expected), "ERROR: Invalid checksum, expected 0x%X got 0x%X\n!\n",
			 s[8] | (s[9] << 8), checksum(zeroed, 10, 7));
	uint8_t dst[3];
	testing::internal::CaptureStderr();
	const UnpackResult r = unpackStream(s.data(), 8 + 2 + 8, dst, sizeof(dst), 0, kChecksumReport);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
	EXPECT_EQ(r.status, kUnpackOk);
	EXPECT_EQ(std::string((const char *)dst, 3), "abc");
}

// A block's tokens lie inside its 4096 bytes: one that ends on the block's
// last byte is whole; one that needs bytes after it is cut short, even when
// the next block's bytes would complete it (here its checksum bytes would
// give a literal and the end of the stream).
TEST(PackedStream, KeepsTheTokensOfABlockInsideIt) {
	// 227 control words of 16 literals (each next control word comes before
	// the 16th literal's byte): 4088 bytes; then the last control word's tokens.
	const auto literalsThen = [](uint16_t lastCtrl, const Bytes &tail) {
		Bytes b = {0xFF, 0xFF};
		for (int i = 0; i < 227; ++i) {
			for (int j = 0; j < 15; ++j) {
				b.push_back(uint8_t('a' + j));
			}
			const uint16_t next = i < 226 ? 0xFFFF : lastCtrl;
			b.push_back(uint8_t(next));
			b.push_back(uint8_t(next >> 8));
			b.push_back('p');
		}
		b.insert(b.end(), tail.begin(), tail.end());
		return b;
	};
	// 3 literals and the end of the block; 7 literals and the end of the
	// stream, of which only 6 literals lie in the block.
	const Bytes fits = literalsThen(0x0017, {'x', 'y', 'z', 0x00, 0x00, 0x02});
	const Bytes overruns = literalsThen(0x017F, {'x', 'y', 'z', 'u', 'v', 'w'});
	ASSERT_EQ(fits.size(), 4094u);
	ASSERT_EQ(overruns.size(), 4094u);
	const Unpacked whole =
		unpack(handStream(227 * 16 + 4, {fits, {0x0D, 0x00, 'B', 0x00, 0x00, 0x00}}), 8192);
	EXPECT_EQ(whole.r.status, kUnpackOk);
	ASSERT_EQ(whole.out.size(), 227u * 16 + 4);
	EXPECT_EQ(whole.out.substr(0, 16), "abcdefghijklmnop");
	EXPECT_EQ(whole.out.substr(227 * 16), "xyzB");
	Bytes past = handStream(227 * 16 + 7, {overruns, {0x00, 0x00}});
	past[8 + 4096] = 'A'; // the second block's checksum: 'A', then 0 0 0 with its control word
	past[8 + 4096 + 1] = 0x00;
	const Unpacked u = unpack(past, 8192);
	EXPECT_EQ(u.r.status, kUnpackTruncated);
	EXPECT_EQ(u.out.substr(227 * 16), "xyzuvw");
}

// A stream stored short counts the units it holds: a started unit counts
// whole, and never more than the header announces.
// A destination a little short of what the stream gives: the token that
// does not fit is refused whole, every byte before it is right, and nothing
// is written past the destination, however far from its end the stream's
// last tokens lie (the last 272 bytes are unpacked with each token's room
// checked).
TEST(PackedStream, StopsAtTheTokenThatDoesNotFit) {
	const Bytes data = makeRawSprite(makePicture(160, 120, kPictureScene, 3));
	const Bytes s = packData(data);
	for (const size_t shortBy : {1, 2, 3, 7, 16, 100, 255, 256, 257, 271, 272, 273, 1000}) {
		const size_t dstLen = data.size() - shortBy;
		std::vector<uint8_t> out(dstLen + 300, 0xEE);
		const UnpackResult r = unpackStream(s.data(), s.size(), out.data(), dstLen, 0, kChecksumCount);
		EXPECT_EQ(r.status, kUnpackOverflow) << shortBy;
		EXPECT_LE(r.written, dstLen) << shortBy;
		EXPECT_GT(r.written + 256, dstLen) << shortBy;
		EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(r.written), data.begin())) << shortBy;
		EXPECT_EQ(std::count(out.begin() + long(dstLen), out.end(), 0xEE), 300) << shortBy;
	}
}

// The checksum computed of a block is the one of the format, for blocks of
// any number of words (sixteen apart the words are rotated alike, which the
// decoder uses) and stored short at any byte, odd ones too: it is read from
// the report of a stored checksum that differs from it.
TEST(PackedStream, ComputesTheChecksumOfAnyBlockAsTheFormatSays) {
	uint32_t seed = 99;
	const auto rnd = [&seed]() {
		seed = seed * 1103515245u + 12345u;
		return uint8_t(seed >> 16);
	};
	for (const uint32_t units : {1u, 2u, 3u, 5u, 17u, 100u, 255u, 256u}) {
		const size_t blockBytes = size_t(units) * 16;
		Bytes stream;
		ByteWriter w;
		w.u32(0).u32(units);
		stream = w.take();
		for (size_t i = 0; i < blockBytes; ++i) {
			stream.push_back(rnd());
		}
		for (const size_t lost : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(17), blockBytes - 4}) {
			if (lost > blockBytes - 4) {
				continue;
			}
			const size_t stored = blockBytes - 2 - lost; // bytes after the checksum
			Bytes zeroed(stream.begin(), stream.end());
			std::fill(zeroed.end() - long(lost), zeroed.end(), 0);
			const uint16_t expected = checksum(zeroed, 8 + 2, blockBytes / 2 - 1);
			const uint16_t written = uint16_t(stream[8] | (stream[9] << 8));
			char report[96];
			snprintf(report, sizeof(report), "ERROR: Invalid checksum, expected 0x%X got 0x%X\n!\n", written,
					 expected);
			uint8_t dst[1];
			testing::internal::CaptureStderr();
			const UnpackResult r =
				unpackStream(stream.data(), 8 + 2 + stored, dst, sizeof(dst), 0, kChecksumReport);
			const std::string said = testing::internal::GetCapturedStderr();
			if (written == expected) {
				EXPECT_EQ(r.badChecksums, 0) << units << " units, " << lost << " lost";
			} else {
				EXPECT_EQ(said, report) << units << " units, " << lost << " lost";
			}
		}
	}
}

TEST(PackedStream, HeldUnitsAreThoseStored) {
	const PackedStreamHeader hdr{0, 10};
	const struct {
		size_t stored;
		uint32_t units;
	} cases[] = {{0, 0},      {8, 0}, {9, 1}, {8 + 16 * 3, 3}, {8 + 16 * 3 + 1, 4}, {8 + 16 * 10, 10},
				 {100000, 10}};
	for (const auto &c : cases) {
		EXPECT_EQ(packedStreamHeldUnits(hdr, c.stored), c.units) << c.stored;
		PackedStreamHeader held = hdr;
		held.units = c.units;
		EXPECT_EQ(packedStreamMaxUnpackedSize(hdr, c.stored), packedStreamMaxUnpackedSize(held)) << c.stored;
	}
}

// No stream unpacks to more than packedStreamMaxUnpackedSize of its header,
// and the densest the writer can make comes within 1 % of it: the bound
// refuses only headers that claim more than their units give.
TEST(PackedStream, BoundsWhatItsUnitsCanGive) {
	EXPECT_EQ(packedStreamMaxUnpackedSize(PackedStreamHeader{0, 0}), 0u);
	for (int tokens : {1, 1000, 1300, 20000}) {
		PackedStreamWriter w;
		w.literal(7);
		for (int i = 0; i < tokens; ++i) {
			w.longMatchWithLengthByte(1, 256);
		}
		const Bytes s = w.finish();
		PackedStreamHeader hdr;
		ASSERT_TRUE(readPackedStreamHeader(s.data(), s.size(), &hdr));
		std::vector<uint8_t> out(hdr.unpackedSize);
		const UnpackResult r = unpackStream(s.data(), s.size(), out.data(), out.size(), 0, kChecksumCount);
		ASSERT_EQ(r.status, kUnpackOk) << tokens;
		ASSERT_EQ(r.written, 1u + 256u * tokens) << tokens;
		const uint64_t bound = packedStreamMaxUnpackedSize(hdr);
		EXPECT_LE(r.written, bound) << tokens;
		if (tokens >= 1000) {
			EXPECT_GT(r.written, bound * 99 / 100) << tokens;
		}
	}
}

TEST(PackedStream, LetsAMatchReachIntoTheGivenHistory) {
	const Bytes s =
		handStream(4, {{0x24, 0x00, 0xFE, 0x00, 0x00, 0x00}}); // 0 0 1 0 | 0 1: length 4, offset -2
	uint8_t buf[6] = {'h', 'i', 0, 0, 0, 0};
	const UnpackResult r = unpackStream(s.data(), s.size(), buf + 2, 4, 2, kChecksumCount);
	EXPECT_EQ(r.status, kUnpackOk);
	EXPECT_EQ(std::string((const char *)buf, 6), "hihihi");
	EXPECT_EQ(unpackStream(s.data(), s.size(), buf + 2, 4, 1, kChecksumCount).status, kUnpackBadMatch);
}

TEST(PackedEncoder, WritesTheStreamTheFormatDescribes) {
	const Bytes expected = handStream(3, {{0x17, 0x00, 'a', 'b', 'c', 0x00, 0x00, 0x00}});
	EXPECT_EQ(packData(Bytes{'a', 'b', 'c'}), expected);
}

Bytes sample(const char *kind, size_t n) {
	Bytes b(n);
	uint32_t s = 12345;
	for (size_t i = 0; i < n; ++i) {
		s = s * 1103515245u + 12345u;
		const std::string k = kind;
		if (k == "noise") {
			b[i] = uint8_t(s >> 16);
		} else if (k == "flat") {
			b[i] = 7;
		} else if (k == "text") {
			b[i] = uint8_t("the quick brown fox "[(i / 3 + (s >> 30)) % 20]);
		} else {
			b[i] = uint8_t(i * i / 97);
		}
	}
	return b;
}

TEST(PackedEncoder, RoundTripsVariedData) {
	struct Case {
		const char *what;
		Bytes data;
	};
	const Picture scene = makePicture(640, 480, kPictureScene);
	const Case cases[] = {
		{"empty", {}},
		{"one byte", {42}},
		{"flat across many blocks", sample("flat", 100000)},
		{"noise", sample("noise", 70000)},
		{"text-like repetition", sample("text", 50000)},
		{"slow ramp", sample("ramp", 12289)},
		{"exactly one block of noise", sample("noise", 4000)},
		{"a 640 x 480 scene", scene.pixels},
		{"stripes", makePicture(333, 77, kPictureStripes).pixels},
	};
	for (const Case &c : cases) {
		const Bytes packed = packData(c.data);
		std::vector<uint8_t> out(c.data.size() + 1, 0xEE);
		const UnpackResult r =
			unpackStream(packed.data(), packed.size(), out.data(), c.data.size(), 0, kChecksumCount);
		EXPECT_EQ(r.status, kUnpackOk) << c.what;
		EXPECT_EQ(r.badChecksums, 0) << c.what;
		EXPECT_EQ(r.unpackedSize, c.data.size()) << c.what;
		EXPECT_EQ(r.written, c.data.size()) << c.what;
		out.resize(c.data.size());
		EXPECT_TRUE(out == c.data) << c.what;
		EXPECT_EQ(packed.size(), packedStreamSize(PackedStreamHeader{0, uint32_t((packed.size() - 8) / 16)}))
			<< c.what;
	}
}

// Random token sequences, decoded against what the tokens mean byte by byte:
// long overlapping matches at every short distance, runs, no-ops and early
// block ends, with the output buffer exactly as large as the data and guard
// bytes after it that must stay untouched.
TEST(PackedStream, AnyTokenSequenceDecodesToWhatItMeans) {
	uint32_t seed = 12345;
	const auto rnd = [&seed](int n) {
		seed = seed * 1103515245u + 12345u;
		return int((seed >> 8) % uint32_t(n));
	};
	for (int round = 0; round < 40; ++round) {
		PackedStreamWriter w;
		Bytes expected;
		const int tokens = 200 + rnd(3000);
		for (int t = 0; t < tokens; ++t) {
			const int kind = expected.empty() ? 0 : rnd(10);
			const int maxDist = int(expected.size() < 8192 ? expected.size() : 8192);
			if (kind < 4) {
				const uint8_t b = uint8_t(rnd(256));
				w.literal(b);
				expected.push_back(b);
				continue;
			}
			int dist, len;
			if (kind < 6) {
				dist = 1 + rnd(maxDist < 256 ? maxDist : 256);
				len = 2 + rnd(4);
				w.shortMatch(dist, len);
			} else if (kind < 9) {
				dist = 1 + rnd(rnd(2) ? (maxDist < 9 ? maxDist : 9) : maxDist);
				len = 3 + rnd(254);
				w.longMatch(dist, len);
			} else {
				if (rnd(2)) {
					w.noop();
				} else {
					w.endBlock();
				}
				continue;
			}
			for (int i = 0; i < len; ++i) {
				expected.push_back(expected[expected.size() - dist]);
			}
		}
		const Bytes packed = w.finish();
		std::vector<uint8_t> out(expected.size() + 16, 0xEE);
		const UnpackResult r =
			unpackStream(packed.data(), packed.size(), out.data(), expected.size(), 0, kChecksumCount);
		ASSERT_EQ(r.status, kUnpackOk) << "round " << round;
		ASSERT_EQ(r.written, expected.size()) << "round " << round;
		EXPECT_LE(r.written,
				  packedStreamMaxUnpackedSize(PackedStreamHeader{0, uint32_t((packed.size() - 8) / 16)}))
			<< "round " << round;
		EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << "round " << round;
		for (size_t i = expected.size(); i < out.size(); ++i) {
			ASSERT_EQ(out[i], 0xEE) << "round " << round << ": written past the destination";
		}
	}
}

TEST(PackedEncoder, CompressesAsAnLzEncoderShould) {
	const Bytes flat = sample("flat", 307200);
	const Bytes noise = sample("noise", 307200);
	const Bytes scene = makePicture(640, 480, kPictureScene).pixels;
	EXPECT_LT(packData(flat).size(), flat.size() / 75);          // 256 bytes per 26-bit match at best
	EXPECT_LT(packData(noise).size(), noise.size() * 115 / 100); // a literal costs 9 bits
	EXPECT_LT(packData(scene).size(), scene.size() / 2);
}

} // namespace
