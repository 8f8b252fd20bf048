// The mixer's slots and ids, the locking discipline of the game thread, the
// end of channels in the callback, saturation, and its fatal checks; driven
// directly with short kit-made WAV sounds on the headless platform.

#include "audio/mixer.h"
#include "common/file.h"
#include "platform/systemstub_headless.h"
#include "temp_dir.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the locks taken and notes whether the output rate (asked while a
// sound loads) was asked under the lock.
class CountingStub : public SystemStub_Headless {
public:
	// Tests that check it zero it after the rig is built, so that only the calls that follow are
	// counted.
	int _lockCount = 0;
	int _rateAskedUnlocked = 0;

	void lockAudio() override {
		++_lockCount;
		SystemStub_Headless::lockAudio();
	}
	int getOutputRate() override {
		// A depth of 0 means that nobody holds the lock at the moment the rate is asked.
		if (_audioLockDepth == 0) {
			++_rateAskedUnlocked;
		}
		return SystemStub_Headless::getOutputRate();
	}
};

// The order of the members matters: the mixer is destroyed first, and its destructor closes the
// device through the stub, which must still be alive.
struct MixerRig {
	TempDir dir;
	CountingStub stub;
	Mixer mixer{&stub};

	MixerRig() { mixer.openAudio(); }
	// A 22050 Hz 16-bit mono sound of the given samples; returns its id.
	int play(const std::vector<int16_t> &samples) {
		WavFormat wavFormat;
		const std::vector<uint8_t> bytes = makeWav(wavFormat, pcm16Bytes(samples));
		// Every call overwrites the same s.wav, so the file left on disk is always the sound
		// played last.
		return playFile(dir.write("s.wav", std::vector<unsigned char>(bytes.begin(), bytes.end())));
	}
	int playFile(const std::string &path) {
		// The file is closed when this returns, while the sound goes on playing, so the mixer has
		// to be done with it by then.
		File f;
		EXPECT_TRUE(f.open(path.c_str(), "rb"));
		// A value the mixer never hands out here: its low four bits are 9, which is no slot, and
		// it isn't the -1 of a refused sound, so an id left unset would show.
		int id = 12345;
		mixer.playSoundWav(&f, &id);
		// Holds for a refused sound too: each way out of the call must give the lock back.
		EXPECT_EQ(stub._audioLockDepth, 0);
		return id;
	}
	// 10000 samples are far more than the few frames a test pumps, so this sound ends only when it
	// is stopped.
	int playLong() { return play(std::vector<int16_t>(10000, 1)); }
};

// An id is the counter shifted left by four, with the slot in the low four bits: slot 1 with
// counter 2 gives 2 * 16 + 1 = 33. The counter goes on when a slot is reused, which gives 4 * 16 +
// 1 = 65.
TEST(Mixer, IdsCarrySlotAndCounter) {
	MixerRig rig;
	EXPECT_EQ(rig.playLong(), 16); // slot 0, counter 1
	EXPECT_EQ(rig.playLong(), 33); // slot 1, counter 2
	EXPECT_EQ(rig.playLong(), 50); // slot 2, counter 3
	rig.mixer.stopSound(33);
	EXPECT_EQ(rig.playLong(), 65); // the freed slot 1, counter 4
	EXPECT_EQ(rig.mixer._channels[1]->_id, 65);
}

TEST(Mixer, FifthSoundIsRefusedUntilASlotFrees) {
	MixerRig rig;
	int ids[4];
	ids[0] = rig.play({5, 5}); // ends first
	for (int i = 1; i < 4; ++i) {
		ids[i] = rig.playLong();
	}
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(ids[i] & 15, i);
	}
	EXPECT_EQ(rig.playLong(), -1);
	// Two frames of four: the short sound delivered part of the buffer and
	// stays; the callback after that removes it.
	rig.stub.pumpAudio(4);
	EXPECT_TRUE(rig.mixer.isSoundPlaying(ids[0]));
	EXPECT_EQ(rig.playLong(), -1);
	rig.stub.pumpAudio(4);
	EXPECT_FALSE(rig.mixer.isSoundPlaying(ids[0]));
	const int id = rig.playLong();
	EXPECT_EQ(id & 15, 0);
	EXPECT_NE(id, ids[0]);
	for (int i = 1; i < 4; ++i) {
		EXPECT_TRUE(rig.mixer.isSoundPlaying(ids[i]));
	}
}

