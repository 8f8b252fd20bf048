// MixerChannel_Wav through the mixer: the fixed header layout and what it
// refuses (with or without the format warning), the three rates with their
// nearest-lower-sample stepping, 8 and 16 bits, mono and stereo, data that
// ends early, and a device that never opened.

#include "audio/mixer.h"
#include "audio/mixer_channel_wav.h"
#include "common/file.h"
#include "platform/systemstub_headless.h"
#include "temp_dir.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A mixer on the headless platform with its device open at rate.
struct WavRig {
	TempDir dir;
	SystemStub_Headless stub;
	// Keeps a pointer to stub, so it must stay declared after it: members are destroyed in reverse
	// order, and the mixer has to go first.
	Mixer mixer{&stub};
	// Neither -1, which marks a refused sound, nor the 16 that the first accepted one gets, so a
	// test can tell that playSoundWav really wrote an id.
	int id = 12345;

	explicit WavRig(int rate = 22050) {
		// Must come before openAudio, which opens the device at the rate found here.
		stub._deviceRate = rate;
		mixer.openAudio();
	}
	// Plays the bytes as a WAV file; returns the warnings printed meanwhile.
	std::string play(const std::vector<uint8_t> &bytes) {
		const std::string path =
			dir.write("sound.wav", std::vector<unsigned char>(bytes.begin(), bytes.end()));
		// Gone when play returns, while the tests pump audio only afterwards, so the channel must
		// have taken its data from the file by then.
		File f;
		EXPECT_TRUE(f.open(path.c_str(), "rb"));
		// The capture starts after the file is open, so the returned text holds only what the
		// mixer printed.
		testing::internal::CaptureStderr();
		mixer.playSoundWav(&f, &id);
		// Checked for accepted and refused sounds alike: every path through playSoundWav has to
		// release the audio lock it took.
		EXPECT_EQ(stub._audioLockDepth, 0);
		return testing::internal::GetCapturedStderr();
	}
};

std::vector<uint8_t> wav(int channels, int rate, int bits, const std::vector<uint8_t> &data) {
	WavFormat wavFormat;
	wavFormat.channels = channels;
	wavFormat.rate = rate;
	wavFormat.bits = bits;
	return makeWav(wavFormat, data);
}

// Left/right pairs of a pumped buffer, for readable comparisons.
std::vector<std::pair<int, int>> frames(const std::vector<int16_t> &buf) {
	std::vector<std::pair<int, int>> out;
	// Testing i + 1 drops a lone last value instead of reading past the end, and also copes with
	// an empty buffer.
	for (size_t i = 0; i + 1 < buf.size(); i += 2) {
		out.push_back({buf[i], buf[i + 1]});
	}
	return out;
}

TEST(WavChannel, ExampleBytesPlayEightFramesThenEnd) {
	WavRig rig;
	// 8-bit samples are unsigned around 0x80: 0xFF gives (255 - 128) * 256 = 32512 and 0x00 gives
	// -32768. At 11025 Hz into 22050 each sample is heard twice, so four bytes make eight frames.
	ASSERT_EQ(rig.play(wav(1, 11025, 8, {0x80, 0xFF, 0x00, 0x80})), "");
	ASSERT_EQ(rig.id, 16);
	const std::vector<int16_t> out = rig.stub.pumpAudio(12);
	const std::vector<std::pair<int, int>> expected = {
		{0, 0}, {0, 0}, {32512, 32512}, {32512, 32512}, {-32768, -32768}, {-32768, -32768},
		{0, 0}, {0, 0}, {0, 0},         {0, 0},         {0, 0},           {0, 0},
	};
	EXPECT_EQ(frames(out), expected);
	// Eight of twelve frames delivered: the channel stays until a callback
	// in which it delivers nothing.
	EXPECT_TRUE(rig.mixer.isSoundPlaying(rig.id));
	// Starts with the data used up, so nothing is delivered; that ends the channel and clears its
	// slot.
	rig.stub.pumpAudio(12);
	EXPECT_FALSE(rig.mixer.isSoundPlaying(rig.id));
	EXPECT_EQ(rig.mixer._channels[0], nullptr);
}

