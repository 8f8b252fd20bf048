// The movie player through the test platform: every frame decoded into the
// overlay and shown, pacing by the fake clock in short polling sleeps,
// skipping on Return or quit at the next poll however long the frame, refused
// files (a frame period beyond five seconds among them) and a missing overlay, the sound queue with its
// pre-roll of four chunks and the every-second-byte rule, and the game's playMovie that hands the audio
// device from the mixer to the player and back.

#include "audio/mixer.h"
#include "avi.h"
#include "common/file.h"
#include "game/game.h"
#include "game_rig.h"
#include "movies/avi_player.h"
#include "platform/systemstub_headless.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A picture of one flat colour: luma y everywhere, in V1 blocks.
Bytes flatFrame(uint8_t y) {
	std::vector<CinepakStrip> strips(2);
	strips[0].chunks.push_back({kCinepakV1Full, cinepakFullCodebook({{{y, y, y, y}, 0, 0}})});
	for (CinepakStrip &s : strips) {
		s.chunks.push_back({kCinepakV1Only, cinepakV1OnlyBlocks(std::vector<uint8_t>(2000, 0))});
	}
	return makeCinepakFrame(strips);
}

// Frame i is flat with luma 10 * (i + 1) and carries one 2940-byte sound
// chunk whose bytes count up from i.
std::vector<AviFrame> movieFrames(int n) {
	std::vector<AviFrame> frames(n);
	for (int i = 0; i < n; ++i) {
		Bytes sound(2940);
		for (size_t k = 0; k < sound.size(); ++k) {
			sound[k] = uint8_t(i + k);
		}
		frames[i].audio.push_back(sound);
		frames[i].video.push_back(flatFrame(uint8_t(10 * (i + 1))));
	}
	return frames;
}

class MovieStub : public SystemStub_Headless {
public:
	int decodeMs = 0; // time a locked overlay takes to fill
	bool overlayFails = false;
	int overlayRequests = 0, audioStarts = 0;
	int decodes = 0;            // overlay locks asked for, one per picture
	std::vector<int> waits;     // the sleeps after each frame's pictures, summed
	int longestSleep = 0;       // the longest single sleep
	std::vector<int> lumaShown; // the first pixel's luma at each unlock
	std::vector<uint32_t> shownAtMs;
	// Runs after the n-th handleEvents call (1 for the first).
	std::function<void(MovieStub &, int)> onEvents;

	void setYuvOverlay(bool enable, int w, int h) override {
		overlayRequests += enable;
		SystemStub_Headless::setYuvOverlay(enable, w, h);
	}
	uint8_t *lockYuvOverlay(int *pitch) override {
		++decodes;
		sleeping = false;
		_timeMs += decodeMs;
		return overlayFails ? nullptr : SystemStub_Headless::lockYuvOverlay(pitch);
	}
	void unlockYuvOverlay() override {
		if (_overlayLocked) {
			lumaShown.push_back(_overlay[1]);
			shownAtMs.push_back(_timeMs);
		}
		SystemStub_Headless::unlockYuvOverlay();
	}
	void handleEvents() override {
		SystemStub_Headless::handleEvents();
		if (onEvents) {
			onEvents(*this, _handleEventsCount);
		}
	}
	void sleepMs(int ms) override {
		if (!sleeping) {
			waits.push_back(0);
			sleeping = true;
		}
		waits.back() += ms;
		longestSleep = ms > longestSleep ? ms : longestSleep;
		SystemStub_Headless::sleepMs(ms);
	}
	void startAudio(AudioCallback cb, void *param) override {
		++audioStarts;
		SystemStub_Headless::startAudio(cb, param);
	}

private:
	bool sleeping = false;
};

class MoviePlayerTest : public testing::Test {
protected:
	TempDir dir;
	MovieStub stub;

