// A whole uncompressed WAV sound held in memory and played once.
//
// load() reads a fixed header layout ("WAVEfmt " at 8, a 16-byte PCM format
// chunk, "data" at 36, samples from 44), not a general chunk walk. The raw
// sample bytes stay as they are in the file and are converted while mixing;
// the rate is matched to the output by nearest-lower-sample stepping in
// 1/256 frame. No sample is ever fetched outside the bytes actually read.
#pragma once

#include "audio/mixer.h"

#include <cstddef>
#include <cstdint>

class MixerChannel_Wav : public MixerChannel {
public:
	uint8_t *_data = nullptr;
	int _dataSize = 0;
	// Play position in 1/256 frame. 64 bits wide so that a long sound cannot
	// overflow it before its data runs out.
	int64_t _pos = 0;
	int _step = 0;
	int _bits = 0;
	bool _stereo = false;

	~MixerChannel_Wav() override;
	bool load(File *f, int outputRate) override;
	int readSamples(int16_t *dst, int frames) override;

private:
	int framesInData() const;
};

// Whether a file of load()'s layout is cut short: it ends inside the 44-byte
// header, or its data chunk claims more bytes than follow the header (load()
// plays the bytes there are). The reason is written to why. A file whose tags
// are not where load() looks for them is of another format, not cut short.
bool wavCutShort(File *f, char *why, size_t whySize);