struct StepCase {
	const char *what;
	int channels, rate, bits;
	std::vector<int16_t> source;               // samples as stored, channels interleaved
	std::vector<std::pair<int, int>> expected; // at an output of 22050
};

std::vector<uint8_t> storedBytes(int bits, const std::vector<int16_t> &samples) {
	if (bits == 16) {
		return pcm16Bytes(samples);
	}
	std::vector<uint8_t> out;
	for (int16_t s : samples) {
		// Keeps the high byte and moves it to the unsigned range: 256 becomes 129, -32768 becomes
		// 0, 32512 becomes 255. The low byte is lost, so the sources of 8-bit cases must be
		// multiples of 256 to come back unchanged.
		out.push_back(uint8_t((s >> 8) + 128));
	}
	return out;
}

TEST(WavChannel, StepsToTheOutputRateByNearestLowerSample) {
	// The source position is rounded down to a whole frame. From 11025 Hz it runs 0, 0.5, 1, 1.5,
	// so frames 0, 0, 1, 1 are played; from 44100 Hz it runs 0, 2, 4, so five frames give three.
	const StepCase cases[] = {
		{"16-bit mono 22050, both outputs",
		 1,
		 22050,
		 16,
		 {100, -200, 300},
		 {{100, 100}, {-200, -200}, {300, 300}}},
		{"16-bit stereo 22050, left and right kept apart", 2, 22050, 16, {1, -1, 2, -2}, {{1, -1}, {2, -2}}},
		{"16-bit stereo 11025 repeats each pair",
		 2,
		 11025,
		 16,
		 {10, 20, 30, 40},
		 {{10, 20}, {10, 20}, {30, 40}, {30, 40}}},
		{"16-bit mono 44100 skips every other frame",
		 1,
		 44100,
		 16,
		 {1, 2, 3, 4, 5},
		 {{1, 1}, {3, 3}, {5, 5}}},
		{"8-bit stereo 44100 skips every other pair",
		 2,
		 44100,
		 8,
		 {256, -256, 512, -512, 768, -768, 1024, -1024},
		 {{256, -256}, {768, -768}}},
		{"8-bit mono 22050", 1, 22050, 8, {-32768, 32512}, {{-32768, -32768}, {32512, 32512}}},
	};
	for (const StepCase &c : cases) {
		SCOPED_TRACE(c.what);
		WavRig rig;
		ASSERT_EQ(rig.play(wav(c.channels, c.rate, c.bits, storedBytes(c.bits, c.source))), "");
		ASSERT_NE(rig.id, -1);
		// Asks for two frames more than expected, so that the silence after the data can be
		// checked without indexing past the buffer.
		std::vector<std::pair<int, int>> got = frames(rig.stub.pumpAudio(int(c.expected.size()) + 2));
		const std::vector<std::pair<int, int>> head(got.begin(), got.begin() + c.expected.size());
		EXPECT_EQ(head, c.expected);
		EXPECT_EQ(got[c.expected.size()], std::make_pair(0, 0)) << "nothing after the data";
	}
}

// The step is a fixed-point number in which 256 means one source frame per output frame. The
// division truncates: 11025 * 256 / 48000 is 58.8 and gives 58.
TEST(WavChannel, StepIsRateTimes256OverOutputRate) {
	const struct {
		int rate, outputRate, step;
	} cases[] = {{11025, 22050, 128},
				 {22050, 22050, 256},
				 {44100, 22050, 512},
				 {22050, 44100, 128},
				 {11025, 48000, 58}};
	for (const auto &c : cases) {
		TempDir dir;
		const std::vector<uint8_t> bytes = wav(1, c.rate, 16, {0, 0});
		File f;
		ASSERT_TRUE(
			f.open(dir.write("s.wav", std::vector<unsigned char>(bytes.begin(), bytes.end())).c_str(), "rb"));
		MixerChannel_Wav ch;
		ASSERT_TRUE(ch.load(&f, c.outputRate));
		EXPECT_EQ(ch._step, c.step) << c.rate << " to " << c.outputRate;
	}
}

