// WAV against sox, a tool nobody here wrote: files that sox makes in every
// format the game's sounds use play through our channel exactly as sox
// decodes them (stepped to 22050 Hz by nearest lower sample), the formats
// sox makes that the fixed layout cannot hold are refused, and the kit's
// writer produces files that sox reads back as written.

#include "audio/mixer.h"
#include "common/file.h"
#include "oracle_tools.h"
#include "platform/systemstub_headless.h"
#include "temp_dir.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kOutputRate = 22050;

void run(const std::string &cmd) {
	ASSERT_EQ(system((cmd + " 2>/dev/null").c_str()), 0) << cmd;
}

struct Played {
	int id = 0;
	std::string warnings;
	std::vector<int16_t> output; // stereo frames until the channel ended
};

Played playFile(const std::string &path) {
	SystemStub_Headless stub;
	Mixer mixer(&stub);
	mixer.openAudio();
	Played p;
	File f;
	EXPECT_TRUE(f.open(path.c_str(), "rb"));
	testing::internal::CaptureStderr();
	mixer.playSoundWav(&f, &p.id);
	p.warnings = testing::internal::GetCapturedStderr();
	f.close();
	for (int guard = 0; guard < 1000 && mixer.isSoundPlaying(p.id); ++guard) {
		const std::vector<int16_t> buf = stub.pumpAudio(256);
		p.output.insert(p.output.end(), buf.begin(), buf.end());
	}
	return p;
}

// What the mixer must produce from decoded frames at a source rate.
std::vector<int16_t> stepped(const std::vector<int16_t> &decoded, int channels, int rate) {
	const int step = rate * 256 / kOutputRate;
	const int64_t count = int64_t(decoded.size()) / channels;
	std::vector<int16_t> out;
	for (int64_t pos = 0; (pos >> 8) < count; pos += step) {
		const int64_t f = pos >> 8;
		out.push_back(decoded[f * channels]);
		out.push_back(decoded[f * channels + channels - 1]);
	}
	return out;
}

TEST(WavOracle, SoxFilesPlayAsSoxDecodesThem) {
	REQUIRE_TOOL("sox", "sox");
	TempDir dir;
	for (int bits : {8, 16}) {
		for (int channels : {1, 2}) {
			for (int rate : {11025, 22050, 44100}) {
				const std::string name =
					std::to_string(bits) + "b" + std::to_string(channels) + "c" + std::to_string(rate);
				SCOPED_TRACE(name);
				const std::string wav = dir.path() + "/" + name + ".wav";
				const std::string raw = dir.path() + "/" + name + ".raw";
				// Two tones, different on each side, loud enough to use the
				// whole range.
				run("sox -D -n -r " + std::to_string(rate) + " -b " + std::to_string(bits) + " -e " +
					(bits == 8 ? "unsigned-integer" : "signed-integer") + " -c " + std::to_string(channels) +
					" " + wav + " synth 0.05 sine 300 sine 710 gain -0.5");
				run("sox -D " + wav + " -t raw -e signed-integer -b 16 -L " + raw);
				const std::vector<int16_t> decoded = readS16(raw);
				ASSERT_GT(decoded.size(), 500u);
				const Played p = playFile(wav);
				EXPECT_EQ(p.warnings, "");
				ASSERT_NE(p.id, -1);
				const std::vector<int16_t> expected = stepped(decoded, channels, rate);
				ASSERT_GE(p.output.size(), expected.size());
				EXPECT_EQ(std::vector<int16_t>(p.output.begin(), p.output.begin() + expected.size()),
						  expected);
				for (size_t i = expected.size(); i < p.output.size(); ++i) {
					ASSERT_EQ(p.output[i], 0) << "sample " << i << " after the end";
				}
			}
		}
	}
}

TEST(WavOracle, SoxAndFfmpegFormatsOutsideTheLayoutAreRefused) {
	REQUIRE_TOOL("sox", "sox");
	REQUIRE_TOOL("ffmpeg", "ffmpeg");
	TempDir dir;
	const std::string d = dir.path() + "/";
	const std::string kWarn = "WARNING: Unhandled wav/pcm format compression ";
	const struct {
		const char *what;
		std::string make;
		std::string warning;
	} cases[] = {
		// sox writes 24-bit samples in its extensible format chunk.
		{"24-bit", "sox -n -r 22050 -b 24 -c 1 " + d + "x.wav synth 0.01 sine 300",
		 kWarn + "65534 channels 1 rate 22050 bits 24!\n"},
		{"48000 Hz", "sox -n -r 48000 -b 16 -c 2 " + d + "x.wav synth 0.01 sine 300",
		 kWarn + "1 channels 2 rate 48000 bits 16!\n"},
		{"32-bit float", "sox -n -r 22050 -e floating-point -b 32 -c 1 " + d + "x.wav synth 0.01 sine 300",
		 kWarn + "3 channels 1 rate 22050 bits 32!\n"},
		// ffmpeg puts a LIST chunk before "data", so "data" is not at 36.
		{"LIST chunk",
		 "sox -n -r 22050 -b 16 -c 1 " + d + "y.wav synth 0.01 sine 300 && ffmpeg -loglevel error -y -i " +
			 d + "y.wav " + d + "x.wav",
		 ""},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		run(c.make);
		const Played p = playFile(d + "x.wav");
		EXPECT_EQ(p.id, -1);
		EXPECT_EQ(p.warnings, c.warning);
	}
}

TEST(WavOracle, SoxReadsTheKitsFilesAsWritten) {
	REQUIRE_TOOL("sox", "sox");
	TempDir dir;
	const struct {
		int channels, rate, bits;
	} cases[] = {{1, 11025, 8}, {2, 22050, 16}, {2, 44100, 8}, {1, 44100, 16}};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels, " +
					 std::to_string(c.rate));
		std::vector<int16_t> samples;
		for (int i = 0; i < 301 * c.channels; ++i) {
			samples.push_back(int16_t((i * 7919) % 65536 - 32768) & (c.bits == 8 ? 0xFF00 : 0xFFFF));
		}
		std::vector<uint8_t> data;
		if (c.bits == 16) {
			data = pcm16Bytes(samples);
		} else {
			for (int16_t s : samples) {
				data.push_back(uint8_t((s >> 8) + 128));
			}
		}
		WavFormat wavFormat;
		wavFormat.channels = c.channels;
		wavFormat.rate = c.rate;
		wavFormat.bits = c.bits;
		const std::vector<uint8_t> bytes = makeWav(wavFormat, data);
		const std::string wav = dir.write("kit.wav", std::vector<unsigned char>(bytes.begin(), bytes.end()));
		const std::string info = dir.path() + "/info.txt";
		run("sox --i -r " + wav + " > " + info + " && sox --i -c " + wav + " >> " + info + " && sox --i -b " +
			wav + " >> " + info);
		const std::vector<unsigned char> text = readFileBytes(info);
		EXPECT_EQ(std::string(text.begin(), text.end()), std::to_string(c.rate) + "\n" +
															 std::to_string(c.channels) + "\n" +
															 std::to_string(c.bits) + "\n");
		run("sox -D " + wav + " -t raw -e signed-integer -b 16 -L " + dir.path() + "/kit.raw");
		EXPECT_EQ(readS16(dir.path() + "/kit.raw"), samples);
	}
}

} // namespace
