#include "audio/mixer_channel_wav.h"

#include "common/file.h"
#include "common/util.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Offsets of the fixed header layout.
static const int kWavFmtTagOffset = 8;
static const int kWavDataTagOffset = 36;
static const int kWavSamplesOffset = 44;
static const int kWavPcm = 1;
static const int kWavVolume = 256; // samples are mixed unscaled

// The three rates the game's sounds were recorded at.
static const int kWavRates[] = {11025, 22050, 44100};

static bool isAcceptedRate(uint32_t rate) {
	for (int r : kWavRates) {
		if (rate == uint32_t(r)) {
			return true;
		}
	}
	return false;
}

static bool readTag(File *f, const char *tag) {
	const size_t len = strlen(tag);
	char buf[8];
	return f->read(buf, len) == len && memcmp(buf, tag, len) == 0;
}

bool wavCutShort(File *f, char *why, size_t whySize) {
	const uint32_t fileSize = f->size();
	if (fileSize < uint32_t(kWavSamplesOffset)) {
		snprintf(why, whySize, "it ends at byte %u, inside its %d-byte header", fileSize, kWavSamplesOffset);
		return true;
	}
	f->seek(kWavFmtTagOffset, SEEK_SET);
	if (!readTag(f, "WAVEfmt ")) {
		return false;
	}
	f->seek(kWavDataTagOffset, SEEK_SET);
	if (!readTag(f, "data")) {
		return false;
	}
	const uint32_t claimed = f->readUint32LE(), held = fileSize - kWavSamplesOffset;
	if (claimed <= held) {
		return false;
	}
	snprintf(why, whySize, "its data chunk claims %u bytes, the file holds %u after its %d-byte header",
			 claimed, held, kWavSamplesOffset);
	return true;
}

MixerChannel_Wav::~MixerChannel_Wav() {
	free(_data);
}

bool MixerChannel_Wav::load(File *f, int outputRate) {
	f->seek(kWavFmtTagOffset, SEEK_SET);
	if (!readTag(f, "WAVEfmt ")) {
		return false;
	}
	f->readUint32LE(); // format chunk length
	const int compression = f->readUint16LE();
	const int channels = f->readUint16LE();
	const uint32_t rate = f->readUint32LE();
	f->readUint32LE(); // bytes per second
	f->readUint16LE(); // block alignment
	const int bits = f->readUint16LE();
	if (compression != kWavPcm || (channels != 1 && channels != 2) || !isAcceptedRate(rate) ||
		(bits != 8 && bits != 16)) {
		warning("Unhandled wav/pcm format compression %d channels %d rate %d bits %d", compression, channels,
				int(rate), bits);
		return false;
	}
	if (!readTag(f, "data")) {
		return false;
	}
	// Without an opened device there is no rate to step to: the sound is
	// refused rather than divided by zero.
	if (outputRate <= 0) {
		return false;
	}
	// A step of 0 (an output rate above 256 times the sound's) would hold
	// the slot forever on the first sample.
	if ((int64_t(rate) * 256) / outputRate == 0) {
		return false;
	}
	// A data length that runs past the end of the file keeps only the bytes
	// the file holds.
	uint32_t dataSize = f->readUint32LE();
	const uint32_t fileSize = f->size();
	const uint32_t available = fileSize > uint32_t(kWavSamplesOffset) ? fileSize - kWavSamplesOffset : 0;
	if (dataSize > available) {
		dataSize = available;
	}
	if (dataSize > uint32_t(INT_MAX)) {
		dataSize = INT_MAX;
	}
	_bits = bits;
	_stereo = (channels == 2);
	_step = int((int64_t(rate) * 256) / outputRate);
	_pos = 0;
	_data = (uint8_t *)malloc(dataSize ? dataSize : 1);
	if (!_data) {
		return false;
	}
	_dataSize = int(f->read(_data, dataSize));
	return true;
}

// Source frames whose every byte lies inside the data; a partial frame at
// the end (a lone byte, a left sample without its right one) is not played.
int MixerChannel_Wav::framesInData() const {
	const int bytesPerFrame = (_bits / 8) * (_stereo ? 2 : 1);
	return _dataSize / bytesPerFrame;
}

// One loop per sample layout, so that the per-sample work has no branch on
// the format. src is the current source frame and frac the position inside
// it in 1/256; the count output frames are known to stay inside the data,
// and count * step fits 32 bits.
template <int kBits, bool kStereo>
static void mixFrames(const uint8_t *__restrict src, uint32_t frac, uint32_t step, int16_t *__restrict dst,
					  int count) {
	const int bytesPerFrame = (kBits / 8) * (kStereo ? 2 : 1);
	for (int i = 0; i < count; ++i, frac += step) {
		const uint8_t *p = src + (frac >> 8) * bytesPerFrame;
		int left, right;
		if (kBits == 8) {
			left = (p[0] - 128) * 256; // unsigned bytes, 128 is silence
			right = kStereo ? (p[1] - 128) * 256 : left;
		} else {
			left = int16_t(p[0] | (p[1] << 8));
			right = kStereo ? int16_t(p[2] | (p[3] << 8)) : left;
		}
		mixSample(&dst[2 * i], left, kWavVolume);
		mixSample(&dst[2 * i + 1], right, kWavVolume);
	}
}

// A 16-bit sound at the output rate: the source samples map one to one onto
// the output, in a loop the compiler can vectorise.
static void mixUnitStep16(const uint8_t *__restrict src, bool stereo, int16_t *__restrict dst, int count) {
	if (stereo) {
		for (int j = 0; j < 2 * count; ++j) {
			mixSample(&dst[j], int16_t(src[2 * j] | (src[2 * j + 1] << 8)), kWavVolume);
		}
	} else {
		for (int i = 0; i < count; ++i) {
			const int v = int16_t(src[2 * i] | (src[2 * i + 1] << 8));
			mixSample(&dst[2 * i], v, kWavVolume);
			mixSample(&dst[2 * i + 1], v, kWavVolume);
		}
	}
}

int MixerChannel_Wav::readSamples(int16_t *dst, int frames) {
	// Output frames left before the position passes the last whole frame.
	const int64_t end = int64_t(framesInData()) << 8;
	const int64_t left = _pos < end ? (end - _pos + _step - 1) / _step : 0;
	int count = left < frames ? int(left) : frames;
	const int bytesPerFrame = (_bits / 8) * (_stereo ? 2 : 1);
	const int chunk = int((INT32_MAX - 256) / _step);
	const int produced = count;
	while (count > 0) {
		const int n = count < chunk ? count : chunk;
		const uint8_t *src = _data + (_pos >> 8) * bytesPerFrame;
		const uint32_t frac = uint32_t(_pos & 255);
		if (_bits == 16 && _step == 256) {
			mixUnitStep16(src, _stereo, dst, n);
		} else if (_bits == 8) {
			(_stereo ? mixFrames<8, true> : mixFrames<8, false>)(src, frac, _step, dst, n);
		} else {
			(_stereo ? mixFrames<16, true> : mixFrames<16, false>)(src, frac, _step, dst, n);
		}
		_pos += int64_t(n) * _step;
		dst += 2 * n;
		count -= n;
	}
	return produced;
}
