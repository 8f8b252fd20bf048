// The two sound operators on kit-made WAV files, played through
// win16_sndPlaySound and the real mixer of the headless platform: a sound
// starts at once when its priority number is not greater (20000), or
// smaller (20010), than that of the last one started; otherwise only once
// the last sound started has ended. Every sound holds one sample value, so
// the mixed output tells which sounds play.

#include "script_fixture.h"

#include "audio/mixer.h"
#include "wav.h"

namespace {

// Sample values of the sounds: every sum of them is distinct.
const int16_t kHero0 = 1000, kHero1 = 2000, kHero2 = 4000, kDoor0 = 300, kDoor1 = 600;
const int kLongFrames = 20000; // far longer than any test pumps
const int kShortFrames = 100;

Bytes wavOf(int frames, int16_t value) {
	return makeWav(WavFormat(), pcm16Bytes(std::vector<int16_t>(size_t(frames), value)));
}

// Animation 0 "hero" (one object, sounds hero0 .. hero2), animation 1
// "door" (one object, sounds door0, door1). hero1 is short, the others long.
struct SoundRig : ScriptRig {
	explicit SoundRig(bool withHero1 = true)
		: ScriptRig([withHero1](DataDir &d) {
			  d.add("..\\wav\\hero0.wav", wavOf(kLongFrames, kHero0));
			  if (withHero1) {
				  d.add("..\\WAV\\HERO1.WAV", wavOf(kShortFrames, kHero1));
			  }
			  d.add("..\\wav\\hero2.wav", wavOf(kLongFrames, kHero2));
			  d.add("..\\wav\\door0.wav", wavOf(kLongFrames, kDoor0));
			  d.add("..\\wav\\door1.wav", wavOf(kLongFrames, kDoor1));
		  }) {
		addAnim("hero", 1, 2, 3, 3);
		addAnim("door", 1, 2, 3, 2);
		g->_mixer->openAudio();
	}

