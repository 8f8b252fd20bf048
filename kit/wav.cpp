#include "wav.h"

#include "bytes.h"

namespace {

// A RIFF chunk: tag, length, bytes, and the pad byte RIFF puts after an odd
// length.
void chunk(ByteWriter &w, const std::string &tag, const std::vector<uint8_t> &b, uint32_t length) {
	w.text(tag.substr(0, 4)).u32(length).bytes(b).align(2);
}

std::vector<uint8_t> formatChunk(const WavSpec &spec) {
	ByteWriter w;
	const int blockAlign = spec.channels * ((spec.bits + 7) / 8);
	w.u16(uint16_t(spec.compression)).u16(uint16_t(spec.channels)).u32(uint32_t(spec.rate));
	w.u32(uint32_t(spec.rate) * blockAlign).u16(uint16_t(blockAlign)).u16(uint16_t(spec.bits));
	if (spec.fmtExtraBytes >= 2) {
		w.u16(uint16_t(spec.fmtExtraBytes - 2)).zeros(spec.fmtExtraBytes - 2); // extension size, extension
	} else if (spec.fmtExtraBytes == 1) {
		w.u8(0);
	}
	return w.take();
}

} // namespace

std::vector<uint8_t> makeWav(const WavSpec &spec, const std::vector<uint8_t> &sampleBytes) {
	ByteWriter body;
	body.text("WAVE");
	const std::vector<uint8_t> fmt = formatChunk(spec);
	chunk(body, "fmt ", fmt, uint32_t(fmt.size()));
	for (const WavChunk &c : spec.chunksBeforeData) {
		chunk(body, c.tag, c.bytes, uint32_t(c.bytes.size()));
	}
	const uint32_t dataLength =
		spec.dataLength >= 0 ? uint32_t(spec.dataLength) : uint32_t(sampleBytes.size());
	chunk(body, "data", sampleBytes, dataLength);

	ByteWriter file;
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
