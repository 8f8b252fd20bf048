// Decoder of the Cinepak frames of the game's movies.
//
// Accepts frames of exactly 320 x 200 pixels in two strips with 6-byte
// colour codebooks, and writes the blocks each frame codes straight into the
// overlay picture _yuvFrame (packed UYVY, _yuvPitch bytes a row) that the
// caller sets before each decode: skipped blocks keep the previous frame's
// pixels, and no colour conversion happens here. Codebooks persist from
// frame to frame. Whatever the frame holds, nothing is read outside the
// given bytes and nothing written outside the codebooks or the 320 x 200
// picture; a frame of another size or strip count is skipped.
#pragma once

#include <cstdint>

struct CinepakBlockCursor;

class Cinepak_Decoder {
public:
	static const int MAX_STRIPS = 2;
	static const int kCodebookSize = 256;

	// Chroma is kept as the bitstream byte with its top bit flipped: the
	// signed chroma of Cinepak becomes the offset chroma of UYVY.
	struct CodebookEntry {
		uint8_t y[4];
		uint8_t u, v;
		uint8_t unused[2];
	};

	// Decodes one frame; false when its header was refused or the picture is
	// missing (nothing written then). The bitstream's own strip and chunk
	// sizes govern, clipped to the size bytes given.
	bool decode(const uint8_t *data, int size);

	const uint8_t *_data = nullptr;
	CodebookEntry _v1Codebooks[MAX_STRIPS][kCodebookSize] = {};
	CodebookEntry _v4Codebooks[MAX_STRIPS][kCodebookSize] = {};
	int _w = 0, _h = 0;
	int _xPos = 0, _yPos = 0;
	uint8_t *_yuvFrame = nullptr;
	int _yuvPitch = 0;

private:
	typedef const uint8_t *(Cinepak_Decoder::*ChunkHandler)(int strip, const uint8_t *p, int n);
	struct ChunkType {
		uint16_t id;
		ChunkHandler handle;
	};
	static const ChunkType kChunkTypes[];

	bool decodeStrip(int strip);
	const uint8_t *readFullV4Codebook(int strip, const uint8_t *p, int n);
	const uint8_t *readSelectiveV4Codebook(int strip, const uint8_t *p, int n);
	const uint8_t *readFullV1Codebook(int strip, const uint8_t *p, int n);
	const uint8_t *readSelectiveV1Codebook(int strip, const uint8_t *p, int n);
	const uint8_t *decodeIntraBlocks(int strip, const uint8_t *p, int n);
	const uint8_t *decodeInterBlocks(int strip, const uint8_t *p, int n);
	const uint8_t *decodeV1Blocks(int strip, const uint8_t *p, int n);
	// One vector chunk walked from the block position, which then moves on.
	typedef void (*BlockWalker)(CinepakBlockCursor &c, const CodebookEntry *v1, const CodebookEntry *v4,
								const uint8_t *p, const uint8_t *end);
	const uint8_t *walkBlocks(BlockWalker walk, int strip, const uint8_t *p, int n);

	const uint8_t *readFullCodebook(CodebookEntry *codebook, const uint8_t *p, int n);
	const uint8_t *readSelectiveCodebook(CodebookEntry *codebook, const uint8_t *p, int n);

	const uint8_t *_dataEnd = nullptr;
	int _bottom = 0; // the current strip ends above this row
};
