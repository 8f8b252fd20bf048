#include "resources/unpack.h"

#include "common/util.h"
#include "game/game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static inline uint16_t le16(const uint8_t *p) {
	return uint16_t(p[0] | (p[1] << 8));
}

static inline uint32_t le32(const uint8_t *p) {
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool readPackedStreamHeader(const uint8_t *src, size_t srcLen, PackedStreamHeader *hdr) {
	if (!src || srcLen < kPackedHeaderSize) {
		return false;
	}
	hdr->unpackedSize = le32(src);
	hdr->units = le32(src + 4);
	return true;
}

uint64_t packedStreamSize(const PackedStreamHeader &hdr) {
	return kPackedHeaderSize + uint64_t(hdr.units) * kPackedUnitSize;
}

// The token that gives most for its input is a long match with a length
// byte: 256 bytes for 26 bits (two flag bits, the operand, the length byte).
// Every other token gives less per bit, and a block's tokens lie in its
// bytes after the checksum, so no stream unpacks to more than 256 / 26 bytes
// per bit of those.
static const uint64_t kMostBytesPerToken = 256;
static const uint64_t kFewestBitsPerToken = 26;

uint64_t packedStreamMaxUnpackedSize(const PackedStreamHeader &hdr) {
	const uint64_t blocks = (uint64_t(hdr.units) + kPackedBlockUnits - 1) / kPackedBlockUnits;
	const uint64_t tokenBits = (uint64_t(hdr.units) * kPackedUnitSize - 2 * blocks) * 8;
	return tokenBits * kMostBytesPerToken / kFewestBitsPerToken;
}

uint32_t packedStreamHeldUnits(const PackedStreamHeader &hdr, size_t storedLen) {
	const uint64_t body = storedLen > kPackedHeaderSize ? storedLen - kPackedHeaderSize : 0;
	return uint32_t(std::min<uint64_t>(hdr.units, (body + kPackedUnitSize - 1) / kPackedUnitSize));
}

uint64_t packedStreamMaxUnpackedSize(const PackedStreamHeader &hdr, size_t storedLen) {
	PackedStreamHeader held = hdr;
	held.units = packedStreamHeldUnits(hdr, storedLen);
	return packedStreamMaxUnpackedSize(held);
}

static const size_t kBlockHeadSize = 4; // the checksum and the first control word

// A long match's operand M = offset high bits (5) | length (3) | offset low
// bits (8): the distance back, and the length code (the length less 2, or 0
// when a length byte follows).
static inline size_t longMatchDistance(uint32_t m) {
	return 8192 - (((m >> 11) & 0x1F) * 256 + (m & 0xFF));
}
static inline size_t longMatchLengthCode(uint32_t m) {
	return (m >> 8) & 7;
}

static inline uint16_t rotateRight(uint16_t v, int n) {
	return uint16_t((v >> n) | (v << (16 - n)));
}

// A block's checksum: a 16-bit rotate right by one, then exclusive or, for
// each little-endian word after the stored checksum. Both steps distribute
// over exclusive or, so the checksum of n words is the exclusive or of each
// word j rotated by n - 1 - j; a rotation by 16 is none, so words sixteen
// apart are rotated alike. The words are therefore folded into sixteen
// columns by exclusive or alone, eight bytes at a step, and each column
// rotated once at the end. Of a block stored short (stored bytes of its
// words there) the missing bytes count as zeros.
static const size_t kChecksumColumns = 16;

static uint16_t blockChecksum(const uint8_t *p, size_t stored, uint32_t words) {
	const size_t whole = stored / 2 < words ? stored / 2 : words;
	uint64_t fold[kChecksumColumns / 4] = {0, 0, 0, 0};
	size_t i = 0;
	for (; i + kChecksumColumns <= whole; i += kChecksumColumns) {
		for (size_t k = 0; k < kChecksumColumns / 4; ++k) {
			uint64_t v;
			memcpy(&v, p + 2 * i + 8 * k, 8);
			fold[k] ^= v; // bytes stay where they lie, whatever the byte order
		}
	}
	uint8_t bytes[2 * kChecksumColumns];
	memcpy(bytes, fold, sizeof(bytes));
	for (; i < whole; ++i) {
		bytes[2 * (i % kChecksumColumns)] ^= p[2 * i];
		bytes[2 * (i % kChecksumColumns) + 1] ^= p[2 * i + 1];
	}
	uint16_t c = 0;
	for (size_t k = 0; k < kChecksumColumns; ++k) {
		const int turn = int((words - 1 - k) % kChecksumColumns);
		c ^= rotateRight(le16(bytes + 2 * k), turn);
	}
	if (whole < words && 2 * whole < stored) {
		// the one stored byte of a word cut in two, its high byte missing
		c ^= rotateRight(p[2 * whole], int((words - 1 - whole) % kChecksumColumns));
	}
	return c;
}

namespace {

// How the token loop of one block ended.
enum BlockEnd {
	kEndOfStream,
	kEndOfBlock,
	kBlockFailed,
	kBlockGoesOn, // the token loop has more to do
};

// The token loop of one block. Bits come from the least significant end of
// the control word; right after its 16th bit the next control word is taken
// from the input, before any operand byte of the current token. A control
// word that would lie past the input is only an error once a bit of it is
// needed, so a stream may end on a full control word.
//
// Decoding without kWrite produces the same status, output length and
// checksum counts without the output: which token comes next never depends
// on the bytes produced. Only the first kCheckedHeadSize bytes are kept
// then, in dst (a raw sprite's sizes), a match among them copied from those.
static const size_t kCheckedHeadSize = kRawSpriteHeaderSize;

template <bool kWrite> struct BlockDecoder {
	const uint8_t *in, *end;
	uint8_t *dst;
	size_t out, dstLen, history;
	UnpackStatus status;
	uint32_t ctrl; // bits not taken yet, above a marker bit that tells when it is empty
	bool ctrlMissing;
	BlockEnd tokenEnd;

	void refill() {
		if (end - in >= 2) {
			ctrl = le16(in) | 0x10000u;
			ctrlMissing = false;
			in += 2;
		} else {
			ctrlMissing = true;
			in = end;
		}
	}

	// -1 when the control word needed lies past the input.
	int bit() {
		if (ctrlMissing) {
			return -1;
		}
		const int b = ctrl & 1;
		ctrl >>= 1;
		if (ctrl == 1) {
			refill();
		}
		return b;
	}

	int byte() {
		if (in >= end) {
			return -1;
		}
		return *in++;
	}

	bool fail(UnpackStatus s) {
		status = s;
		return false;
	}

	void putLiteral(uint8_t b) {
		if (kWrite || out < kCheckedHeadSize) {
			dst[out] = b;
		}
		++out;
	}

	// A match of the decoding that keeps only the head; dist is checked.
	void skipMatch(size_t dist, size_t len) {
		for (size_t i = 0; i < len && out + i < kCheckedHeadSize; ++i) {
			dst[out + i] = dst[out + i - dist];
		}
		out += len;
	}

	bool copyMatch(size_t dist, size_t len) {
		if (dist > out + history) {
			return fail(kUnpackBadMatch);
		}
		if (len > dstLen - out) {
			return fail(kUnpackOverflow);
		}
		if (!kWrite) {
			skipMatch(dist, len);
			return true;
		}
		uint8_t *d = dst + out;
		const uint8_t *s = d - dist;
		if (dist >= len) {
			memcpy(d, s, len);
		} else {
			for (size_t i = 0; i < len; ++i) {
				d[i] = s[i]; // overlapping: a run of the bytes just produced
			}
		}
		out += len;
		return true;
	}

	// A bit while at least two input bytes are known to be left.
	int fastBit() {
		const int b = ctrl & 1;
		ctrl >>= 1;
		if (ctrl == 1) {
			ctrl = le16(in) | 0x10000u;
			in += 2;
		}
		return b;
	}

	BlockEnd run();
	BlockEnd runFast();
	template <bool kRoomy> BlockEnd runTokens(size_t n);
	bool runCheckedToken();
};

// A token reads at most one further control word and three operand bytes,
// and writes at most 256 bytes; a wide match copy may write 15 bytes past
// its end. While this much input and output is left, the fast loop below
// needs no bounds test per byte.
static const ptrdiff_t kFastInputMargin = 8;
static const size_t kFastOutputMargin = 256 + 16;
static const size_t kMostTokenInput = 5;

// Inlined into the block loop of decodeStream, where the decoder's state
// stays in registers: as a call of its own it costs the unpacking a tenth.
template <bool kWrite> __attribute__((always_inline)) inline BlockEnd BlockDecoder<kWrite>::run() {
	for (;;) {
		const BlockEnd e = runFast();
		if (e != kBlockGoesOn) {
			return e;
		}
		if (!runCheckedToken()) {
			return kBlockFailed;
		}
		if (tokenEnd != kBlockGoesOn) {
			return tokenEnd;
		}
	}
}

static inline void copy16(uint8_t *d, const uint8_t *s) {
	memcpy(d, s, 16);
}
static inline void copy8(uint8_t *d, const uint8_t *s) {
	memcpy(d, s, 8);
}

// Most tokens of a picture are long matches of a few bytes from further
// back than 8: their path is laid out straight.
static inline bool likely(bool b) {
	return __builtin_expect(b, 1);
}

// Tokens decoded while the input margin holds. Returns kBlockGoesOn when it
// runs out with the block still going on.
//
// The input margin is tested once for a batch of tokens, as many as surely
// start inside it (each reads at most so much), the output margin before
// each token: a batch bounded by the output too would end every few dozen
// tokens, at a branch that is guessed wrong. Near the end of the output,
// where a token may not fit, each token's output is checked and copied
// exactly (the last bytes of every chunk of a picture).
template <bool kWrite> BlockEnd BlockDecoder<kWrite>::runFast() {
	for (;;) {
		const ptrdiff_t inLeft = end - in;
		if (inLeft < kFastInputMargin) {
			return kBlockGoesOn;
		}
		const size_t byInput = size_t(inLeft - kFastInputMargin) / kMostTokenInput;
		const BlockEnd e =
			dstLen - out >= kFastOutputMargin ? runTokens<true>(byInput + 1) : runTokens<false>(byInput + 1);
		if (e != kBlockGoesOn) {
			return e;
		}
	}
}

// At most n tokens, each starting inside the input margin; kRoomy: while the
// output margin holds too.
// A token's flag bits are taken at once when the control word holds them
// all; one that runs over into the next control word takes them a bit at a
// time.
template <bool kWrite> template <bool kRoomy> BlockEnd BlockDecoder<kWrite>::runTokens(size_t n) {
	for (; n != 0; --n) {
		if (kRoomy && dstLen - out < kFastOutputMargin) {
			return kBlockGoesOn;
		}
		const uint32_t c = ctrl;
		if (c & 1) {
			ctrl = c >> 1;
			if (ctrl == 1) {
				ctrl = le16(in) | 0x10000u;
				in += 2;
			}
			if (!kRoomy && out >= dstLen) {
				status = kUnpackOverflow;
				return kBlockFailed;
			}
			putLiteral(*in++);
			continue;
		}
		size_t dist, len = 0;
		bool longMatch;
		if (likely((c & 2) && c >= 4)) { // 0, 1: both bits in this control word
			ctrl = c >> 2;
			longMatch = true;
		} else if (!(c & 2) && c >= 16) { // 0, 0 and the two length bits
			ctrl = c >> 4;
			len = 2 + ((c >> 1) & 2) + ((c >> 3) & 1);
			longMatch = false;
		} else {
			fastBit(); // the 0 seen above
			longMatch = fastBit() != 0;
			if (!longMatch) {
				const int b1 = fastBit();
				const int b2 = fastBit();
				len = size_t(2 + 2 * b1 + b2);
			}
		}
		if (ctrl == 1) {
			ctrl = le16(in) | 0x10000u;
			in += 2;
		}
		if (longMatch) {
			const uint32_t m = le16(in);
			in += 2;
			dist = longMatchDistance(m);
			len = longMatchLengthCode(m);
			if (len != 0) {
				len += 2;
			} else {
				const int b = *in++;
				switch (b) {
				case 0: return kEndOfStream;
				case 1: continue; // no-op
				case 2: return kEndOfBlock;
				default: len = size_t(b) + 1; break;
				}
			}
		} else {
			dist = size_t(256 - *in++);
		}
		if (dist > out + history) {
			status = kUnpackBadMatch;
			return kBlockFailed;
		}
		if (!kRoomy && len > dstLen - out) {
			status = kUnpackOverflow;
			return kBlockFailed;
		}
		if (!kWrite) {
			if (out < kCheckedHeadSize) {
				skipMatch(dist, len);
			} else {
				out += len;
			}
			continue;
		}
		uint8_t *d = dst + out;
		const uint8_t *src = d - dist;
		out += len;
		if (!kRoomy) {
			for (size_t i = 0; i < len; ++i) {
				d[i] = src[i]; // exactly the match: the output may end right after it
			}
		} else if (likely(dist >= 8 && len <= 8)) {
			copy8(d, src);
		} else if (dist >= 16) {
			// Each step reads only bytes already final.
			copy16(d, src);
			for (size_t i = 16; i < len; i += 16) {
				copy16(d + i, src + i);
			}
		} else if (dist >= 8) {
			copy8(d, src);
			for (size_t i = 8; i < len; i += 8) {
				copy8(d + i, src + i);
			}
		} else if (dist == 1) {
			// A run of one byte, eight at a step rather than memset, whose
			// string instructions are slow on short runs.
			const uint64_t run = src[0] * 0x0101010101010101ull;
			for (size_t i = 0; i < len; i += 8) {
				memcpy(d + i, &run, 8);
			}
		} else {
			for (size_t i = 0; i < len; ++i) {
				d[i] = src[i]; // a short overlapping run
			}
		}
	}
	return kBlockGoesOn;
}

// One token near the end of the input or the output, every read and write
// checked. Sets tokenEnd when the token ends the block or the stream.
template <bool kWrite> bool BlockDecoder<kWrite>::runCheckedToken() {
	tokenEnd = kBlockGoesOn;
	const int flag = bit();
	if (flag < 0) {
		return fail(kUnpackTruncated);
	}
	if (flag == 1) {
		const int b = byte();
		if (b < 0) {
			return fail(kUnpackTruncated);
		}
		if (out >= dstLen) {
			return fail(kUnpackOverflow);
		}
		putLiteral(uint8_t(b));
		return true;
	}
	const int kind = bit();
	if (kind < 0) {
		return fail(kUnpackTruncated);
	}
	if (kind == 1) {
		const int lo = byte(), hi = byte();
		if (hi < 0) {
			return fail(kUnpackTruncated);
		}
		const uint32_t m = uint32_t(lo) | (uint32_t(hi) << 8);
		const size_t dist = longMatchDistance(m);
		size_t len = longMatchLengthCode(m);
		if (len != 0) {
			len += 2;
		} else {
			const int b = byte();
			switch (b) {
			case -1: return fail(kUnpackTruncated);
			case 0: tokenEnd = kEndOfStream; return true;
			case 1: return true; // no-op
			case 2: tokenEnd = kEndOfBlock; return true;
			default: len = size_t(b) + 1; break;
			}
		}
		return copyMatch(dist, len);
	}
	// Short match: two length bits, then a one-byte offset.
	const int b1 = bit();
	const int b2 = b1 < 0 ? -1 : bit();
	const int off = b2 < 0 ? -1 : byte();
	if (off < 0) {
		return fail(kUnpackTruncated);
	}
	return copyMatch(size_t(256 - off), size_t(2 + 2 * b1 + b2));
}

} // namespace

template <bool kWrite>
static UnpackResult decodeStream(const uint8_t *src, size_t srcLen, uint8_t *dst, size_t dstLen,
								 size_t history, ChecksumCheck checksums) {
	UnpackResult r = {kUnpackOk, 0, 0, 0};
	PackedStreamHeader hdr;
	if (!readPackedStreamHeader(src, srcLen, &hdr)) {
		r.status = kUnpackTruncated;
		return r;
	}
	r.unpackedSize = hdr.unpackedSize;
	const uint64_t streamSize = packedStreamSize(hdr);
	const size_t avail = streamSize < srcLen ? size_t(streamSize) : srcLen;
	BlockDecoder<kWrite> d = {nullptr, nullptr, dst, 0, dstLen, history, kUnpackOk, 0, false, kBlockGoesOn};
	uint32_t units = hdr.units;
	for (size_t block = kPackedHeaderSize; units != 0; block += kPackedBlockSize) {
		uint32_t words;
		if (units > kPackedBlockUnits) {
			words = kPackedBlockSize / 2 - 1;
			units -= kPackedBlockUnits;
		} else {
			words = 8 * units - 1;
			units = 0;
		}
		// A block needs its checksum and first control word; the rest of it
		// may be stored short, its tokens then read while they lie inside.
		if (avail < block + kBlockHeadSize) {
			r.status = kUnpackTruncated;
			break;
		}
		const size_t blockEnd = avail - block < kPackedBlockSize ? avail : block + kPackedBlockSize;
		if (checksums != kChecksumIgnore) {
			const uint16_t stored = le16(src + block);
			const uint16_t computed = blockChecksum(src + block + 2, blockEnd - block - 2, words);
			if (stored != computed) {
				++r.badChecksums;
				if (checksums == kChecksumReport) {
					error("Invalid checksum, expected 0x%X got 0x%X\n", stored, computed);
				}
			}
		}
		d.in = src + block + 2;
		d.end = src + blockEnd;
		d.refill();
		const BlockEnd e = d.run();
		if (e == kBlockFailed) {
			r.status = d.status;
			break;
		}
		if (e == kEndOfStream) {
			break;
		}
	}
	r.written = uint32_t(d.out);
	return r;
}

UnpackResult unpackStream(const uint8_t *src, size_t srcLen, uint8_t *dst, size_t dstLen, size_t history,
						  ChecksumCheck checksums) {
	return decodeStream<true>(src, srcLen, dst, dstLen, history, checksums);
}

const char *unpackStatusText(UnpackStatus status) {
	static const char *const kTexts[] = {
		"unpacked",
		"the packed data is cut short",
		"it unpacks to more than its destination holds",
		"a match reaches before the start of the output",
	};
	return kTexts[status];
}

// With write false, dst holds only the head of the sprite, and dstLen is the
// most it may unpack to.
static bool decodeRawSprite(const uint8_t *src, size_t srcLen, uint8_t *dst, size_t dstLen, const char **why,
							ChecksumCheck checksums, bool write) {
	PackedStreamHeader hdr;
	if (!readPackedStreamHeader(src, srcLen, &hdr)) {
		*why = unpackStatusText(kUnpackTruncated);
		return false;
	}
	if (hdr.unpackedSize > dstLen) {
		*why = unpackStatusText(kUnpackOverflow);
		return false;
	}
	const UnpackResult r = write ? decodeStream<true>(src, srcLen, dst, hdr.unpackedSize, 0, checksums)
								 : decodeStream<false>(src, srcLen, dst, hdr.unpackedSize, 0, checksums);
	if (r.status != kUnpackOk) {
		*why = unpackStatusText(r.status);
		return false;
	}
	// The sprite's sizes are read from the head only: r.written says whether
	// the pixels they announce were produced.
	if (!rawSpriteFits(dst, r.written, nullptr)) {
		*why = "it does not unpack to a whole sprite";
		return false;
	}
	return true;
}

bool unpackRawSprite(const uint8_t *src, size_t srcLen, uint8_t *dst, size_t dstLen, const char **why,
					 ChecksumCheck checksums) {
	return decodeRawSprite(src, srcLen, dst, dstLen, why, checksums, true);
}

bool checkRawSprite(const uint8_t *src, size_t srcLen, size_t dstLen, const char **why,
					ChecksumCheck checksums) {
	uint8_t head[kCheckedHeadSize] = {};
	return decodeRawSprite(src, srcLen, head, dstLen, why, checksums, false);
}

bool padPackedStream(uint8_t **buf, size_t offset, size_t len, const char **why) {
	PackedStreamHeader hdr;
	if (len < offset || !readPackedStreamHeader(*buf + offset, len - offset, &hdr)) {
		*why = unpackStatusText(kUnpackTruncated);
		return false;
	}
	const uint64_t whole = offset + packedStreamSize(hdr);
	if (whole <= len) {
		return true;
	}
	if (whole - len >= kPackedBlockSize) {
		*why = unpackStatusText(kUnpackTruncated);
		return false;
	}
	uint8_t *p = (uint8_t *)realloc(*buf, size_t(whole));
	if (!p) {
		*why = "there is no memory to keep it";
		return false;
	}
	memset(p + len, 0, size_t(whole - len));
	*buf = p;
	return true;
}

// The stream's own header bounds both sides: the caller guarantees that src
// holds the whole stream and dst its unpacked size. A stream that breaks its
// own header is reported and gives 0.
uint32_t Game::decompressData(const uint8_t *src, uint8_t *dst) {
	PackedStreamHeader hdr;
	if (!readPackedStreamHeader(src, kPackedHeaderSize, &hdr) || !dst) {
		error("Unable to unpack data: no data");
		return 0;
	}
	const uint64_t size = packedStreamSize(hdr);
	const size_t srcLen = size > SIZE_MAX ? SIZE_MAX : size_t(size);
	const UnpackResult r = unpackStream(src, srcLen, dst, hdr.unpackedSize, 0, kChecksumReport);
	if (r.status != kUnpackOk) {
		error("Unable to unpack data: %s", unpackStatusText(r.status));
		return 0;
	}
	return r.unpackedSize;
}
