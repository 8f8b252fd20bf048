// MixerChannel_Vorbis against oggenc and oggdec: a stereo 22050 Hz track
// decodes through our channel exactly as oggdec decodes it, scaled by
// 192/256, and loops from its first sample inside the buffer in which it
// ends; mono and 44100 Hz tracks and non-Ogg files are refused with their
// warnings; a stream with no samples and damaged streams end the channel
// instead of holding the audio thread.

#include "audio/mixer.h"
#include "audio/mixer_channel_vorbis.h"
#include "common/file.h"
#include "oracle_tools.h"
#include "platform/systemstub_headless.h"
#include "temp_dir.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void run(const std::string &cmd) {
	ASSERT_TRUE(runQuiet(cmd)) << cmd;
}

// Encodes frames of a two-tone signal with oggenc; returns the .ogg path.
std::string makeTrack(const TempDir &dir, const std::string &name, int channels, int rate, int frames) {
	std::vector<int16_t> samples;
	for (int i = 0; i < frames; ++i) {
		for (int c = 0; c < channels; ++c) {
			const double f = c == 0 ? 440.0 : 660.0;
			samples.push_back(
				int16_t(20000 * std::sin(2 * M_PI * f * i / rate) + 5000 * std::sin(0.37 * i * (c + 1))));
		}
	}
	WavFormat wavFormat;
	wavFormat.channels = channels;
	wavFormat.rate = rate;
	const std::vector<uint8_t> bytes = makeWav(wavFormat, pcm16Bytes(samples));
	const std::string wav = dir.write(name + ".wav", std::vector<unsigned char>(bytes.begin(), bytes.end()));
	const std::string ogg = dir.path() + "/" + name + ".ogg";
	run("oggenc -Q -q 3 -o " + ogg + " " + wav);
	return ogg;
}

struct VorbisRig {
	SystemStub_Headless stub;
	Mixer mixer{&stub};
	int id = 12345;

	VorbisRig() { mixer.openAudio(); }
	// Hands the track to the mixer as the game does; returns the warnings.
	std::string play(const std::string &path) {
		File *f = new File;
		EXPECT_TRUE(f->open(path.c_str(), "rb"));
		testing::internal::CaptureStderr();
		mixer.playSoundVorbis(f, &id);
		EXPECT_EQ(stub._audioLockDepth, 0);
		return testing::internal::GetCapturedStderr();
	}
	// Runs callbacks of the given size until at least frames frames came out.
	std::vector<int16_t> pump(int frames, int perCallback) {
		std::vector<int16_t> out;
		while (int(out.size()) < 2 * frames) {
			const std::vector<int16_t> buf = stub.pumpAudio(perCallback);
			out.insert(out.end(), buf.begin(), buf.end());
		}
		out.resize(2 * frames);
		return out;
	}
};

int scaled(int v) {
	return (v * 192) >> 8;
}

TEST(Vorbis, DecodesAsOggdecAtThreeQuartersAndLoopsSeamlessly) {
	REQUIRE_TOOL("oggenc", "vorbis-tools");
	REQUIRE_TOOL("oggdec", "vorbis-tools");
	TempDir dir;
	const std::string ogg = makeTrack(dir, "track", 2, 22050, 11111);
	const std::string raw = dir.path() + "/track.raw";
	run("oggdec -Q -R -b 16 -e 0 -s 1 -o " + raw + " " + ogg);
	const std::vector<int16_t> decoded = readS16(raw);
	ASSERT_EQ(decoded.size(), 2u * 11111);

	VorbisRig rig;
	ASSERT_EQ(rig.play(ogg), "");
	ASSERT_EQ(rig.id, 16);
	// 256-frame callbacks: the track's 11111 frames end inside the 44th
	// buffer, whose rest must come from the beginning again; three rounds.
	const int total = 3 * 11111 + 100;
	const std::vector<int16_t> out = rig.pump(total, 256);
	int mismatches = 0;
	for (int i = 0; i < 2 * total && mismatches < 10; ++i) {
		const int expected = scaled(decoded[i % decoded.size()]);
		if (out[i] != expected) {
			ADD_FAILURE() << "sample " << i << " (frame " << i / 2 % 11111 << " of round " << i / 2 / 11111
						  << "): " << out[i] << " instead of " << expected;
			++mismatches;
		}
	}
	EXPECT_TRUE(rig.mixer.isSoundPlaying(rig.id));
}

