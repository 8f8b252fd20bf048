// An Ogg Vorbis music track streamed through libvorbisfile, looping forever.
//
// load() opens the stream on a File, which the channel owns from then on: the
// decoder reads it while playing and closes and destroys it with the channel.
// Only stereo at the output rate is played (no resampling, no mono). Samples
// are decoded inside the audio callback into a buffer that grows to the
// callback's size once and is reused; a track that ends inside a buffer goes
// on from its beginning in the same buffer.
#pragma once

#include "audio/mixer.h"

#include <vorbis/vorbisfile.h>

class MixerChannel_Vorbis : public MixerChannel {
public:
	OggVorbis_File _ovf;
	bool _loop = true;
	bool _ovfOpen = false;
	uint8_t *_readBuffer = nullptr;
	int _readBufferSize = 0;
	File *_file = nullptr; // owned until the decoder has taken it over

	MixerChannel_Vorbis();
	~MixerChannel_Vorbis() override;
	bool load(File *f, int outputRate) override;
	int readSamples(int16_t *dst, int frames) override;

private:
	bool growReadBuffer(int bytes);
};
