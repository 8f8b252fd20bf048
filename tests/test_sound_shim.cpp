// win16_sndPlaySound on the real mixer: op 3 plays a WAV found through the
// FileSystem and leaves the last id alone when the file is missing, ops 6
// and 7 stop the last sound, op 22 tells whether it has finished, and any
// other op is warned about.

#include "audio/mixer.h"
#include "game/game.h"
#include "game_rig.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test builds its own ShimRig, which writes the WAV files, starts the game and opens the
// mixer, then sends op numbers through op(). It compares the returned value and stderr text with
// the game's _mixerSoundId and the mixer's own state. A sound moves forward as the test calls
// pumpAudio, so the order of pumps and op 22 queries decides what counts as finished.
const unsigned kPlay = 3, kStop = 6, kStopAlt = 7, kIsDone = 22;

std::vector<unsigned char> wavBytes(int frames, int16_t value = 1000) {
	WavFormat wavFormat;
	const std::vector<uint8_t> b = makeWav(wavFormat, pcm16Bytes(std::vector<int16_t>(frames, value)));
	return std::vector<unsigned char>(b.begin(), b.end());
}

struct ShimRig : GameRig {
	ShimRig() {
		dir.write("SCN/-01.SCN", "");
		// On-disk names mix upper and lower case while the tests ask for other spellings, so a
		// lookup that minds case would fail here.
		dir.write("WAV/Short.wav", wavBytes(100));
		dir.write("WAV/LONG.WAV", wavBytes(5000, -700));
		// Four bytes are enough to be found and opened but not to be played, which sets this file
		// apart from a missing one.
		dir.write("WAV/broken.wav", std::vector<unsigned char>{'R', 'I', 'F', 'F'});
		savePath = musicPath = dir.path();
		start()._mixer->openAudio();
	}
	// Runs the op; returns its result and the warnings it printed.
	std::pair<int, std::string> op(unsigned o, const char *name) {
		// Google Test allows one stderr capture at a time, so no caller may wrap op() in a capture
		// of its own.
		testing::internal::CaptureStderr();
		const int r = g->win16_sndPlaySound(o, name);
		return {r, testing::internal::GetCapturedStderr()};
	}
};

TEST(SoundShim, PlaysAGameFileNameAndTellsWhenItEnds) {
	ShimRig rig;
	EXPECT_EQ(rig.op(kPlay, "..\\wav\\short.wav"), std::make_pair(0, std::string()));
	EXPECT_EQ(rig.g->_mixerSoundId, 16);
	EXPECT_EQ(rig.op(kIsDone, nullptr).first, 0);
	EXPECT_EQ(rig.stub.pumpAudio(4)[0], 1000);
	rig.stub.pumpAudio(256); // the last 96 frames
	EXPECT_EQ(rig.op(kIsDone, nullptr).first, 0) << "removed only by the callback that gets nothing";
	rig.stub.pumpAudio(256);
	EXPECT_EQ(rig.op(kIsDone, nullptr).first, 1);
	// The id outlives its sound, so it can't be used to tell whether anything plays.
	EXPECT_EQ(rig.g->_mixerSoundId, 16);
}

TEST(SoundShim, MissingFileWarnsAndKeepsTheLastId) {
	ShimRig rig;
	rig.op(kPlay, "..\\wav\\long.wav");
	const int id = rig.g->_mixerSoundId;
	ASSERT_NE(id, -1);
	// The last name begins with that of an existing file, so matching by prefix would wrongly play
	// it.
	const char *missing[] = {"..\\wav\\gone.wav", "..\\..\\etc\\passwd", "..\\wav\\short.wav.bak"};
	for (const char *name : missing) {
		EXPECT_EQ(rig.op(kPlay, name),
				  std::make_pair(0, "WARNING: Unable to open wav file '" + std::string(name) + "'!\n"));
		EXPECT_EQ(rig.g->_mixerSoundId, id);
	}
	// Op 22 still reports the sound started before.
	EXPECT_EQ(rig.op(kIsDone, nullptr).first, 0);
	// After the stop, a failed play leaves the stopped id in place, hence op 22 answers 1.
	rig.g->win16_sndPlaySound(kStop, nullptr);
	EXPECT_EQ(rig.op(kPlay, "..\\wav\\gone.wav").first, 0);
	EXPECT_EQ(rig.op(kIsDone, nullptr).first, 1);
}

TEST(SoundShim, UnplayableFileLeavesNoSound) {
	ShimRig rig;
	rig.op(kPlay, "..\\wav\\long.wav");
	// Unlike a missing file, this one overwrites the last id with -1, so op 22 answers 1 even
	// though the long sound still holds channel 0.
	EXPECT_EQ(rig.op(kPlay, "..\\wav\\BROKEN.WAV"), std::make_pair(0, std::string()));
	EXPECT_EQ(rig.g->_mixerSoundId, -1);
	EXPECT_EQ(rig.op(kIsDone, nullptr).first, 1);
	EXPECT_NE(rig.g->_mixer->_channels[0], nullptr) << "the earlier sound plays on";
}

TEST(SoundShim, BothStopOpsStopOnlyTheLastSound) {
	for (unsigned stop : {kStop, kStopAlt}) {
		SCOPED_TRACE(stop);
		ShimRig rig;
		rig.op(kPlay, "..\\wav\\long.wav");
		const int first = rig.g->_mixerSoundId;
		rig.op(kPlay, "..\\wav\\long.wav");
		const int second = rig.g->_mixerSoundId;
		ASSERT_NE(first, second);
		// Two copies of -700 are summed.
		EXPECT_EQ(rig.stub.pumpAudio(1)[0], -1400) << "both play";
		EXPECT_EQ(rig.op(stop, nullptr), std::make_pair(0, std::string()));
		EXPECT_EQ(rig.g->_mixerSoundId, second) << "the id is not reset";
		EXPECT_TRUE(rig.g->_mixer->isSoundPlaying(first));
		EXPECT_FALSE(rig.g->_mixer->isSoundPlaying(second));
		EXPECT_EQ(rig.op(kIsDone, nullptr).first, 1);
		rig.op(stop, nullptr); // the stale id stops nothing
		EXPECT_TRUE(rig.g->_mixer->isSoundPlaying(first));
	}
}

TEST(SoundShim, OtherOpsWarnAndReturnZero) {
	ShimRig rig;
	rig.op(kPlay, "..\\wav\\long.wav");
	// These are the direct neighbours of the handled ops 3, 6, 7 and 22, plus both ends of the
	// 16-bit range.
	for (unsigned o : {0u, 1u, 2u, 4u, 5u, 8u, 21u, 23u, 0xFFFFu}) {
		EXPECT_EQ(
			rig.op(o, "..\\wav\\short.wav"),
			std::make_pair(0, "WARNING: Unhandled op " + std::to_string(o) + " in win16_sndPlaySound!\n"));
	}
	EXPECT_EQ(rig.g->_mixer->_channels[1], nullptr) << "no other op plays";
	EXPECT_EQ(rig.op(kIsDone, nullptr).first, 0) << "nor stops";
}

} // namespace