TEST(Mixer, StaleIdsNeitherMatchNorStop) {
	MixerRig rig;
	const int older = rig.playLong();
	rig.mixer.stopSound(older);
	const int newer = rig.playLong();
	// Both sounds must share a slot, or the checks below would prove nothing: the ids are 16 and
	// 32, which differ in the counter alone.
	ASSERT_EQ(older & 15, newer & 15);
	ASSERT_NE(older, newer);
	EXPECT_FALSE(rig.mixer.isSoundPlaying(older));
	rig.mixer.stopSound(older);
	EXPECT_TRUE(rig.mixer.isSoundPlaying(newer));
	rig.mixer.stopSound(newer);
	EXPECT_FALSE(rig.mixer.isSoundPlaying(newer));
	EXPECT_EQ(rig.mixer._channels[0], nullptr);
}

TEST(Mixer, NoSoundIdTakesNoLock) {
	MixerRig rig;
	rig.stub._lockCount = 0;
	// The low four bits of -1 would name slot 15, so it has to be turned away before the slot is
	// looked up.
	EXPECT_FALSE(rig.mixer.isSoundPlaying(-1));
	rig.mixer.stopSound(-1);
	EXPECT_EQ(rig.stub._lockCount, 0);
}

TEST(Mixer, GameThreadWorkHappensUnderTheLock) {
	MixerRig rig;
	rig.stub._lockCount = 0;
	const int id = rig.playLong();
	EXPECT_EQ(rig.stub._lockCount, 1);
	EXPECT_EQ(rig.stub._rateAskedUnlocked, 0) << "the sound was loaded outside the lock";
	rig.mixer.isSoundPlaying(id);
	rig.mixer.stopSound(id);
	rig.mixer.stopAll();
	// One lock each for the play, the query, the stop and the stop of all.
	EXPECT_EQ(rig.stub._lockCount, 4);
	EXPECT_EQ(rig.stub._audioLockDepth, 0);
}

TEST(Mixer, StopAllEmptiesEverySlot) {
	MixerRig rig;
	std::vector<int> ids;
	for (int i = 0; i < 4; ++i) {
		ids.push_back(rig.playLong());
	}
	rig.mixer.stopAll();
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(rig.mixer._channels[i], nullptr);
		EXPECT_FALSE(rig.mixer.isSoundPlaying(ids[i]));
	}
	const std::vector<int16_t> out = rig.stub.pumpAudio(8);
	EXPECT_EQ(out, std::vector<int16_t>(16, 0));
	EXPECT_EQ(rig.playLong() & 15, 0);
}

TEST(Mixer, ChannelsAddInSlotOrderAndSaturate) {
	const struct {
		const char *what;
		std::vector<int16_t> a, b, c;
		int16_t expected;
	} cases[] = {
		{"two positive full-scale samples", {32767}, {32767}, {}, 32767},
		{"two negative full-scale samples", {-32768}, {-32768}, {}, -32768},
		{"plain sum", {1000}, {-300}, {}, 700},
		// The clamp applies after each addition: 30000 + 30000 stops at
		// 32767, and the third channel then takes it down from there.
		{"saturation before the third channel", {30000}, {30000}, {-30000}, 2767},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		MixerRig rig;
		// In a fresh rig the sounds take slots 0, 1 and 2 in the order they are played, which
		// fixes the order they are added in.
		for (const auto *s : {&c.a, &c.b, &c.c}) {
			if (!s->empty()) {
				ASSERT_NE(rig.play(*s), -1);
			}
		}
		const std::vector<int16_t> out = rig.stub.pumpAudio(2);
		// One mono sample fills both sides of the first frame; the second frame is past its end
		// and silent.
		EXPECT_EQ(out, (std::vector<int16_t>{c.expected, c.expected, 0, 0}));
	}
}

// The volume counts in 256ths: 1000 * 192 / 256 = 750. For -1 the product -192 shifted right by 8
// gives -1, where a division would give 0.
TEST(Mixer, MixSampleScalesWithAnArithmeticShift) {
	const struct {
		int16_t dst;
		int sample, volume;
		int16_t expected;
	} cases[] = {
		{0, 1000, 192, 750},
		{0, -1000, 192, -750},
		{0, 1000, 256, 1000},
		{0, 1, 192, 0},
		{0, -1, 192, -1}, // rounds towards minus infinity
		{32000, 1000, 192, 32750},
		{32000, 2000, 192, 32767},
		{-32000, -2000, 192, -32768},
		{0, 32767, 192, 24575},
		{0, -32768, 192, -24576},
	};
	for (const auto &c : cases) {
		int16_t dst = c.dst;
		mixSample(&dst, c.sample, c.volume);
		EXPECT_EQ(dst, c.expected) << c.dst << " + " << c.sample << " at " << c.volume;
	}
}