TEST(WavChannel, RefusesWhatTheFixedLayoutCannotHold) {
	const std::string kWarn = "WARNING: Unhandled wav/pcm format compression ";
	struct Case {
		const char *what;
		WavFormat wavFormat;
		std::string warning; // "" for a silent refusal
	};
	std::vector<Case> cases;
	// Each case starts from a default format, which is playable mono 16-bit at 22050 Hz, and
	// changes one thing, so the refusal can have no other cause.
	auto add = [&](const char *what, auto change, std::string warning) {
		WavFormat s;
		change(s);
		cases.push_back({what, s, warning});
	};
	// The two extra bytes push the data tag from offset 36 to 38. The format fields themselves are
	// still acceptable, so no format warning is printed.
	add(
		"18-byte format chunk", [](WavFormat &s) { s.fmtExtraBytes = 2; }, "");
	add(
		"LIST chunk before data",
		[](WavFormat &s) {
			s.chunksBeforeData.push_back({"LIST", {'I', 'N', 'F', 'O'}});
		},
		"");
	add(
		"24 bits", [](WavFormat &s) { s.bits = 24; }, kWarn + "1 channels 1 rate 22050 bits 24!\n");
	add(
		"48000 Hz", [](WavFormat &s) { s.rate = 48000; }, kWarn + "1 channels 1 rate 48000 bits 16!\n");
	add(
		"float samples", [](WavFormat &s) { s.compression = 3; },
		kWarn + "3 channels 1 rate 22050 bits 16!\n");
	add(
		"three channels", [](WavFormat &s) { s.channels = 3; }, kWarn + "1 channels 3 rate 22050 bits 16!\n");
	add(
		"no channel", [](WavFormat &s) { s.channels = 0; }, kWarn + "1 channels 0 rate 22050 bits 16!\n");
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		WavRig rig;
		EXPECT_EQ(rig.play(makeWav(c.wavFormat, pcm16Bytes({1000, 2000}))), c.warning);
		EXPECT_EQ(rig.id, -1);
		EXPECT_EQ(rig.mixer._channels[0], nullptr);
	}
}

