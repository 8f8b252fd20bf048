// WAV writer of the authoring kit.
//
// Writes RIFF "WAVE" files from raw sample bytes: a PCM format chunk of 16
// bytes (or longer, with the extension size field, when asked), any extra
// chunks before "data", and the "data" chunk, padded to an even length as
// RIFF requires. Every field can be set to a value the engine must refuse,
// and the data length can be made to lie, so that tests can build damaged
// files too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavChunk {
	std::string tag; // four characters
	std::vector<uint8_t> bytes;
};

struct WavFormat {
	int compression = 1; // 1 is PCM
	int channels = 1;
	int rate = 22050;
	int bits = 16;
	int fmtExtraBytes = 0; // > 0: a format chunk of 16 + fmtExtraBytes bytes
	std::vector<WavChunk> chunksBeforeData;
	int64_t dataLength = -1; // the "data" length field; -1 writes the true one
};

// The whole file for the given sample bytes (as they are stored: 8-bit
// unsigned or 16-bit signed little-endian, channels interleaved).
std::vector<uint8_t> makeWav(const WavFormat &wavFormat, const std::vector<uint8_t> &sampleBytes);

// 16-bit signed values as little-endian bytes.
std::vector<uint8_t> pcm16Bytes(const std::vector<int16_t> &samples);
