// The movie player through the test platform: every frame decoded into the
// overlay and shown, pacing by the fake clock, skipping on Return or quit,
// refused files and a missing overlay, the sound queue with its pre-roll of
// four chunks and the every-second-byte rule, and the game's playMovie that
// hands the audio device from the mixer to the player and back.

#include "audio/mixer.h"
#include "avi.h"
#include "game/game.h"
#include "movies/avi_player.h"
#include "platform/systemstub_headless.h"
#include "shell/file.h"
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
	std::vector<int> sleeps;
	std::vector<int> lumaShown; // the first pixel's luma at each unlock
	// Runs after the n-th handleEvents call (1 for the first).
	std::function<void(MovieStub &, int)> onEvents;

	void setYuvOverlay(bool enable, int w, int h) override {
		overlayRequests += enable;
		SystemStub_Headless::setYuvOverlay(enable, w, h);
	}
	uint8_t *lockYuvOverlay(int *pitch) override {
		_timeMs += decodeMs;
		return overlayFails ? nullptr : SystemStub_Headless::lockYuvOverlay(pitch);
	}
	void unlockYuvOverlay() override {
		if (_overlayLocked) {
			lumaShown.push_back(_overlay[1]);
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
		sleeps.push_back(ms);
		SystemStub_Headless::sleepMs(ms);
	}
	void startAudio(AudioCallback cb, void *param) override {
		++audioStarts;
		SystemStub_Headless::startAudio(cb, param);
	}
};

class MoviePlayerTest : public testing::Test {
protected:
	TempDir dir;
	MovieStub stub;

	void play(const Bytes &movie) {
		const std::string path = dir.write("MOVIE.AVI", movie);
		File f;
		ASSERT_TRUE(f.open(path.c_str(), "rb"));
		std::unique_ptr<AVI_Player> player(new AVI_Player(&stub));
		player->play(&f);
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
		std::vector<int> sleeps;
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
		AviLayout layout;
		layout.usPerFrame = c.usPerFrame;
		std::vector<AviFrame> frames = movieFrames(3);
		if (c.usPerFrame == 40000) {
			for (AviFrame &f : frames) {
				f.video.push_back(f.video[0]);
			}
		}
		const std::string path = dir.write("PACE.AVI", makeAvi(layout, frames));
		File f;
		ASSERT_TRUE(f.open(path.c_str(), "rb"));
		AVI_Player player(&s);
		player.play(&f);
		EXPECT_EQ(s.sleeps, c.sleeps) << c.usPerFrame << " us, decode " << c.decodeMs << " ms";
	}
}

TEST_F(MoviePlayerTest, ReturnSkipsTheMovieAndIsClearedButAQuitStaysSet) {
	stub.onEvents = [](MovieStub &s, int call) {
		if (call == 3) {
			s._input.returnPressed = true;
		}
	};
	play(makeAvi(AviLayout(), movieFrames(6)));
	EXPECT_EQ(stub.lumaShown, std::vector<int>({10, 20}));
	EXPECT_FALSE(stub._input.returnPressed);
	EXPECT_EQ(stub._audioCallback, nullptr);

	MovieStub quitting;
	quitting.onEvents = [](MovieStub &s, int call) {
		if (call == 2) {
			s._quitRequested = true;
		}
	};
	const std::string path = dir.write("Q.AVI", makeAvi(AviLayout(), movieFrames(6)));
	File f;
	ASSERT_TRUE(f.open(path.c_str(), "rb"));
	AVI_Player player(&quitting);
	player.play(&f);
	EXPECT_EQ(quitting.lumaShown, std::vector<int>({10}));
	EXPECT_TRUE(quitting._quitRequested);
	EXPECT_TRUE(quitting._overlay.empty());
}

TEST_F(MoviePlayerTest, RefusedMovieShowsNothingAndStartsNoSound) {
	AviLayout layout;
	layout.rate = 22050;
	play(makeAvi(layout, movieFrames(3)));
	EXPECT_EQ(stub.overlayRequests, 0);
	EXPECT_EQ(stub.audioStarts, 0);
	EXPECT_EQ(stub._handleEventsCount, 0);
}

TEST_F(MoviePlayerTest, WithoutAnOverlayFramesAreNotDecodedButSoundAndTimingGoOn) {
	stub.overlayFails = true;
	stub.onEvents = [](MovieStub &s, int call) {
		if (call == 6) {
			const std::vector<int16_t> out = s.pumpAudio(4);
			EXPECT_NE(out[0], 0) << "four chunks queued: the sound plays";
		}
	};
	play(makeAvi(AviLayout(), movieFrames(6)));
	EXPECT_TRUE(stub.lumaShown.empty());
	EXPECT_EQ(stub._overlayShownCount, 0);
	EXPECT_EQ(stub.sleeps, std::vector<int>(6, 66));
}

// The sound while the movie plays: the audio callback runs between frames
// (here on the test's thread, right after each poll).
TEST_F(MoviePlayerTest, SoundStaysSilentUntilFourChunksAreQueuedThenPlaysWithoutGaps) {
	std::vector<std::vector<int16_t>> pumped;
	stub.onEvents = [&](MovieStub &s, int) { pumped.push_back(s.pumpAudio(1470)); };
	play(makeAvi(AviLayout(), movieFrames(8)));
	ASSERT_EQ(pumped.size(), 8u);
	// Before poll n, n - 1 chunks were queued.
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
	TempDir dir;
	const std::string data = dir.mkdirs("DATA");
	dir.write("DATA/SCN/-01.SCN", "");
	dir.write("DATA/DATA/LOGO.AVI", makeAvi(AviLayout(), movieFrames(3)));
	dir.write("DATA/DATA/INTRO.AVI", makeAvi(AviLayout(), movieFrames(4)));
	MovieStub stub;
	std::vector<AudioCallback> callbacks;
	stub.onEvents = [&](MovieStub &s, int) { callbacks.push_back(s._audioCallback); };
	Game g(&stub, data.c_str(), ".", "MUSIC");
	ASSERT_TRUE(g.startUp());
	EXPECT_EQ(stub.lumaShown, std::vector<int>({10, 20, 30, 10, 20, 30, 40}));
	ASSERT_EQ(callbacks.size(), 7u);
	for (AudioCallback cb : callbacks) {
		EXPECT_EQ(cb, &AVI_Player::mixCallback);
	}
	EXPECT_EQ(stub._audioCallback, &Mixer::mixCallback) << "the mixer has the device again";
	EXPECT_TRUE(stub._overlay.empty());
	g.tearDown();
}

} // namespace
