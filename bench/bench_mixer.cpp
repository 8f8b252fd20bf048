// The mixer's callback at the device's 256 frames.
//
// BM_mixWav4: four WAV channels (11025 Hz 8-bit mono, 22050 Hz 16-bit
// stereo and mono, 44100 Hz 16-bit mono) mixed into one buffer; beside it
// BM_mixFloor4, a plain loop adding four ready 16-bit stereo buffers with
// saturation, the least any four-channel mix must do.
// BM_mixVorbis: the looping music channel; beside it BM_vorbisOvRead,
// libvorbisfile's ov_read alone filling the same 1,024 bytes of the same
// track, looping the same way.
// Each reports callbacks per second and x_realtime, seconds of sound made
// per second of running.

#include "audio/mixer.h"
#include "common/file.h"
#include "platform/systemstub_headless.h"
#include "wav.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kFrames = 256;
const int kRate = 22050;

// The test sounds, written once into a temporary folder.
struct BenchFiles {
	std::string dir, wav[4], ogg;
	bool ok = false;

	BenchFiles() {
		char pattern[] = "/tmp/kv-bench-XXXXXX";
		if (!mkdtemp(pattern)) {
			return;
		}
		dir = pattern;
		const struct {
			int channels, rate, bits;
		} formats[4] = {{1, 11025, 8}, {2, 22050, 16}, {1, 22050, 16}, {1, 44100, 16}};
		for (int i = 0; i < 4; ++i) {
			wav[i] = dir + "/s" + std::to_string(i) + ".wav";
			write(wav[i], formats[i].channels, formats[i].rate, formats[i].bits, 10 * formats[i].rate);
		}
		const std::string music = dir + "/music.wav";
		write(music, 2, kRate, 16, 20 * kRate);
		ogg = dir + "/music.ogg";
		ok = system(("oggenc -Q -o " + ogg + " " + music).c_str()) == 0;
		if (!ok) {
			fprintf(stderr, "oggenc is missing: install vorbis-tools\n");
		}
	}
	~BenchFiles() {
		if (!dir.empty()) {
			system(("rm -rf " + dir).c_str());
		}
	}
	static void write(const std::string &path, int channels, int rate, int bits, int frames) {
		std::vector<uint8_t> data;
		for (int i = 0; i < frames * channels; ++i) {
			const int v = int(12000 * std::sin(i * 0.013) + 3000 * std::sin(i * 0.29));
			if (bits == 8) {
				data.push_back(uint8_t((v >> 8) + 128));
			} else {
				data.push_back(uint8_t(v & 0xFF));
				data.push_back(uint8_t((v >> 8) & 0xFF));
			}
		}
		WavFormat wavFormat;
		wavFormat.channels = channels;
		wavFormat.rate = rate;
		wavFormat.bits = bits;
		const std::vector<uint8_t> bytes = makeWav(wavFormat, data);
		if (FILE *f = fopen(path.c_str(), "wb")) {
			fwrite(bytes.data(), 1, bytes.size(), f);
			fclose(f);
		}
	}
};

BenchFiles &files() {
	static BenchFiles f;
	return f;
}

void reportRates(benchmark::State &state) {
	state.SetItemsProcessed(state.iterations());
	state.counters["x_realtime"] =
		benchmark::Counter(double(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}

void BM_mixWav4(benchmark::State &state) {
	if (!files().ok) {
		state.SkipWithError("no test sounds");
		return;
	}
	SystemStub_Headless stub;
	Mixer mixer(&stub);
	mixer.openAudio();
	int ids[4];
	auto start = [&](int i) {
		File f;
		f.open(files().wav[i].c_str(), "rb");
		mixer.playSoundWav(&f, &ids[i]);
	};
	for (int i = 0; i < 4; ++i) {
		start(i);
	}
	std::vector<int16_t> buf(2 * kFrames);
	for (auto _ : state) {
		mixer.mix(buf.data(), 2 * kFrames);
		benchmark::DoNotOptimize(buf.data());
		for (int i = 0; i < 4; ++i) {
			if (!mixer._channels[ids[i] & 15]) {
				state.PauseTiming();
				start(i);
				state.ResumeTiming();
			}
		}
	}
	reportRates(state);
}
BENCHMARK(BM_mixWav4);

void BM_mixFloor4(benchmark::State &state) {
	std::vector<int16_t> src[4], buf(2 * kFrames);
	for (int c = 0; c < 4; ++c) {
		for (int i = 0; i < 2 * kFrames; ++i) {
			src[c].push_back(int16_t(9000 * std::sin((i + c * 100) * 0.013)));
		}
	}
	for (auto _ : state) {
		for (int i = 0; i < 2 * kFrames; ++i) {
			buf[i] = 0;
		}
		for (int c = 0; c < 4; ++c) {
			for (int i = 0; i < 2 * kFrames; ++i) {
				const int s = buf[i] + src[c][i];
				buf[i] = int16_t(s < -32768 ? -32768 : (s > 32767 ? 32767 : s));
			}
		}
		benchmark::DoNotOptimize(buf.data());
		benchmark::ClobberMemory();
	}
	reportRates(state);
}
BENCHMARK(BM_mixFloor4);

void BM_mixVorbis(benchmark::State &state) {
	if (!files().ok) {
		state.SkipWithError("no music track");
		return;
	}
	SystemStub_Headless stub;
	Mixer mixer(&stub);
	mixer.openAudio();
	File *f = new File;
	f->open(files().ogg.c_str(), "rb");
	int id;
	mixer.playSoundVorbis(f, &id);
	std::vector<int16_t> buf(2 * kFrames);
	for (auto _ : state) {
		mixer.mix(buf.data(), 2 * kFrames);
		benchmark::DoNotOptimize(buf.data());
	}
	if (!mixer.isSoundPlaying(id)) {
		state.SkipWithError("the music stopped");
	}
	reportRates(state);
}
BENCHMARK(BM_mixVorbis);

// The anchor: the decoder alone, through its own stdio callbacks.
void BM_vorbisOvRead(benchmark::State &state) {
	OggVorbis_File ovf;
	if (!files().ok || ov_fopen(files().ogg.c_str(), &ovf) < 0) {
		state.SkipWithError("no music track");
		return;
	}
	std::vector<char> buf(4 * kFrames);
	for (auto _ : state) {
		int bytes = 4 * kFrames;
		while (bytes > 0) {
			const long rc = ov_read(&ovf, buf.data(), bytes, 0, 2, 1, nullptr);
			if (rc <= 0) {
				ov_raw_seek(&ovf, 0);
				continue;
			}
			bytes -= int(rc);
		}
		benchmark::DoNotOptimize(buf.data());
	}
	ov_clear(&ovf);
	reportRates(state);
}
BENCHMARK(BM_vorbisOvRead);

} // namespace