	void play(const Bytes &movie) { playOn(stub, movie); }
	void playOn(MovieStub &s, const Bytes &movie) {
		const std::string path = dir.write("MOVIE.AVI", movie);
		File f;
		ASSERT_TRUE(f.open(path.c_str(), "rb"));
		std::unique_ptr<AVI_Player> player(new AVI_Player(&s));
		player->play(&f);
	}
	static Bytes movieAt(uint32_t usPerFrame, const std::vector<AviFrame> &frames) {
		AviLayout layout;
		layout.usPerFrame = usPerFrame;
		return makeAvi(layout, frames);
	}
};

TEST_F(MoviePlayerTest, EveryFrameIsDecodedShownAndTheDevicesAreReleased) {
	play(makeAvi(AviLayout(), movieFrames(6)));
	EXPECT_EQ(stub.lumaShown, std::vector<int>({10, 20, 30, 40, 50, 60}));
	EXPECT_EQ(stub.overlayRequests, 1);
	EXPECT_EQ(stub.audioStarts, 1);
	EXPECT_TRUE(stub._overlay.empty()) << "the overlay is freed at the end";
	EXPECT_EQ(stub._audioCallback, nullptr) << "the device is closed at the end";
	EXPECT_EQ(stub._audioLockDepth, 0);
}

TEST_F(MoviePlayerTest, FramesArePacedByTheFrameRateWithoutCatchingUp) {
	struct Case {
		uint32_t usPerFrame;
		int decodeMs;
		std::vector<int> waits;
	} cases[] = {
		{66666, 10, {56, 56, 56}}, // 15 frames a second: a 66 ms period
		{66666, 0, {66, 66, 66}},
		{66666, 70, {}},                  // slower than the period: no sleep, nothing made up
		{40000, 5, {30, 30, 30}},         // 25 frames a second, two pictures of 5 ms a frame
		{2500000, 0, {2500, 2500, 2500}}, // slower than a frame a second: period from the microseconds
	};
	for (const Case &c : cases) {
		MovieStub s;
		s.decodeMs = c.decodeMs;
		std::vector<AviFrame> frames = movieFrames(3);
		if (c.usPerFrame == 40000) {
			for (AviFrame &f : frames) {
				f.video.push_back(f.video[0]);
			}
		}
		playOn(s, movieAt(c.usPerFrame, frames));
		EXPECT_EQ(s.waits, c.waits) << c.usPerFrame << " us, decode " << c.decodeMs << " ms";
		EXPECT_LE(s.longestSleep, AVI_Player::kWaitStepMs) << "the input is polled between short sleeps";
	}
}

// The press comes a while into the wait after a picture: the movie ends at
// that very poll, without another picture and without sleeping out the frame.
TEST_F(MoviePlayerTest, ReturnOrQuitEndsTheMovieAtOnceHoweverLongTheFrame) {
	const struct {
		const char *name;
		uint32_t usPerFrame;
		size_t pictures;  // shown before the press
		uint32_t afterMs; // into the wait after the last of them
		bool quit;
	} cases[] = {
		{"Return at 15 frames a second", 66666, 2, 30, false},
		{"Return in a 4-second frame", 4000000, 1, 1000, false},
		{"quit at 15 frames a second", 66666, 1, 20, true},
		{"quit in a 4-second frame", 4000000, 2, 2500, true},
	};
	for (const auto &c : cases) {
		MovieStub s;
		uint32_t pressedAt = 0;
		s.onEvents = [&](MovieStub &m, int) {
			if (!pressedAt && m.lumaShown.size() == c.pictures &&
				m._timeMs >= m.shownAtMs.back() + c.afterMs) {
				pressedAt = m._timeMs;
				(c.quit ? m._quitRequested : m._input.returnPressed) = true;
			}
		};
		playOn(s, movieAt(c.usPerFrame, movieFrames(6)));
		ASSERT_NE(pressedAt, 0u) << c.name;
		EXPECT_EQ(s.lumaShown.size(), c.pictures) << c.name;
		EXPECT_LE(s._timeMs, pressedAt) << c.name << ": the player slept on after the press";
		EXPECT_LE(pressedAt, s.shownAtMs.back() + c.afterMs + AVI_Player::kWaitStepMs) << c.name;
		EXPECT_FALSE(s._input.returnPressed) << c.name;
		EXPECT_EQ(s._quitRequested, c.quit) << c.name << ": a quit request stays set";
		EXPECT_TRUE(s._overlay.empty()) << c.name;
		EXPECT_EQ(s._audioCallback, nullptr) << c.name;
	}
}