	// The left sample of the next mixed frame.
	int16_t nextSample() { return stub.pumpAudio(1)[0]; }
	bool lastSoundEnded() { return g->win16_sndPlaySound(22, nullptr) == 1; }
	// Mixes until the last sound started has ended; false if it never does.
	bool playLastSoundToItsEnd() {
		for (int i = 0; i < 20 && !lastSoundEnded(); ++i) {
			stub.pumpAudio(256);
		}
		return lastSoundEnded();
	}
	// Runs one operator line as object num, returning what it wrote to stderr.
	std::string op(const std::string &line, int num = 0) {
		testing::internal::CaptureStderr();
		runOne(false, line, nullptr, num);
		return testing::internal::GetCapturedStderr();
	}
};

const char *kLowerEqual = "oop_playSoundLowerEqualPriority";
const char *kLower = "oop_playSoundLowerPriority";

std::string playLine(const char *op, int n, int p) {
	return std::string(op) + " " + std::to_string(n) + " " + std::to_string(p);
}

TEST(ScriptSound, NothingPlayingStartsAnyPriority) {
	for (const char *op : {kLowerEqual, kLower}) {
		SoundRig r;
		ASSERT_EQ(r.g->_soundPriority, 0);
		EXPECT_EQ(r.op(playLine(op, 1, 9)), "") << op;
		EXPECT_EQ(r.nextSample(), kHero0) << op;
		EXPECT_EQ(r.g->_soundPriority, 9) << op;
	}
}

// The last sound started (hero0) plays with priority 5 when the case runs.
TEST(ScriptSound, PriorityDecidesWhileTheLastSoundPlays) {
	struct Case {
		const char *op;
		int p;
		bool starts;
	};
	const Case cases[] = {
		{kLowerEqual, 4, true}, {kLowerEqual, 5, true}, {kLowerEqual, 6, false}, {kLowerEqual, -3, true},
		{kLower, 4, true},      {kLower, 5, false},     {kLower, 6, false},      {kLower, -3, true},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(playLine(c.op, 3, c.p));
		SoundRig r;
		r.op(playLine(kLowerEqual, 1, 5));
		ASSERT_EQ(r.nextSample(), kHero0);
		ASSERT_FALSE(r.lastSoundEnded());
		r.op(playLine(c.op, 3, c.p));
		EXPECT_EQ(r.nextSample(), c.starts ? kHero0 + kHero2 : kHero0);
		EXPECT_EQ(r.g->_soundPriority, c.starts ? c.p : 5);
	}
}

TEST(ScriptSound, OnceTheLastSoundHasEndedEitherOperatorStartsAnyPriority) {
	for (const char *op : {kLowerEqual, kLower}) {
		for (int p : {5, 6, 30000}) {
			SCOPED_TRACE(playLine(op, 3, p));
			SoundRig r;
			r.op(playLine(kLowerEqual, 2, 5)); // the short hero1
			ASSERT_EQ(r.nextSample(), kHero1);
			ASSERT_TRUE(r.playLastSoundToItsEnd());
			EXPECT_EQ(r.nextSample(), 0);
			r.op(playLine(op, 3, p));
			EXPECT_EQ(r.nextSample(), kHero2);
			EXPECT_EQ(r.g->_soundPriority, p);
		}
	}
}

// Op 22 asks about the last sound started only: an older sound that still
// plays does not hold a new one back.
TEST(ScriptSound, OnlyTheLastSoundStartedHoldsANewOneBack) {
	SoundRig r;
	r.op(playLine(kLowerEqual, 1, 1)); // hero0, long
	r.op(playLine(kLowerEqual, 2, 1)); // hero1, short, 1 <= 1
	EXPECT_EQ(r.nextSample(), kHero0 + kHero1);
	r.op(playLine(kLower, 3, 7));
	EXPECT_EQ(r.nextSample(), kHero0 + kHero1) << "hero1 still plays: 7 < 1 fails";
	ASSERT_TRUE(r.playLastSoundToItsEnd());
	EXPECT_EQ(r.nextSample(), kHero0) << "hero0 plays on";
	r.op(playLine(kLower, 3, 7));
	EXPECT_EQ(r.nextSample(), kHero0 + kHero2);
	EXPECT_EQ(r.g->_soundPriority, 7);
}

// Sound n counts from 1 among the sounds of the animation of the current
// object's motion motionNum1, not of the object's own animation.
TEST(ScriptSound, SoundNumbersCountInTheAnimationOfTheMotionShown) {
	{
		SoundRig r;
		// Through the statement loop: door0 runs the script of its animation.
		r.setScript(1, "statement\ndo\n" + playLine(kLowerEqual, 2, 0) + "\nend\n");
		r.g->runObjectScript(1);
		EXPECT_EQ(r.nextSample(), kDoor1);
	}
	{
		SoundRig r;
		r.runOperators(playLine(kLowerEqual, 1, 0), 0);
		EXPECT_EQ(r.nextSample(), kHero0);
	}
	{
		SoundRig r;
		r.obj(1).motionNum1 = int16_t(r.motion(0, 1)); // door0 shows a motion of hero
		r.op(playLine(kLowerEqual, 1, 0), 1);
		EXPECT_EQ(r.nextSample(), kHero0);
	}
}

TEST(ScriptSound, AMissingFileIsReportedAndThePlayingSoundGoesOn) {
	SoundRig r(false);
	r.op(playLine(kLowerEqual, 1, 5));
	const int id = r.g->_mixerSoundId;
	EXPECT_EQ(r.op(playLine(kLowerEqual, 2, 4)), "WARNING: Unable to open wav file '..\\wav\\hero1.wav'!\n");
	EXPECT_EQ(r.nextSample(), kHero0);
	EXPECT_EQ(r.g->_mixerSoundId, id);
	EXPECT_EQ(r.g->_soundPriority, 4) << "the priority is taken all the same";
	EXPECT_EQ(r.op(playLine(kLower, 3, 4)), "") << "hero0 still plays, 4 < 4 fails";
	EXPECT_EQ(r.nextSample(), kHero0);
}

TEST(ScriptSoundDeathTest, SoundNumberOutsideTheTable) {
	SoundRig r;
	EXPECT_DEATH(r.runOne(false, playLine(kLowerEqual, 0, 0)), "num >= 0 && num < _soundBuffersCount");
	// door has two sounds and is the last animation: its third is past the table.
	EXPECT_DEATH(r.runOne(false, playLine(kLower, 3, -1), nullptr, 1),
				 "num >= 0 && num < _soundBuffersCount");
}

} // namespace
