// Writer of packed streams, the authoring kit's side of the engine's decoder.
//
// PackedStreamWriter lays tokens into blocks of 4096 bytes: it keeps the
// 16-bit control words (a new one is reserved as soon as the 16th bit of the
// current one is set, before the operand bytes of the token), starts a new
// block with an end-of-block token when the next token might not fit, pads
// the last block to 16 bytes and writes every block's checksum and the header.
// packData is a real encoder on top of it: it finds matches within the last
// 8192 bytes (short ones within 256) and falls back to literals.
#pragma once

#include "bytes.h"

class PackedStreamWriter {
public:
	PackedStreamWriter();

	void literal(uint8_t b);
	// dist 1..256, len 2..5.
	void shortMatch(int dist, int len);
	// dist 1..8192, len 3..256 (3..9 in the two-byte form, 10..256 with a length byte).
	void longMatch(int dist, int len);
	// Same, always with the length byte: len 4..256.
	void longMatchWithLengthByte(int dist, int len);
	void noop();
	// Ends the current block early; the next token starts a new one.
	void endBlock();
	// Ends the stream and returns it. unpackedSize overrides the counted size
	// when not negative (a stream whose header lies).
	Bytes finish(int64_t unpackedSize = -1);

	uint32_t produced() const { return _produced; }
	// The zeros that the last finish added to pad the last unit to 16 bytes.
	size_t lastPadding() const { return _lastPadding; }

private:
	void bit(int b);
	void ensureRoom();
	void closeBlock(uint8_t endByte);
	void longToken(int dist, int lengthField);

	Bytes _stream; // the finished blocks
	Bytes _block;  // the block being written, checksum slot first
	size_t _ctrlPos = 0;
	uint16_t _ctrl = 0;
	int _ctrlBits = 0;
	uint32_t _produced = 0;
	size_t _lastPadding = 0;
	bool _blockOpen = false;
};

// The whole data as one packed stream.
Bytes packData(const uint8_t *data, size_t len);
inline Bytes packData(const Bytes &data) {
	return packData(data.data(), data.size());
}
// The same stream with its last unit stored short, as a writer that stops
// at the closing token stores it: the zeros padding that unit are left out
// (the header still counts them).
Bytes packDataStoredShort(const Bytes &data);
