// The packed stream: every sprite, the "WP" background chunks and the global
// sprite files are stored in it.
//
// Layout: uint32 unpacked size, uint32 length in 16-byte units, then blocks of
// 4096 bytes (the last one shorter), each a uint16 checksum and a run of
// tokens under 16-bit control words. unpackStream is the decoder; it never
// reads outside the bytes it is given, never writes outside its destination
// and never lets a match reach further back than the history it is allowed,
// whatever the stream holds: it stops and says why instead.
//
// The tokens of a block lie inside that block. A stream may be stored in
// fewer bytes than its units announce: it is decoded while its tokens stay
// inside the stored bytes, and the bytes it lacks count as zeros in the
// checksum of its last block.
#pragma once

#include "resources/raw_sprite.h"

#include <cstddef>
#include <cstdint>

static const uint32_t kPackedHeaderSize = 8;
static const uint32_t kPackedUnitSize = 16;
static const uint32_t kPackedBlockSize = 4096;
static const uint32_t kPackedBlockUnits = kPackedBlockSize / kPackedUnitSize;

struct PackedStreamHeader {
	uint32_t unpackedSize;
	uint32_t units;
};

// False when fewer than the 8 header bytes are given.
bool readPackedStreamHeader(const uint8_t *src, size_t srcLen, PackedStreamHeader *hdr);
// Bytes the whole stream occupies, its header included.
uint64_t packedStreamSize(const PackedStreamHeader &hdr);
// The most that the stream's units can unpack to: an unpacked size beyond it
// is a damaged header, to be refused before anything is allocated for it.
uint64_t packedStreamMaxUnpackedSize(const PackedStreamHeader &hdr);
// The units of a stream of which only storedLen bytes (its header included)
// are there, and the most they unpack to: a stream stored short is decoded
// from what is stored, so only the units it holds count (a few bytes
// announcing 2^28 units would otherwise pass for gigabytes).
uint32_t packedStreamHeldUnits(const PackedStreamHeader &hdr, size_t storedLen);
uint64_t packedStreamMaxUnpackedSize(const PackedStreamHeader &hdr, size_t storedLen);

enum UnpackStatus {
	kUnpackOk,
	kUnpackTruncated, // the header, a block or a token lies beyond the bytes given or its block
	kUnpackOverflow,  // the output would run past the destination
	kUnpackBadMatch,  // a match reaches before the start of the output
};

struct UnpackResult {
	UnpackStatus status;
	uint32_t unpackedSize; // as the header says
	uint32_t written;      // bytes actually produced
	int badChecksums;      // blocks whose checksum did not match (decoded anyway)
};

// What is done with the blocks' checksums.
enum ChecksumCheck {
	kChecksumIgnore, // not computed: a stream already checked once (a sprite drawn every frame)
	kChecksumCount,  // counted in badChecksums
	kChecksumReport, // counted, and each bad block reported through error()
};

// Unpacks the stream at src (srcLen bytes available) into dst (dstLen bytes).
// A match may reach up to history bytes before dst (the earlier chunks of a
// picture unpacked into the same buffer).
UnpackResult unpackStream(const uint8_t *src, size_t srcLen, uint8_t *dst, size_t dstLen, size_t history,
						  ChecksumCheck checksums);
const char *unpackStatusText(UnpackStatus status);

// Unpacks a stream that must hold one raw sprite into dst (dstLen bytes); on
// failure *why tells what is wrong with it.
bool unpackRawSprite(const uint8_t *src, size_t srcLen, uint8_t *dst, size_t dstLen, const char **why,
					 ChecksumCheck checksums = kChecksumCount);

// What unpackRawSprite would say of the stream, and the checksums it would
// count or report, without unpacking it: every token is decoded and
// checked, only the output is not produced. For a sprite kept packed and
// unpacked when it is first drawn.
bool checkRawSprite(const uint8_t *src, size_t srcLen, size_t dstLen, const char **why,
					ChecksumCheck checksums = kChecksumCount);

// A stream kept to be unpacked again (a sprite frame, the game-over overlay)
// is read later with the length its header gives. *buf holds len bytes, the
// stream starting at offset; one stored short gets the bytes it lacks as
// zeros, in a larger copy (the old buffer then freed), so that every later
// unpacking gives what the first one gave. False, *buf untouched, when the
// stream lacks a block or more (it is cut short, not stored short) or there
// is no memory; *why then tells which.
bool padPackedStream(uint8_t **buf, size_t offset, size_t len, const char **why);