TEST(Mixer, MixClearsTheBufferFirst) {
	MixerRig rig;
	std::vector<int16_t> buf = {111, -222, 333, -444};
	// The length counts samples, not frames: 4 is two stereo frames.
	rig.mixer.mix(buf.data(), 4);
	EXPECT_EQ(buf, std::vector<int16_t>(4, 0));
	rig.play({9});
	buf = {111, -222, 333, -444};
	rig.mixer.mix(buf.data(), 4);
	// Without the clearing the first sample would be 111 + 9 = 120.
	EXPECT_EQ(buf, (std::vector<int16_t>{9, 9, 0, 0}));
}

TEST(Mixer, ChannelsSurviveClosingTheDevice) {
	MixerRig rig;
	const int id = rig.playLong();
	rig.mixer.closeAudio();
	EXPECT_FALSE(rig.mixer._audioOpen);
	EXPECT_EQ(rig.stub._audioCallback, nullptr);
	EXPECT_TRUE(rig.mixer.isSoundPlaying(id));
	rig.mixer.openAudio();
	EXPECT_EQ(rig.stub._audioCallback, &Mixer::mixCallback);
	// The sound kept its slot while the device was closed and is heard again once it reopens.
	EXPECT_EQ(rig.stub.pumpAudio(1), (std::vector<int16_t>{1, 1}));
}

TEST(Mixer, OpenAudioOpensTheDeviceOnce) {
	class StartCounter : public SystemStub_Headless {
	public:
		int _starts = 0, _stops = 0;
		void startAudio(AudioCallback cb, void *param) override {
			++_starts;
			SystemStub_Headless::startAudio(cb, param);
		}
		void stopAudio() override {
			++_stops;
			SystemStub_Headless::stopAudio();
		}
	} stub;
	{
		Mixer mixer(&stub);
		mixer.openAudio();
		mixer.openAudio();
		EXPECT_EQ(stub._starts, 1);
		EXPECT_EQ(stub._audioParam, &mixer);
		mixer.closeAudio();
		mixer.closeAudio();
		EXPECT_EQ(stub._stops, 1);
		mixer.openAudio();
	}
	EXPECT_EQ(stub._stops, 2) << "the destructor closes the device";
}

TEST(Mixer, CounterWrapsAfter65535Sounds) {
	MixerRig rig;
	rig.mixer.stopSound(rig.play({1}));
	const std::string path = rig.dir.path() + "/s.wav";
	// Together with the sound above this makes 65535 sounds. Each is stopped at once, so slot 0 is
	// free for the next, and the file already on disk is played again rather than rewritten.
	for (int i = 2; i < 65536; ++i) {
		rig.mixer.stopSound(rig.playFile(path));
	}
	EXPECT_EQ(rig.mixer._soundIdCounter, 65535);
	EXPECT_EQ(rig.play({1}), 0); // counter 0 in slot 0: still a valid id
	// The sound with id 0 still holds slot 0, so this one gets slot 1 with counter 1, which is 17.
	EXPECT_EQ(rig.play({1}), 1 | (1 << 4));
}

using MixerDeathTest = testing::Test;

TEST_F(MixerDeathTest, OddLengthsAndForeignSlotsAreFatal) {
	SystemStub_Headless stub;
	Mixer mixer(&stub);
	int16_t buf[4];
	uint8_t bytes[8];
	// Three samples would end in the middle of a stereo frame, and the 7 bytes below in the middle
	// of a 16-bit sample.
	EXPECT_DEATH(mixer.mix(buf, 3), "'\\(len & 1\\) == 0'");
	EXPECT_DEATH(Mixer::mixCallback(&mixer, bytes, 7), "'\\(len & 1\\) == 0'");
	// The low four bits can name slots up to 15, but there are only four: 0x15 asks for slot 5 and
	// 0x1F for slot 15.
	EXPECT_DEATH(mixer.isSoundPlaying(0x15), "'channel >= 0 && channel < kMaxChannels'");
	EXPECT_DEATH(mixer.stopSound(0x1F), "'channel >= 0 && channel < kMaxChannels'");
}

} // namespace
