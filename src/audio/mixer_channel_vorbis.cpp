#include "audio/mixer_channel_vorbis.h"

#include "common/file.h"
#include "common/util.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

static const int kVorbisVolume = 192; // the music plays at three quarters
static const int kVorbisChannels = 2;
static const int kBytesPerFrame = 4; // two signed 16-bit samples

// The decoder's view of a File.
static size_t fileRead(void *ptr, size_t size, size_t count, void *datasource) {
	if (size == 0 || count == 0) {
		return 0;
	}
	// One request never exceeds what a File read can carry.
	if (count > UINT32_MAX / size) {
		count = UINT32_MAX / size;
	}
	const uint32_t n = ((File *)datasource)->read(ptr, uint32_t(size * count));
	return n / size;
}

static int fileSeek(void *datasource, ogg_int64_t offset, int whence) {
	((File *)datasource)->seek(int32_t(offset), whence);
	return 0;
}

static int fileClose(void *datasource) {
	File *f = (File *)datasource;
	f->close();
	delete f;
	return 0;
}

static long fileTell(void *datasource) {
	return long(((File *)datasource)->tell());
}

static const ov_callbacks kFileCallbacks = {fileRead, fileSeek, fileClose, fileTell};

MixerChannel_Vorbis::MixerChannel_Vorbis() {
	memset(&_ovf, 0, sizeof(_ovf));
}

MixerChannel_Vorbis::~MixerChannel_Vorbis() {
	if (_ovfOpen) {
		ov_clear(&_ovf); // closes and destroys the File through fileClose
	}
	delete _file;
	free(_readBuffer);
}

bool MixerChannel_Vorbis::load(File *f, int outputRate) {
	_file = f;
	// On failure the decoder leaves its data source alone, so the File stays
	// ours and goes with the channel.
	if (ov_open_callbacks(f, &_ovf, nullptr, 0, kFileCallbacks) < 0) {
		warning("Invalid .ogg file");
		return false;
	}
	_file = nullptr;
	_ovfOpen = true;
	const vorbis_info *vi = ov_info(&_ovf, -1);
	const int channels = vi ? vi->channels : 0;
	const int rate = vi ? int(vi->rate) : 0;
	if (channels != kVorbisChannels || rate != outputRate) {
		warning("Unhandled ogg/pcm format ch %d rate %d", channels, rate);
		return false;
	}
	return true;
}

bool MixerChannel_Vorbis::growReadBuffer(int bytes) {
	if (_readBufferSize >= bytes) {
		return true;
	}
	free(_readBuffer);
	_readBuffer = (uint8_t *)malloc(bytes);
	_readBufferSize = _readBuffer ? bytes : 0;
	return _readBuffer != nullptr;
}

int MixerChannel_Vorbis::readSamples(int16_t *dst, int frames) {
	int bytes = frames * kBytesPerFrame;
	if (!growReadBuffer(bytes)) {
		return 0;
	}
	int total = 0;
	bool rewound = false;
	while (bytes > 0) {
		const long rc = ov_read(&_ovf, (char *)_readBuffer, bytes, 0, 2, 1, nullptr);
		if (rc < 0) {
			return 0; // a decode error ends the music
		}
		if (rc == 0) {
			if (!_loop) {
				return total;
			}
			// A stream that gives nothing even from its start would keep the
			// audio thread here forever: it ends instead.
			if (rewound || ov_raw_seek(&_ovf, 0) != 0) {
				return 0;
			}
			rewound = true;
			continue;
		}
		rewound = false;
		const int count = int(rc / 2);
		for (int j = 0; j < count; ++j) {
			const int16_t v = int16_t(_readBuffer[2 * j] | (_readBuffer[2 * j + 1] << 8));
			mixSample(&dst[total + j], v, kVorbisVolume);
		}
		bytes -= int(rc);
		total += count;
	}
	return total;
}
