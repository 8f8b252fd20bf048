/*
 * Compresses bytes into packed streams. packInto walks the input, asks MatchFinder for an earlier
 * copy of the bytes ahead and gives the cheapest fitting token to PackedStreamWriter. The writer
 * sets flag bits in control words and appends operand bytes to the open block; closeBlock
 * completes that block and moves it to the stream, and finish puts the header in front.
 */
#include "packed.h"

#include <cstring>

static const size_t kBlockBytes = 4096;
static const int kWindow = 8192;
static const int kShortWindow = 256;
static const int kMaxMatch = 256;
// The most a token and the closing token after it can take: 4 flag bits,
// 3 operand bytes, 2 bits and 3 bytes, and two control words.
static const size_t kTokenRoom = 3 + 3 + 2 * 2;

PackedStreamWriter::PackedStreamWriter() {}

// Has to run before a token's first bit, so that no token is split between blocks. With 10 bytes
// reserved, a token may still start at block size 4086 but not at 4087.
void PackedStreamWriter::ensureRoom() {
	if (_blockOpen && _block.size() + kTokenRoom > kBlockBytes) {
		endBlock();
	}
	if (!_blockOpen) {
		_block.assign(4, 0); // checksum, first control word
		_ctrlPos = 2;
		_ctrl = 0;
		_ctrlBits = 0;
		_blockOpen = true;
	}
}

void PackedStreamWriter::bit(int b) {
	_ctrl = uint16_t(_ctrl | (b << _ctrlBits));
	// Bits fill the word from the lowest up. The full word goes back into the slot reserved for
	// it, since operand bytes have been appended after that slot meanwhile.
	if (++_ctrlBits == 16) {
		_block[_ctrlPos] = uint8_t(_ctrl);
		_block[_ctrlPos + 1] = uint8_t(_ctrl >> 8);
		_ctrlPos = _block.size();
		_block.push_back(0);
		_block.push_back(0);
		_ctrl = 0;
		_ctrlBits = 0;
	}
}

void PackedStreamWriter::literal(uint8_t b) {
	ensureRoom();
	bit(1);
	_block.push_back(b);
	++_produced;
}

// Distance 10 and length 4 give the bits 0, 0, 1, 0 and the byte 246 (256 - 10).
void PackedStreamWriter::shortMatch(int dist, int len) {
	ensureRoom();
	bit(0);
	bit(0);
	bit(((len - 2) >> 1) & 1);
	bit((len - 2) & 1);
	_block.push_back(uint8_t(kShortWindow - dist));
	_produced += len;
}

// M: bits 11..15 and 0..7 hold 8192 + offset, bits 8..10 the length field.
void PackedStreamWriter::longToken(int dist, int lengthField) {
	bit(0);
	bit(1);
	const int v = kWindow - dist;
	const uint16_t m = uint16_t(((v >> 8) << 11) | (lengthField << 8) | (v & 0xFF));
	_block.push_back(uint8_t(m));
	_block.push_back(uint8_t(m >> 8));
}

void PackedStreamWriter::longMatch(int dist, int len) {
	// The three-bit field holds len - 2, that is 1..7 for lengths 3..9; 0 announces a length byte.
	if (len > 9) {
		longMatchWithLengthByte(dist, len);
		return;
	}
	ensureRoom();
	longToken(dist, len - 2);
	_produced += len;
}

// Length bytes 0, 1 and 2 mean end of stream, no-op and end of block, so the shortest length that
// fits here is 4, stored as 3.
void PackedStreamWriter::longMatchWithLengthByte(int dist, int len) {
	ensureRoom();
	longToken(dist, 0);
	_block.push_back(uint8_t(len - 1));
	_produced += len;
}

void PackedStreamWriter::noop() {
	ensureRoom();
	longToken(kWindow, 0);
	_block.push_back(1);
}

// The closing token (2 ends the block, 0 the stream), the last control word,
// the padding and the checksum of the words after it.
void PackedStreamWriter::closeBlock(uint8_t endByte) {
	// Written without ensureRoom, which could call endBlock again; kTokenRoom has already kept the
	// space.
	longToken(kWindow, 0);
	_block.push_back(endByte);
	_block[_ctrlPos] = uint8_t(_ctrl);
	_block[_ctrlPos + 1] = uint8_t(_ctrl >> 8);
	const size_t target = endByte == 2 ? kBlockBytes : (_block.size() + 15) / 16 * 16;
	_lastPadding = target - _block.size();
	_block.resize(target, 0);
	uint16_t c = 0;
	// Starts at 2 to leave out the checksum's own slot. Each step rotates the sum right by one bit
	// and XORs in the next word.
	for (size_t i = 2; i + 1 < _block.size(); i += 2) {
		const uint16_t word = uint16_t(_block[i] | (_block[i + 1] << 8));
		c = uint16_t(((c >> 1) | ((c & 1) << 15)) ^ word);
	}
	_block[0] = uint8_t(c);
	_block[1] = uint8_t(c >> 8);
	_stream.insert(_stream.end(), _block.begin(), _block.end());
	_block.clear();
	_blockOpen = false;
}

