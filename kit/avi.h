// AVI movies in the game's layout, and the Cinepak frames inside them, for
// the authoring kit.
//
// makeAvi writes the header lists ("hdrl" with "avih", one "strl" per stream
// with "strh" and "strf"), then a "movi" list of one "rec " list per frame
// holding its sound and picture chunks and a separator chunk, then an "idx1"
// index. Every header field can be set to a value the engine must refuse.
// readAviStreams takes the chunks out of any plain AVI file (ffmpeg's
// muxer writes no record lists), so that ffmpeg's Cinepak and PCM output
// can be rewritten into the game's layout. The Cinepak writers build frames
// chunk by chunk, including the kinds ffmpeg's encoder never emits
// (selective codebooks, V1-only blocks); multi-byte fields there are
// big-endian, as the codec has them.
#pragma once

#include "bytes.h"

#include <string>
#include <utility>
#include <vector>

struct AviLayout {
	uint32_t usPerFrame = 66666; // 15 frames per second
	int64_t framesCount = -1;    // the main header's total; -1 counts the frames given
	int streams = 2;
	int width = 320, height = 200;
	// Stream headers, written video first.
	std::string videoType = "vids", videoHandler = "cvid";
	std::string audioType = "auds";
	uint32_t audioHandler = 0;
	int64_t videoBufferSize = -1, audioBufferSize = -1; // -1: the largest chunk, rounded up to even
	// Formats.
	int videoFormatWidth = -1, videoFormatHeight = -1; // -1: as the main header
	int planes = 1, bitCount = 24;
	int audioFormatTag = 1, channels = 1, rate = 44100, bits = 8;
	int audioFormatSize = 16; // 18 adds the extension size field
	std::string separatorTag = "JUNK";
	int separatorSize = 4; // bytes of the separator chunk's data
	bool withSeparator = true;
	bool withIndex = true;
	// Extra chunks at the end of the header list, as (tag, data).
	std::vector<std::pair<std::string, Bytes>> extraHeaderChunks;
};

// One frame's record: its sound chunks, then its picture chunks.
struct AviFrame {
	std::vector<Bytes> audio;
	std::vector<Bytes> video;
};

Bytes makeAvi(const AviLayout &layout, const std::vector<AviFrame> &frames);

// The streams of an AVI file: frame period and size from the main header,
// the picture ("##dc", "##db") and sound ("##wb") chunks of "movi" in order.
struct AviStreams {
	uint32_t usPerFrame = 0;
	int width = 0, height = 0;
	std::vector<Bytes> video, audio;
};
bool readAviStreams(const Bytes &file, AviStreams *out);

// Frame i carries picture chunk i and sound chunk i (when there is one); any
// sound chunks left over go with the last frame.
std::vector<AviFrame> framesFromStreams(const AviStreams &streams);
// An AVI file (ffmpeg's) rewritten into the game's layout; false when it
// holds no frames.
bool rewriteAviToGameLayout(const Bytes &in, Bytes *out, const AviLayout &layout = AviLayout());

// UYVY (the overlay) to RGB24 as ffmpeg's Cinepak decoder turns its
// codebooks into colour: r = y + 2v, g = y - u/2 - v (u/2 truncated toward
// zero), b = y + 2u, each clipped to 0 .. 255, with u and v signed.
Bytes uyvyToRgb24(const uint8_t *uyvy, int width, int height, int pitch);

// Cinepak.
enum CinepakChunkId {
	kCinepakV4Full = 0x2000,
	kCinepakV4Selective = 0x2100,
	kCinepakV1Full = 0x2200,
	kCinepakV1Selective = 0x2300,
	kCinepakIntra = 0x3000,
	kCinepakInter = 0x3100,
	kCinepakV1Only = 0x3200,
};

struct CinepakEntry {
	uint8_t y[4];
	int8_t u, v;
};

struct CinepakBlock {
	bool skip = false; // inter chunks only: the block keeps the previous picture
	bool v4 = false;
	uint8_t index[4] = {}; // V1 uses index[0]
};

struct CinepakChunk {
	uint16_t id;
	Bytes payload;
};

struct CinepakStrip {
	int height = 100;
	std::vector<CinepakChunk> chunks;
};

// A frame of the given strips; the frame's strip count field is
// strips.size() unless stripCountField is given.
Bytes makeCinepakFrame(const std::vector<CinepakStrip> &strips, uint8_t flags = 0, int width = 320,
					   int height = 200, int stripCountField = -1);
Bytes cinepakFullCodebook(const std::vector<CinepakEntry> &entries);
// (index, entry) pairs in rising index order.
Bytes cinepakSelectiveCodebook(const std::vector<std::pair<int, CinepakEntry>> &entries);
Bytes cinepakIntraBlocks(const std::vector<CinepakBlock> &blocks);
Bytes cinepakInterBlocks(const std::vector<CinepakBlock> &blocks);
Bytes cinepakV1OnlyBlocks(const std::vector<uint8_t> &indices);
