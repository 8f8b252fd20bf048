// Sounds: WAV files of every sample layout the mixer plays and a few it
// refuses, and Ogg Vorbis tracks encoded here with libvorbisenc.
#include "seeds.h"
#include "wav.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Interleaved square wave between -9000 and 9000. The sign flips every period frames, and adding c
// puts neighbouring channels in opposite phase: with period 25, frames 0 to 24 hold -9000 on
// channel 0 and 9000 on channel 1.
static std::vector<int16_t> tone(int frames, int channels, int period) {
	std::vector<int16_t> s(size_t(frames) * channels);
	for (int i = 0; i < frames; ++i) {
		for (int c = 0; c < channels; ++c) {
			s[size_t(i) * channels + c] = int16_t(((i / period + c) % 2) ? 9000 : -9000);
		}
	}
	return s;
}

// Unsigned 8-bit samples rest at 128, so the wave swings between 68 and 188. The flip counts
// bytes, not frames: every 20 frames in mono but every 10 in stereo, with both channels alike.
static Bytes pcm8(int frames, int channels) {
	Bytes b(size_t(frames) * channels);
	for (size_t i = 0; i < b.size(); ++i) {
		b[i] = uint8_t(128 + ((i / 20) % 2 ? 60 : -60));
	}
	return b;
}

void seedWav(const SeedWriter &out) {
	static const struct {
		const char *name;
		int channels, rate, bits;
	} kLayouts[] = {
		{"mono8-11025", 1, 11025, 8},   {"mono8-22050", 1, 22050, 8},     {"stereo8-22050", 2, 22050, 8},
		{"mono16-22050", 1, 22050, 16}, {"stereo16-44100", 2, 44100, 16}, {"mono16-8000", 1, 8000, 16},
	};
	for (const auto &l : kLayouts) {
		WavFormat fmt;
		fmt.channels = l.channels;
		fmt.rate = l.rate;
		fmt.bits = l.bits;
		const Bytes samples = l.bits == 8 ? pcm8(300, l.channels) : pcm16Bytes(tone(300, l.channels, 25));
		out.add(std::string(l.name) + ".wav", makeWav(fmt, samples));
	}
	WavFormat lying;
	lying.dataLength = 100000;
	out.add("data-length-lies.wav", makeWav(lying, pcm16Bytes(tone(100, 1, 10))));
	WavFormat odd;
	odd.bits = 8;
	// 33 one-byte samples make an odd chunk size, the case in which RIFF calls for a pad byte.
	out.add("odd-length.wav", makeWav(odd, pcm8(33, 1)));
	WavFormat extra;
	extra.fmtExtraBytes = 2;
	// With this chunk in front, the samples do not start at the usual offset, so a reader has to
	// walk the chunks.
	extra.chunksBeforeData.push_back({"LIST", Bytes(6, 'x')});
	out.add("extra-chunks.wav", makeWav(extra, pcm16Bytes(tone(50, 1, 5))));
}

// A short track of a few tones, as oggenc would write it.
static Bytes encodeVorbis(int channels, int rate, int frames, float quality, int serial) {
	vorbis_info vi;
	vorbis_info_init(&vi);
	Bytes file;
	if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
		vorbis_info_clear(&vi);
		// The empty result tells seedOgg that the encoder refused the settings.
		return file;
	}
	vorbis_comment vc;
	vorbis_comment_init(&vc);
	vorbis_dsp_state vd;
	vorbis_block vb;
	vorbis_analysis_init(&vd, &vi);
	vorbis_block_init(&vd, &vb);
	ogg_stream_state os;
	ogg_stream_init(&os, serial);
	ogg_packet header, comment, codebooks;
	vorbis_analysis_headerout(&vd, &vc, &header, &comment, &codebooks);
	ogg_stream_packetin(&os, &header);
	ogg_stream_packetin(&os, &comment);
	ogg_stream_packetin(&os, &codebooks);
	ogg_page og;
	auto emit = [&] {
		// og points into memory owned by os, which a later libogg call may reuse, so the page is
		// copied at once.
		file.insert(file.end(), og.header, og.header + og.header_len);
		file.insert(file.end(), og.body, og.body + og.body_len);
	};
	// Vorbis audio has to begin on a fresh page after the three header packets; flushing ends the
	// header pages here.
	while (ogg_stream_flush(&os, &og)) {
		emit();
	}
	const int step = 1024;
	for (int done = 0; done <= frames; done += step) {
		const int n = done < frames ? std::min(step, frames - done) : 0;
		if (n > 0) {
			float **buf = vorbis_analysis_buffer(&vd, n);
			for (int i = 0; i < n; ++i) {
				const double t = double(done + i) / rate;
				for (int c = 0; c < channels; ++c) {
					// The pitch rises 40 Hz every eighth of a second, and channel 1 lies 110 Hz
					// above channel 0: at 0.3 s, int(2.4) is 2, which gives 300 Hz and 410 Hz.
					buf[c][i] = float(0.3 * sin(2 * M_PI * (220.0 + 110.0 * c + 40.0 * int(t * 8)) * t));
				}
			}
		}
		vorbis_analysis_wrote(&vd, n);
		ogg_packet op;
		while (vorbis_analysis_blockout(&vd, &vb) == 1) {
			vorbis_analysis(&vb, nullptr);
			vorbis_bitrate_addblock(&vb);
			// Packets come out of the bitrate manager, hence the null packet passed to
			// vorbis_analysis; one block may give none or several.
			while (vorbis_bitrate_flushpacket(&vd, &op)) {
				ogg_stream_packetin(&os, &op);
				while (ogg_stream_pageout(&os, &og)) {
					emit();
				}
			}
		}
		if (n == 0) {
			break;
		}
	}
	// pageout holds packets back until a page is full enough, so the rest is forced out here.
	while (ogg_stream_flush(&os, &og)) {
		emit();
	}
	ogg_stream_clear(&os);
	vorbis_block_clear(&vb);
	vorbis_dsp_clear(&vd);
	vorbis_comment_clear(&vc);
	// The info goes last because the encoder state was set up from it and refers to it.
	vorbis_info_clear(&vi);
	return file;
}

void seedOgg(const SeedWriter &out) {
	static const struct {
		const char *name;
		int channels, rate, frames;
		float quality;
	} kTracks[] = {
		{"stereo-22050", 2, 22050, 6000, 0.0f},     {"stereo-22050-long", 2, 22050, 30000, -0.1f},
		{"stereo-44100", 2, 44100, 4000, 0.1f},     {"mono-22050", 1, 22050, 4000, 0.0f},
		{"stereo-22050-tiny", 2, 22050, 100, 0.0f},
	};
	int serial = 1;
	for (const auto &t : kTracks) {
		const Bytes track = encodeVorbis(t.channels, t.rate, t.frames, t.quality, serial++);
		if (track.empty()) {
			fprintf(stderr, "kv-fuzz-seeds: libvorbisenc refused %s\n", t.name);
			continue;
		}
		out.add(std::string(t.name) + ".ogg", track);
	}
}
