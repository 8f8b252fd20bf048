/*
 * Builds a WAV file in memory. The chunks are collected in a body first, because the RIFF header
 * in front of them needs their total size.
 */
#include "wav.h"

#include "bytes.h"

namespace {

// A RIFF chunk: tag, length, bytes, and the pad byte RIFF puts after an odd
// length.
void chunk(ByteWriter &w, const std::string &tag, const std::vector<uint8_t> &b, uint32_t length) {
	// The length is passed apart from the bytes, so that the "data" chunk can state another one.
	w.text(tag.substr(0, 4)).u32(length).bytes(b).align(2);
}

std::vector<uint8_t> formatChunk(const WavFormat &wavFormat) {
	ByteWriter w;
	// Bits are rounded up to whole bytes: 12 bits in two channels give 4.
	const int blockAlign = wavFormat.channels * ((wavFormat.bits + 7) / 8);
	w.u16(uint16_t(wavFormat.compression)).u16(uint16_t(wavFormat.channels)).u32(uint32_t(wavFormat.rate));
	w.u32(uint32_t(wavFormat.rate) * blockAlign).u16(uint16_t(blockAlign)).u16(uint16_t(wavFormat.bits));
	if (wavFormat.fmtExtraBytes >= 2) {
		w.u16(uint16_t(wavFormat.fmtExtraBytes - 2))
			.zeros(wavFormat.fmtExtraBytes - 2); // extension size, extension
	} else if (wavFormat.fmtExtraBytes == 1) {
		w.u8(0);
	}
	return w.take();
}

} // namespace

std::vector<uint8_t> makeWav(const WavFormat &wavFormat, const std::vector<uint8_t> &sampleBytes) {
	ByteWriter body;
	body.text("WAVE");
	const std::vector<uint8_t> fmt = formatChunk(wavFormat);
	chunk(body, "fmt ", fmt, uint32_t(fmt.size()));
	for (const WavChunk &c : wavFormat.chunksBeforeData) {
		chunk(body, c.tag, c.bytes, uint32_t(c.bytes.size()));
	}
	const uint32_t dataLength =
		wavFormat.dataLength >= 0 ? uint32_t(wavFormat.dataLength) : uint32_t(sampleBytes.size());
	chunk(body, "data", sampleBytes, dataLength);

	ByteWriter file;
	// The size covers "WAVE" and the chunks as really written, without the 8 bytes of "RIFF" and
	// the size itself.
	file.text("RIFF").u32(uint32_t(body.size())).bytes(body.data());
	return file.take();
}

std::vector<uint8_t> pcm16Bytes(const std::vector<int16_t> &samples) {
	ByteWriter w;
	for (int16_t s : samples) {
		w.i16(s);
	}
	return w.take();
}
