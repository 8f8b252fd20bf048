// The real device path: the SDL platform on SDL's disk audio driver, which
// writes every buffer the mixer's callback fills to a file. Two WAV sounds
// of different formats and the music track start in the same callback; the
// file must hold their mix (saturated sums, music at three quarters), exact
// or as SDL itself converts it for a device at another rate. SDL converts
// the stream as the format the device was opened with: on a big-endian
// machine, a device opened little-endian turns the mixer's samples into
// noise. The player's volumes scale each channel before it joins the mix:
// at 100 % the file is the same to the bit, at 50 % each channel's samples
// are halved.

#include "audio/mixer.h"
#include "common/file.h"
#include "oracle_tools.h"
#include "platform/systemstub.h"
#include "temp_dir.h"
#include "wav.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void run(const std::string &cmd) {
	ASSERT_TRUE(runQuiet(cmd)) << cmd;
}

// The disk driver's file holds the device's samples as the device was
// opened: int16_t in this machine's byte order, the mixer's own.
std::vector<int16_t> readDeviceSamples(const std::string &path) {
	const std::vector<unsigned char> bytes = readFileBytes(path);
	std::vector<int16_t> out(bytes.size() / 2);
	memcpy(out.data(), bytes.data(), out.size() * 2);
	return out;
}