TEST(Vorbis, DecodeBufferGrowsOnceAndIsReused) {
	REQUIRE_TOOL("oggenc", "vorbis-tools");
	TempDir dir;
	VorbisRig rig;
	ASSERT_EQ(rig.play(makeTrack(dir, "t", 2, 22050, 3000)), "");
	auto *ch = static_cast<MixerChannel_Vorbis *>(rig.mixer._channels[0]);
	rig.stub.pumpAudio(256);
	EXPECT_EQ(ch->_readBufferSize, 1024);
	const uint8_t *buffer = ch->_readBuffer;
	for (int i = 0; i < 20; ++i) {
		rig.stub.pumpAudio(i % 2 ? 256 : 100);
	}
	EXPECT_EQ(ch->_readBuffer, buffer);
	EXPECT_EQ(ch->_readBufferSize, 1024);
	rig.stub.pumpAudio(512);
	EXPECT_EQ(ch->_readBufferSize, 2048);
}

TEST(Vorbis, RefusesWhatItCannotPlay) {
	REQUIRE_TOOL("oggenc", "vorbis-tools");
	TempDir dir;
	const struct {
		const char *what;
		std::string path;
		std::string warning;
	} cases[] = {
		{"mono", makeTrack(dir, "mono", 1, 22050, 2000),
		 "WARNING: Unhandled ogg/pcm format ch 1 rate 22050!\n"},
		{"44100 Hz", makeTrack(dir, "fast", 2, 44100, 2000),
		 "WARNING: Unhandled ogg/pcm format ch 2 rate 44100!\n"},
		{"a WAV file", dir.path() + "/fast.wav", "WARNING: Invalid .ogg file!\n"},
		{"an empty file", dir.write("empty.ogg", ""), "WARNING: Invalid .ogg file!\n"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		VorbisRig rig;
		EXPECT_EQ(rig.play(c.path), c.warning);
		EXPECT_EQ(rig.id, -1);
		EXPECT_EQ(rig.mixer._channels[0], nullptr);
		// The File went with the refused channel: the leak checker of the
		// sanitizer build reports it otherwise.
	}
}

TEST(Vorbis, RefusedWhileNoDeviceIsOpen) {
	REQUIRE_TOOL("oggenc", "vorbis-tools");
	TempDir dir;
	const std::string ogg = makeTrack(dir, "t", 2, 22050, 2000);
	SystemStub_Headless stub;
	Mixer mixer(&stub);
	File *f = new File;
	ASSERT_TRUE(f->open(ogg.c_str(), "rb"));
	int id = 7;
	testing::internal::CaptureStderr();
	mixer.playSoundVorbis(f, &id);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "WARNING: Unhandled ogg/pcm format ch 2 rate 22050!\n");
	EXPECT_EQ(id, -1);
}

TEST(Vorbis, AStreamWithoutSamplesEndsItsChannel) {
	REQUIRE_TOOL("oggenc", "vorbis-tools");
	TempDir dir;
	VorbisRig rig;
	ASSERT_EQ(rig.play(makeTrack(dir, "silent", 2, 22050, 0)), "");
	ASSERT_NE(rig.id, -1);
	EXPECT_EQ(rig.stub.pumpAudio(256), std::vector<int16_t>(512, 0));
	EXPECT_FALSE(rig.mixer.isSoundPlaying(rig.id));
}

// Damaged tracks: cut short, or with bytes overwritten in the middle. Each
// plays what it can or ends; none may crash or keep a callback from
// returning.
TEST(Vorbis, DamagedStreamsNeverHoldTheAudioThread) {
	REQUIRE_TOOL("oggenc", "vorbis-tools");
	TempDir dir;
	const std::string ogg = makeTrack(dir, "t", 2, 22050, 20000);
	const std::vector<unsigned char> good = readFileBytes(ogg);
	ASSERT_GT(good.size(), 4000u);
	std::vector<std::vector<unsigned char>> damaged;
	damaged.push_back(std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
	damaged.push_back(std::vector<unsigned char>(good.begin(), good.begin() + 5000));
	for (size_t at : {size_t(3000), good.size() / 2, good.size() - 200}) {
		std::vector<unsigned char> b = good;
		for (size_t i = at; i < at + 150 && i < b.size(); ++i) {
			b[i] = uint8_t(i * 37);
		}
		damaged.push_back(b);
	}
	for (size_t i = 0; i < damaged.size(); ++i) {
		SCOPED_TRACE("damaged track " + std::to_string(i));
		VorbisRig rig;
		rig.play(dir.write("d" + std::to_string(i) + ".ogg", damaged[i]));
		for (int n = 0; n < 300; ++n) {
			rig.stub.pumpAudio(256);
		}
	}
}

} // namespace