TEST_F(MoviePlayerTest, RefusedMovieShowsNothingAndStartsNoSound) {
	AviLayout layout;
	layout.rate = 22050;
	play(makeAvi(layout, movieFrames(3)));
	EXPECT_EQ(stub.overlayRequests, 0);
	EXPECT_EQ(stub.audioStarts, 0);
	EXPECT_EQ(stub._handleEventsCount, 0);
}

// A period that no movie of the game has (0xFFFFFFFF would hold each picture
// for 71 minutes) is a damaged header: refused with its message before
// anything is shown; five seconds still play.
TEST_F(MoviePlayerTest, FramePeriodBeyondFiveSecondsIsRefused) {
	const struct {
		uint32_t usPerFrame;
		size_t shown;
		const char *message;
	} cases[] = {
		{5000000, 3, ""},
		{5000001, 0, "WARNING: Damaged movie header: 5000001 microseconds per frame!\n"},
		{0xFFFFFFFF, 0, "WARNING: Damaged movie header: 4294967295 microseconds per frame!\n"},
	};
	for (const auto &c : cases) {
		MovieStub s;
		testing::internal::CaptureStderr();
		playOn(s, movieAt(c.usPerFrame, movieFrames(3)));
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.usPerFrame;
		EXPECT_EQ(s.lumaShown.size(), c.shown) << c.usPerFrame;
		EXPECT_EQ(s.overlayRequests, c.shown ? 1 : 0) << c.usPerFrame;
		EXPECT_EQ(s.audioStarts, c.shown ? 1 : 0) << c.usPerFrame;
	}
}

TEST_F(MoviePlayerTest, WithoutAnOverlayFramesAreNotDecodedButSoundAndTimingGoOn) {
	stub.overlayFails = true;
	bool pumped = false;
	stub.onEvents = [&](MovieStub &s, int) {
		if (s.decodes == 5 && !pumped) {
			pumped = true;
			const std::vector<int16_t> out = s.pumpAudio(4);
			EXPECT_NE(out[0], 0) << "four chunks queued: the sound plays";
		}
	};
	play(makeAvi(AviLayout(), movieFrames(6)));
	EXPECT_TRUE(pumped);
	EXPECT_TRUE(stub.lumaShown.empty());
	EXPECT_EQ(stub._overlayShownCount, 0);
	EXPECT_EQ(stub.waits, std::vector<int>(6, 66));
}

// The sound while the movie plays: the audio callback runs between frames
// (here on the test's thread, at the first poll after each frame's chunks,
// and at the very first poll).
TEST_F(MoviePlayerTest, SoundStaysSilentUntilFourChunksAreQueuedThenPlaysWithoutGaps) {
	std::vector<std::vector<int16_t>> pumped;
	int pumpedAt = -1;
	stub.onEvents = [&](MovieStub &s, int) {
		if (s.decodes != pumpedAt && s.decodes < 8) {
			pumpedAt = s.decodes;
			pumped.push_back(s.pumpAudio(1470));
		}
	};
	play(makeAvi(AviLayout(), movieFrames(8)));
	ASSERT_EQ(pumped.size(), 8u);
	// At pump n, n chunks were queued.
	for (int n = 0; n < 4; ++n) {
		EXPECT_EQ(pumped[n], std::vector<int16_t>(2940, 0)) << "poll " << n + 1;
	}
	// Then the chunks play in order, every second byte, on both sides.
	for (int n = 4; n < 8; ++n) {
		const int chunk = n - 4;
		for (int i = 0; i < 1470; ++i) {
			const int16_t expected = int16_t(((uint8_t(chunk + 2 * i) << 8) ^ 0x8000));
			ASSERT_EQ(pumped[n][2 * i], expected) << "poll " << n + 1 << " frame " << i;
			ASSERT_EQ(pumped[n][2 * i + 1], expected);
		}
	}
}

