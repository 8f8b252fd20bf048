#include "movies/cinepak_decoder.h"

#include "movies/avi_player.h"

#include <cstring>

namespace {

uint16_t readBE16(const uint8_t *p) {
	return uint16_t((p[0] << 8) | p[1]);
}

uint32_t readBE32(const uint8_t *p) {
	return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

const int kFrameHeaderSize = 10;
const int kStripHeaderSize = 12;
const int kChunkHeaderSize = 4;
const int kEntrySize = 6;
const int kBlockSize = 4;
const uint8_t kFlagOwnCodebooks = 1; // frame flags bit 0: strips keep their own codebooks

typedef Cinepak_Decoder::CodebookEntry Entry;

} // namespace

// The block position and the picture, kept in locals while a vector chunk
// is walked: stores into the picture cannot then force the position to be
// reloaded from the decoder after every block.
struct CinepakBlockCursor {
	uint8_t *frame;
	int pitch, w, bottom;
	int x, y;

	bool done() const { return y >= bottom; }
	uint8_t *at() const { return frame + y * pitch + 2 * x; }
	// After every block, coded or skipped; rows wrap at the picture's width.
	void next() {
		x += kBlockSize;
		if (x >= w) {
			x = 0;
			y += kBlockSize;
		}
	}
};

namespace {

// Each block row is one 8-byte store of two UYVY groups; the rows of a V1
// block repeat in pairs, so each is built once.
inline void writeV1Block(const CinepakBlockCursor &c, const Entry &e) {
	uint8_t *dst = c.at();
	const uint8_t top[8] = {e.u, e.y[0], e.v, e.y[0], e.u, e.y[1], e.v, e.y[1]};
	const uint8_t bottom[8] = {e.u, e.y[2], e.v, e.y[2], e.u, e.y[3], e.v, e.y[3]};
	memcpy(dst, top, 8);
	memcpy(dst + c.pitch, top, 8);
	memcpy(dst + 2 * c.pitch, bottom, 8);
	memcpy(dst + 3 * c.pitch, bottom, 8);
}

// Entries a, b, c, d fill the top-left, top-right, bottom-left and
// bottom-right quarters, each with its own chroma.
inline void writeV4Block(const CinepakBlockCursor &c, const Entry &a, const Entry &b, const Entry &cc,
						 const Entry &d) {
	uint8_t *dst = c.at();
	const uint8_t row0[8] = {a.u, a.y[0], a.v, a.y[1], b.u, b.y[0], b.v, b.y[1]};
	const uint8_t row1[8] = {a.u, a.y[2], a.v, a.y[3], b.u, b.y[2], b.v, b.y[3]};
	const uint8_t row2[8] = {cc.u, cc.y[0], cc.v, cc.y[1], d.u, d.y[0], d.v, d.y[1]};
	const uint8_t row3[8] = {cc.u, cc.y[2], cc.v, cc.y[3], d.u, d.y[2], d.v, d.y[3]};
	memcpy(dst, row0, 8);
	memcpy(dst + c.pitch, row1, 8);
	memcpy(dst + 2 * c.pitch, row2, 8);
	memcpy(dst + 3 * c.pitch, row3, 8);
}

// One coded block of the given kind; false when its indices are missing.
inline bool codedBlock(CinepakBlockCursor &c, bool v4, const Entry *v1Book, const Entry *v4Book,
					   const uint8_t *&p, const uint8_t *end) {
	if (v4) {
		if (end - p < 4) {
			return false;
		}
		writeV4Block(c, v4Book[p[0]], v4Book[p[1]], v4Book[p[2]], v4Book[p[3]]);
		p += 4;
	} else {
		if (p >= end) {
			return false;
		}
		writeV1Block(c, v1Book[p[0]]);
		p += 1;
	}
	c.next();
	return true;
}

// Intra blocks: a mask bit set is a V4 block, clear a V1 block.
void walkIntraBlocks(CinepakBlockCursor &c, const Entry *v1, const Entry *v4, const uint8_t *p,
					 const uint8_t *end) {
	while (end - p >= 4 && !c.done()) {
		const uint32_t mask = readBE32(p);
		p += 4;
		for (uint32_t bit = 0x80000000; bit && !c.done(); bit >>= 1) {
			if (!codedBlock(c, (mask & bit) != 0, v1, v4, p, end)) {
				return;
			}
		}
	}
}

// Inter blocks: a clear bit skips a block; a set bit codes one, whose kind
// is the following bit. When that bit falls off the end of a mask, the next
// mask supplies it; with fewer than 4 bytes left for that mask ("chunkSize
// >= 4" broken) the rest of the chunk is dropped.
void walkInterBlocks(CinepakBlockCursor &c, const Entry *v1, const Entry *v4, const uint8_t *p,
					 const uint8_t *end) {
	while (end - p >= 4 && !c.done()) {
		uint32_t mask = readBE32(p);
		p += 4;
		for (uint32_t bit = 0x80000000; bit && !c.done(); bit >>= 1) {
			if (!(mask & bit)) {
				c.next();
				continue;
			}
			bit >>= 1;
			if (!bit) {
				if (end - p < 4) {
					return;
				}
				mask = readBE32(p);
				p += 4;
				bit = 0x80000000;
			}
			if (!codedBlock(c, (mask & bit) != 0, v1, v4, p, end)) {
				return;
			}
		}
	}
}

// V1-only blocks: every byte is the index of one V1 block.
void walkV1Blocks(CinepakBlockCursor &c, const Entry *v1, const Entry *, const uint8_t *p,
				  const uint8_t *end) {
	for (; p < end && !c.done(); ++p) {
		writeV1Block(c, v1[*p]);
		c.next();
	}
}

} // namespace

const Cinepak_Decoder::ChunkType Cinepak_Decoder::kChunkTypes[] = {
	{0x2000, &Cinepak_Decoder::readFullV4Codebook}, {0x2100, &Cinepak_Decoder::readSelectiveV4Codebook},
	{0x2200, &Cinepak_Decoder::readFullV1Codebook}, {0x2300, &Cinepak_Decoder::readSelectiveV1Codebook},
	{0x3000, &Cinepak_Decoder::decodeIntraBlocks},  {0x3100, &Cinepak_Decoder::decodeInterBlocks},
	{0x3200, &Cinepak_Decoder::decodeV1Blocks},
};

bool Cinepak_Decoder::decode(const uint8_t *data, int size) {
	if (!data || size < kFrameHeaderSize || !_yuvFrame) {
		return false;
	}
	_data = data;
	_dataEnd = data + size;
	const uint8_t flags = data[0];
	_w = readBE16(data + 4);
	_h = readBE16(data + 6);
	const int strips = readBE16(data + 8);
	// A frame of another shape belongs to a damaged movie: it is skipped,
	// and the picture keeps the previous frame.
	if (!(_w == AVI_Player::kDefaultFrameWidth && _h == AVI_Player::kDefaultFrameHeight &&
		  strips == MAX_STRIPS)) {
		return false;
	}
	_data += kFrameHeaderSize;
	_xPos = _yPos = 0;
	_bottom = 0;
	for (int s = 0; s < MAX_STRIPS; ++s) {
		if (!decodeStrip(s)) {
			break;
		}
		if (s == 0 && !(flags & kFlagOwnCodebooks)) {
			memcpy(_v1Codebooks[1], _v1Codebooks[0], sizeof(_v1Codebooks[0]));
			memcpy(_v4Codebooks[1], _v4Codebooks[0], sizeof(_v4Codebooks[0]));
		}
	}
	return true;
}

// False when the frame's data ran out or a chunk header was impossible: the
// rest of the frame is not decoded.
bool Cinepak_Decoder::decodeStrip(int strip) {
	if (_dataEnd - _data < kStripHeaderSize) {
		return false;
	}
	int remaining = readBE16(_data + 2) - kStripHeaderSize;
	const int height = readBE16(_data + 8);
	_data += kStripHeaderSize;
	// A strip starts on the first block row at or below the previous one's
	// bottom, where a fully coded strip leaves the position anyway, even
	// when that one coded fewer blocks than its height holds. Rows stay
	// multiples of 4, so a block never reaches below the picture.
	_xPos = 0;
	_yPos = (_bottom + kBlockSize - 1) & ~(kBlockSize - 1);
	// Strips that claim more rows than the picture has end at its bottom.
	_bottom = _bottom + height < _h ? _bottom + height : _h;
	while (remaining > 0) {
		if (_dataEnd - _data < kChunkHeaderSize) {
			return false;
		}
		const uint16_t id = readBE16(_data);
		const int chunkSize = readBE16(_data + 2);
		_data += kChunkHeaderSize;
		remaining -= chunkSize;
		int n = chunkSize - kChunkHeaderSize;
		if (n < 0) {
			return false;
		}
		if (n > _dataEnd - _data) {
			n = int(_dataEnd - _data);
		}
		const uint8_t *next = _data + n;
		for (const ChunkType &t : kChunkTypes) {
			if (t.id == id) {
				next = (this->*t.handle)(strip, _data, n);
				break;
			}
		}
		_data = next;
	}
	return true;
}

const uint8_t *Cinepak_Decoder::readFullV4Codebook(int strip, const uint8_t *p, int n) {
	return readFullCodebook(_v4Codebooks[strip], p, n);
}

const uint8_t *Cinepak_Decoder::readSelectiveV4Codebook(int strip, const uint8_t *p, int n) {
	return readSelectiveCodebook(_v4Codebooks[strip], p, n);
}

const uint8_t *Cinepak_Decoder::readFullV1Codebook(int strip, const uint8_t *p, int n) {
	return readFullCodebook(_v1Codebooks[strip], p, n);
}

const uint8_t *Cinepak_Decoder::readSelectiveV1Codebook(int strip, const uint8_t *p, int n) {
	return readSelectiveCodebook(_v1Codebooks[strip], p, n);
}

static void readEntry(Cinepak_Decoder::CodebookEntry *e, const uint8_t *p) {
	memcpy(e->y, p, 4);
	e->u = uint8_t(p[4] ^ 0x80);
	e->v = uint8_t(p[5] ^ 0x80);
}

// Entries past the 256th are passed over, not stored; the cursor ends after
// the last whole entry, as the full codebook chunk's layout has it.
const uint8_t *Cinepak_Decoder::readFullCodebook(CodebookEntry *codebook, const uint8_t *p, int n) {
	const int count = n / kEntrySize;
	for (int i = 0; i < count && i < kCodebookSize; ++i) {
		readEntry(&codebook[i], p + i * kEntrySize);
	}
	return p + count * kEntrySize;
}

// Masks beyond the eighth name entries past the 256th: their entries are
// consumed and ignored.
const uint8_t *Cinepak_Decoder::readSelectiveCodebook(CodebookEntry *codebook, const uint8_t *p, int n) {
	const uint8_t *end = p + n;
	int index = 0;
	while (end - p >= 4) {
		const uint32_t mask = readBE32(p);
		p += 4;
		for (uint32_t bit = 0x80000000; bit; bit >>= 1, ++index) {
			if (!(mask & bit)) {
				continue;
			}
			if (end - p < kEntrySize) {
				return end;
			}
			if (index < kCodebookSize) {
				readEntry(&codebook[index], p);
			}
			p += kEntrySize;
		}
	}
	return end;
}

const uint8_t *Cinepak_Decoder::decodeIntraBlocks(int strip, const uint8_t *p, int n) {
	return walkBlocks(walkIntraBlocks, strip, p, n);
}

const uint8_t *Cinepak_Decoder::decodeInterBlocks(int strip, const uint8_t *p, int n) {
	return walkBlocks(walkInterBlocks, strip, p, n);
}

const uint8_t *Cinepak_Decoder::decodeV1Blocks(int strip, const uint8_t *p, int n) {
	return walkBlocks(walkV1Blocks, strip, p, n);
}

const uint8_t *Cinepak_Decoder::walkBlocks(BlockWalker walk, int strip, const uint8_t *p, int n) {
	CinepakBlockCursor c = {_yuvFrame, _yuvPitch, _w, _bottom, _xPos, _yPos};
	walk(c, _v1Codebooks[strip], _v4Codebooks[strip], p, p + n);
	_xPos = c.x;
	_yPos = c.y;
	return p + n;
}