void PackedStreamWriter::endBlock() {
	if (!_blockOpen) {
		ensureRoom();
	}
	closeBlock(2);
}

Bytes PackedStreamWriter::finish(int64_t unpackedSize) {
	// Opens a block if none is open, so even empty input yields a closing token.
	ensureRoom();
	closeBlock(0);
	ByteWriter w;
	w.u32(unpackedSize >= 0 ? uint32_t(unpackedSize) : _produced);
	w.u32(uint32_t(_stream.size() / 16));
	w.bytes(_stream);
	_stream.clear();
	_produced = 0;
	return w.take();
}

namespace {

// Hash chains over 3-byte prefixes for the long matches, and the last place
// of every 2-byte pair for the short ones.
class MatchFinder {
public:
	MatchFinder(const uint8_t *data, size_t len)
		: _data(data), _len(len), _head(1 << kHashBits, -1), _prev(kWindow, -1), _lastPair(65536, -1) {}

	void insert(size_t pos) {
		if (pos + 1 < _len) {
			_lastPair[pairAt(pos)] = int(pos);
		}
		if (pos + 2 < _len) {
			const uint32_t h = hashAt(pos);
			// Slots are reused every 8192 positions, so a link can lead to a newer position;
			// longest() stops there.
			_prev[pos % kWindow] = _head[h];
			_head[h] = int(pos);
		}
	}

	// The longest match at pos (length 0 when none of 3 or more).
	void longest(size_t pos, int *bestLen, int *bestDist) const {
		*bestLen = 0;
		*bestDist = 0;
		if (pos + 2 >= _len) {
			return;
		}
		const size_t maxLen = _len - pos < size_t(kMaxMatch) ? _len - pos : size_t(kMaxMatch);
		int cand = _head[hashAt(pos)];
		for (int chain = 0; cand >= 0 && chain < kMaxChain; ++chain) {
			const int dist = int(pos) - cand;
			if (dist > kWindow) {
				break;
			}
			size_t n = 0;
			// The copy may run into the bytes being matched: six equal bytes become one literal
			// and a match of distance 1, length 5.
			while (n < maxLen && _data[cand + n] == _data[pos + n]) {
				++n;
			}
			if (int(n) > *bestLen) {
				*bestLen = int(n);
				*bestDist = dist;
				if (n == maxLen) {
					break;
				}
			}
			const int next = _prev[cand % kWindow];
			if (next >= cand) {
				break; // the slot was reused by a newer position
			}
			cand = next;
		}
		if (*bestLen < 3) {
			*bestLen = 0;
		}
	}

	// The distance of a 2-byte match within the short window, or 0.
	int pair(size_t pos) const {
		if (pos + 1 >= _len) {
			return 0;
		}
		const int last = _lastPair[pairAt(pos)];
		return last >= 0 && int(pos) - last <= kShortWindow ? int(pos) - last : 0;
	}

private:
	static const int kHashBits = 15;
	static const int kMaxChain = 48;

	uint32_t hashAt(size_t p) const {
		const uint32_t v = _data[p] | (_data[p + 1] << 8) | (_data[p + 2] << 16);
		return (v * 2654435761u) >> (32 - kHashBits);
	}
	uint32_t pairAt(size_t p) const { return _data[p] | (_data[p + 1] << 8); }

	const uint8_t *_data;
	size_t _len;
	std::vector<int> _head, _prev, _lastPair;
};

} // namespace

static void packInto(PackedStreamWriter &w, const uint8_t *data, size_t len) {
	MatchFinder finder(data, len);
	size_t pos = 0;
	while (pos < len) {
		int matchLen, dist;
		finder.longest(pos, &matchLen, &dist);
		int advance = 1;
		if (matchLen >= 3) {
			// A short match costs 12 bits, a long one at least 18.
			if (dist <= kShortWindow && matchLen <= 5) {
				w.shortMatch(dist, matchLen);
			} else {
				w.longMatch(dist, matchLen);
			}
			advance = matchLen;
		} else if (int pairDist = finder.pair(pos)) {
			w.shortMatch(pairDist, 2);
			advance = 2;
		} else {
			w.literal(data[pos]);
		}
		// Positions are inserted only after their token is written; otherwise a position would
		// match itself at distance 0.
		for (int i = 0; i < advance; ++i) {
			finder.insert(pos + i);
		}
		pos += advance;
	}
}

Bytes packData(const uint8_t *data, size_t len) {
	PackedStreamWriter w;
	packInto(w, data, len);
	return w.finish();
}

Bytes packDataStoredShort(const Bytes &data) {
	PackedStreamWriter w;
	packInto(w, data.data(), data.size());
	Bytes stream = w.finish();
	stream.resize(stream.size() - w.lastPadding());
	return stream;
}