TEST(MovieAudioQueue, PreRollCountsChunksAndTheQueueRunsDryIntoSilence) {
	SystemStub_Headless stub;
	AVI_Player player(&stub);
	stub.startAudio(AVI_Player::mixCallback, &player);
	const Bytes a = {0x00, 0x11, 0xFF, 0x22}, b = {0x80, 0x33};
	const AVI_Chunk ca = {kChunkAudio, a.data(), int(a.size())}, cb = {kChunkAudio, b.data(), int(b.size())};
	for (int i = 0; i < 3; ++i) {
		player.queueAudio(ca);
	}
	EXPECT_EQ(stub.pumpAudio(4), std::vector<int16_t>(8, 0)) << "three chunks: still the pre-roll";
	EXPECT_EQ(player._audioQueueCount, 3);
	player.queueAudio(cb);
	player.queueAudio(cb);
	EXPECT_EQ(player._audioQueueCount, 4) << "counted to four and no further";
	EXPECT_EQ(stub._audioLockDepth, 0);
	// Three chunks of a: samples from 0x00 and 0xFF; then b twice: 0x80; then silence.
	const std::vector<int16_t> out = stub.pumpAudio(10);
	const std::vector<int16_t> expected = {-32768, -32768, 32512,  32512, -32768, -32768, 32512,
										   32512,  -32768, -32768, 32512, 32512,  0,      0,
										   0,      0,      0,      0,     0,      0};
	EXPECT_EQ(out, expected);
	EXPECT_EQ(player._audioQueue, nullptr) << "played buffers are freed";
	EXPECT_EQ(player._audioQueueCount, 4) << "the count never goes down";
}

TEST(MovieAudioQueue, ChunkOf2940BytesYields1470StereoFrames) {
	SystemStub_Headless stub;
	AVI_Player player(&stub);
	player._audioQueueCount = 4;
	const Bytes sound(2940, 0xC0);
	player.queueAudio({kChunkAudio, sound.data(), int(sound.size())});
	std::vector<int16_t> out(2 * 1500, 1);
	AVI_Player::mixCallback(&player, (uint8_t *)out.data(), int(out.size() * 2));
	for (int i = 0; i < 1500; ++i) {
		const int16_t expected = i < 1470 ? int16_t(0x4000) : 0;
		ASSERT_EQ(out[2 * i], expected) << i;
		ASSERT_EQ(out[2 * i + 1], expected) << i;
	}
}

TEST(MovieAudioQueueDeathTest, StreamLengthMustBeWholeStereoFrames) {
	SystemStub_Headless stub;
	AVI_Player player(&stub);
	uint8_t buf[8];
	EXPECT_DEATH(AVI_Player::mixCallback(&player, buf, 6), "\\(len & 3\\) == 0");
}

TEST(MoviePlayMovie, GameHandsTheDeviceToThePlayerAndBackToTheMixer) {
	GameRigOn<MovieStub> rig;
	rig.dir.write("DATA/SCN/-01.SCN", "");
	rig.dir.write("DATA/DATA/LOGO.AVI", makeAvi(AviLayout(), movieFrames(3)));
	rig.dir.write("DATA/DATA/INTRO.AVI", makeAvi(AviLayout(), movieFrames(4)));
	rig.useDataFolder("DATA");
	MovieStub &stub = rig.stub;
	std::vector<AudioCallback> callbacks;
	stub.onEvents = [&](MovieStub &s, int) { callbacks.push_back(s._audioCallback); };
	Game &g = rig.start();
	ASSERT_TRUE(g.startUp());
	EXPECT_EQ(stub.lumaShown, std::vector<int>({10, 20, 30, 10, 20, 30, 40}));
	ASSERT_GE(callbacks.size(), 7u);
	for (AudioCallback cb : callbacks) {
		EXPECT_EQ(cb, &AVI_Player::mixCallback);
	}
	EXPECT_EQ(stub._audioCallback, &Mixer::mixCallback) << "the mixer has the device again";
	EXPECT_TRUE(stub._overlay.empty());
	g.tearDown();
}

} // namespace