TEST(WavChannel, RefusesDamagedHeaders) {
	std::vector<uint8_t> good = wav(1, 22050, 16, pcm16Bytes({5, 6}));
	std::vector<uint8_t> badWave = good;
	// Offset 8 is the first letter of the WAVE tag.
	badWave[8] = 'w';
	std::vector<uint8_t> badData = good;
	// Offset 39 is the last letter of the data tag, so a comparison that stopped early would miss
	// this damage.
	badData[39] = 'A';
	// The cases also fix the order of the checks. A file cut at 38 bytes has its whole format but
	// half a data tag, and fails silently; one cut at 20 bytes lacks both, and the format warning
	// comes first.
	const struct {
		const char *what;
		std::vector<uint8_t> bytes;
		std::string warning;
	} cases[] = {
		{"empty file", {}, ""},
		{"lower-case wave tag", badWave, ""},
		{"damaged data tag", badData, ""},
		{"cut before the data tag", std::vector<uint8_t>(good.begin(), good.begin() + 38), ""},
		// Missing header bytes read as zeros, which no format check accepts.
		{"cut inside the format chunk", std::vector<uint8_t>(good.begin(), good.begin() + 20),
		 "WARNING: Unhandled wav/pcm format compression 0 channels 0 rate 0 bits 0!\n"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		WavRig rig;
		EXPECT_EQ(rig.play(c.bytes), c.warning);
		EXPECT_EQ(rig.id, -1);
	}
}

// The data length field is only a claim: the channel plays the bytes that
// are there and never reads beyond them (the sanitizers watch the reads).
TEST(WavChannel, DataLengthPastTheFilePlaysWhatIsThere) {
	// The two large values are the highest signed 32-bit number and the one that reads as -1 when
	// taken as signed, where a careless bounds calculation would overflow or turn negative.
	for (int64_t claimed : {int64_t(1000), int64_t(0x7FFFFFFF), int64_t(0xFFFFFFFF)}) {
		SCOPED_TRACE(claimed);
		WavFormat wavFormat;
		wavFormat.dataLength = claimed;
		WavRig rig;
		ASSERT_EQ(rig.play(makeWav(wavFormat, pcm16Bytes({7, 8, 9}))), "");
		ASSERT_NE(rig.id, -1);
		auto *ch = static_cast<MixerChannel_Wav *>(rig.mixer._channels[0]);
		// Three 16-bit samples are six bytes: the size is cut down to what the file holds.
		EXPECT_EQ(ch->_dataSize, 6);
		const std::vector<std::pair<int, int>> expected = {{7, 7}, {8, 8}, {9, 9}, {0, 0}};
		EXPECT_EQ(frames(rig.stub.pumpAudio(4)), expected);
	}
}

TEST(WavChannel, ShortDataLengthPlaysOnlyThatMuch) {
	WavFormat wavFormat;
	// Four bytes cover two 16-bit samples; the 9 is in the file but outside the declared data.
	wavFormat.dataLength = 4;
	WavRig rig;
	ASSERT_EQ(rig.play(makeWav(wavFormat, pcm16Bytes({7, 8, 9}))), "");
	const std::vector<std::pair<int, int>> expected = {{7, 7}, {8, 8}, {0, 0}};
	EXPECT_EQ(frames(rig.stub.pumpAudio(3)), expected);
}

TEST(WavChannel, PartialSamplesAtTheEndAreNotPlayed) {
	{
		SCOPED_TRACE("16-bit mono with a lone final byte");
		WavRig rig;
		std::vector<uint8_t> data = pcm16Bytes({300, -300});
		data.push_back(0x7F);
		ASSERT_EQ(rig.play(wav(1, 22050, 16, data)), "");
		const std::vector<std::pair<int, int>> expected = {{300, 300}, {-300, -300}, {0, 0}};
		EXPECT_EQ(frames(rig.stub.pumpAudio(3)), expected);
	}
	{
		SCOPED_TRACE("16-bit stereo with a left sample but no right one");
		WavRig rig;
		// A stereo frame takes four bytes here, so six bytes hold one whole frame, and the left
		// sample 3 is dropped rather than paired with something beyond the data.
		ASSERT_EQ(rig.play(wav(2, 22050, 16, pcm16Bytes({1, 2, 3}))), "");
		const std::vector<std::pair<int, int>> expected = {{1, 2}, {0, 0}};
		EXPECT_EQ(frames(rig.stub.pumpAudio(2)), expected);
	}
	{
		SCOPED_TRACE("8-bit stereo with an odd byte count");
		WavRig rig;
		// 0x81 and 0x7F lie one step above and below the 0x80 midpoint, hence 256 and -256; 0x90
		// has no right partner.
		ASSERT_EQ(rig.play(wav(2, 22050, 8, {0x81, 0x7F, 0x90})), "");
		const std::vector<std::pair<int, int>> expected = {{256, -256}, {0, 0}};
		EXPECT_EQ(frames(rig.stub.pumpAudio(2)), expected);
	}
}

TEST(WavChannel, EmptyDataEndsAtTheFirstMix) {
	WavRig rig;
	// Empty data is not a refusal: the sound gets an id and a channel, which the first callback
	// then ends because it delivers nothing.
	ASSERT_EQ(rig.play(wav(1, 22050, 16, {})), "");
	ASSERT_NE(rig.id, -1);
	rig.stub.pumpAudio(4);
	EXPECT_FALSE(rig.mixer.isSoundPlaying(rig.id));
}

TEST(WavChannel, NoOpenDeviceRefusesTheSound) {
	TempDir dir;
	SystemStub_Headless stub; // startAudio never ran: the output rate is 0
	Mixer mixer(&stub);
	const std::vector<uint8_t> bytes = wav(1, 22050, 16, pcm16Bytes({1, 2}));
	const std::string path = dir.write("s.wav", std::vector<unsigned char>(bytes.begin(), bytes.end()));
	File f;
	ASSERT_TRUE(f.open(path.c_str(), "rb"));
	int id = 99;
	mixer.playSoundWav(&f, &id);
	EXPECT_EQ(id, -1);
	EXPECT_EQ(stub._audioLockDepth, 0);
	// Nor a rate so high that the step would be 0 and the sound never end.
	for (int rate : {-1, 0, 22050 * 256 + 1}) {
		// Opened again each round so that every load starts at the head of the file.
		ASSERT_TRUE(f.open(path.c_str(), "rb"));
		MixerChannel_Wav ch;
		EXPECT_FALSE(ch.load(&f, rate)) << rate;
	}
}

} // namespace
