// An Ogg Vorbis track on any bytes through the mixer: opened by the music
// channel, which owns the file from then on, and decoded for two seconds of
// output, long enough for the short seed tracks to loop. Every page carries
// a checksum, which nearly every mutation breaks, so that libogg drops the
// page before the decoder sees it: the input is played as it is, and once
// more with the checksums of its pages made right, which takes the damage
// into the decoder and the channel's handling of what it returns.
#include "fuzz_audio.h"
#include "fuzz_support.h"

#include "common/file.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

// The Ogg page checksum: CRC-32 of polynomial 0x04C11DB7, not reflected, from
// 0, over the page with its checksum field zeroed.
static uint32_t oggChecksum(const uint8_t *p, size_t n) {
	static uint32_t table[256];
	if (!table[1]) {
		for (uint32_t i = 0; i < 256; ++i) {
			uint32_t r = i << 24;
			for (int k = 0; k < 8; ++k) {
				r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
			}
			table[i] = r;
		}
	}
	uint32_t crc = 0;
	for (size_t i = 0; i < n; ++i) {
		crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
	}
	return crc;
}

// Rewrites the checksum of every whole page; true when one changed.
static bool fixPageChecksums(std::vector<uint8_t> &b) {
	static const size_t kHeader = 27, kChecksumAt = 22;
	bool changed = false;
	size_t pos = 0;
	while (pos + kHeader <= b.size()) {
		if (memcmp(&b[pos], "OggS", 4) != 0) {
			++pos;
			continue;
		}
		const size_t segments = b[pos + 26];
		if (pos + kHeader + segments > b.size()) {
			break;
		}
		size_t len = kHeader + segments;
		for (size_t i = 0; i < segments; ++i) {
			len += b[pos + kHeader + i];
		}
		if (pos + len > b.size()) {
			break;
		}
		uint8_t stored[4];
		memcpy(stored, &b[pos + kChecksumAt], 4);
		memset(&b[pos + kChecksumAt], 0, 4);
		const uint32_t crc = oggChecksum(&b[pos], len);
		for (int i = 0; i < 4; ++i) {
			b[pos + kChecksumAt + i] = uint8_t(crc >> (8 * i));
		}
		changed = changed || memcmp(stored, &b[pos + kChecksumAt], 4) != 0;
		pos += len;
	}
	return changed;
}

static void play(const uint8_t *data, size_t size) {
	runGuarded([&] {
		mixSound(2 * kFuzzOutputRate / kFuzzCallbackFrames, [&](Mixer &mixer, int *soundId) {
			File *f = new File;
			if (!openBytes(f, data, size)) {
				delete f;
				return;
			}
			mixer.playSoundVorbis(f, soundId);
		});
	});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	play(data, size);
	std::vector<uint8_t> fixed(data, data + size);
	if (fixPageChecksums(fixed)) {
		play(fixed.data(), fixed.size());
	}
	return 0;
}