int16_t saturate(int v) {
	return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// A channel's sample at the player's volume, as the mixer scales it.
int atVolume(int sample, int percent) {
	return percent == 100 ? sample : (sample * (percent * 256 / 100)) >> 8;
}

// Child process: plays the two sounds and the music on the SDL platform with
// the disk driver writing to output, at the player's volume (percent, music
// and sounds alike); returns 0 when all went as expected.
int recordThroughDevice(const std::string &output, const std::string &pathA, const std::string &pathB,
						const std::string &pathMusic, int percent) {
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
	SystemStub *stub = SystemStub_SDL_create();
	stub->init("kv", 640, 480);
	int rc = 0;
	{
		Mixer mixer(stub);
		mixer.openAudio();
		mixer.setVolumes(percent, percent);
		if (stub->getOutputRate() != 22050) {
			fprintf(stderr, "output rate %d\n", stub->getOutputRate());
			rc = 1;
		}
		stub->sleepMs(50); // a few silent buffers first
		int idA = -1, idB = -1, idMusic = -1;
		File fa, fb;
		File *fm = new File;
		fa.open(pathA.c_str(), "rb");
		fb.open(pathB.c_str(), "rb");
		fm->open(pathMusic.c_str(), "rb");
		// One outer lock (the audio lock nests) so that all three start in
		// the same callback.
		stub->lockAudio();
		mixer.playSoundWav(&fa, &idA);
		mixer.playSoundWav(&fb, &idB);
		mixer.playSoundVorbis(fm, &idMusic);
		stub->unlockAudio();
		if (idA == -1 || idB == -1 || idMusic == -1) {
			fprintf(stderr, "ids %d %d %d\n", idA, idB, idMusic);
			rc = 2;
		}
		for (int ms = 0; ms < 5000 && (mixer.isSoundPlaying(idA) || mixer.isSoundPlaying(idB)); ms += 10) {
			stub->sleepMs(10);
		}
		if (mixer.isSoundPlaying(idA) || mixer.isSoundPlaying(idB) || !mixer.isSoundPlaying(idMusic)) {
			fprintf(stderr, "the sounds did not end, or the music did\n");
			rc = 3;
		}
		stub->sleepMs(100);
		mixer.closeAudio();
	}
	stub->shutdown();
	delete stub;
	return rc;
}

// How far the recording is from the expected mix, read at every factor-th
// device frame from the best start near the first sound; differences within
// tolerance times the expected value do not count.
int mixError(const std::vector<int16_t> &recorded, const std::vector<int16_t> &expected, int factor,
			 double tolerance) {
	size_t first = 0;
	while (first < recorded.size() && std::abs(recorded[first]) < 64) {
		++first;
	}
	first /= 2;
	int best = INT_MAX;
	const size_t frames = expected.size() / 2;
	for (size_t start = first > 32 ? first - 32 : 0; start < first + 32; ++start) {
		if ((start + factor * frames) * 2 > recorded.size()) {
			break;
		}
		int worst = 0;
		for (size_t i = 0; i < expected.size() && worst < best; ++i) {
			const int r = recorded[(start + factor * (i / 2)) * 2 + i % 2];
			const int diff = std::abs(r - expected[i]) - int(tolerance * std::abs(expected[i]));
			worst = std::max(worst, diff);
		}
		best = std::min(best, worst);
	}
	return best;
}

class AudioDeviceAtVolume : public testing::TestWithParam<int> {};

TEST_P(AudioDeviceAtVolume, DiskDriverRecordsTheExactMix) {
	const int percent = GetParam();
	ASSERT_EQ(system("command -v oggenc >/dev/null && command -v oggdec >/dev/null"), 0)
		<< "oggenc and oggdec are missing: install vorbis-tools";
	TempDir dir;
	// An 11025 Hz 8-bit mono sound (each frame played twice) and a 22050 Hz
	// 16-bit stereo one, loud enough together to saturate now and then.
	std::vector<uint8_t> bytesA;
	for (int i = 0; i < 2000; ++i) {
		bytesA.push_back(uint8_t(200 + (i % 50)));
	}
	WavFormat specA;
	specA.rate = 11025;
	specA.bits = 8;
	std::vector<int16_t> samplesB;
	for (int i = 0; i < 3000; ++i) {
		samplesB.push_back(int16_t(20000 * std::sin(i * 0.03)));
		samplesB.push_back(int16_t(-15000 + (i * 13) % 9000));
	}
	WavFormat specB;
	specB.channels = 2;
	std::vector<int16_t> music;
	for (int i = 0; i < 5000; ++i) {
		music.push_back(int16_t(9000 * std::sin(i * 0.011)));
		music.push_back(int16_t(9000 * std::cos(i * 0.017)));
	}
	const std::vector<uint8_t> a = makeWav(specA, bytesA), b = makeWav(specB, pcm16Bytes(samplesB)),
							   m = makeWav(specB, pcm16Bytes(music));
	const std::string pathA = dir.write("a.wav", std::vector<unsigned char>(a.begin(), a.end()));
	const std::string pathB = dir.write("b.wav", std::vector<unsigned char>(b.begin(), b.end()));
	const std::string musicWav = dir.write("m.wav", std::vector<unsigned char>(m.begin(), m.end()));
	run("oggenc -Q -o " + dir.path() + "/m.ogg " + musicWav);
	run("oggdec -Q -R -o " + dir.path() + "/m.raw " + dir.path() + "/m.ogg");
	const std::vector<int16_t> musicDecoded = readS16(dir.path() + "/m.raw");
	ASSERT_EQ(musicDecoded.size(), music.size());

	// The mix the callback must produce, frame by frame.
	const size_t frames = 4000;
	std::vector<int16_t> expected;
	for (size_t i = 0; i < frames; ++i) {
		for (int c = 0; c < 2; ++c) {
			int v = 0;
			if (i / 2 < bytesA.size()) {
				v = saturate(v + atVolume((bytesA[i / 2] - 128) * 256, percent));
			}
			if (i < samplesB.size() / 2) {
				v = saturate(v + atVolume(samplesB[2 * i + c], percent));
			}
			const int musicSample = (musicDecoded[(2 * i + c) % musicDecoded.size()] * 192) >> 8;
			expected.push_back(saturate(v + atVolume(musicSample, percent)));
		}
	}

	const std::string output = dir.path() + "/device.raw";
	const pid_t child = fork();
	ASSERT_NE(child, -1);
	if (child == 0) {
		// SDL keeps a few allocations until the process ends: the child ends
		// with _exit, out of the leak checker's way.
		_exit(recordThroughDevice(output, pathA, pathB, dir.path() + "/m.ogg", percent));
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status));
	ASSERT_EQ(WEXITSTATUS(status), 0) << "the device run failed (see above)";

	const std::vector<int16_t> recorded = readDeviceSamples(output);
	ASSERT_GT(recorded.size(), 2 * frames) << "the device file is too short";
	// A device at 22050 Hz takes the mix unchanged (classic SDL 1.2). SDL 1.2
	// on top of SDL2 opens this driver at 44100 Hz and converts: then every
	// other device frame is one of ours, scaled by SDL's resampler by less
	// than half a percent.
	if (mixError(recorded, expected, 1, 0.0) == 0) {
		return;
	}
	const int err = mixError(recorded, expected, 2, 0.005);
	EXPECT_LE(err, 2) << "neither the exact mix nor its 44100 Hz conversion";
}

INSTANTIATE_TEST_SUITE_P(Volumes, AudioDeviceAtVolume, testing::Values(100, 50),
						 [](const testing::TestParamInfo<int> &info) {
							 return "percent" + std::to_string(info.param);
						 });

} // namespace
