// Damaged movies under the sanitizers: cut at many points, with flipped
// bytes, or with lengths pointing past the end, a movie is refused or ends
// early; the player and the frame decoder never read or write outside a
// buffer, never hang, and always release the overlay and the device.

#include "avi.h"
#include "common/file.h"
#include "movies/avi_player.h"
#include "platform/systemstub_headless.h"
#include "temp_dir.h"
#include "test_movie_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Three frames of every chunk kind, small enough to damage byte by byte.
Bytes smallMovie() {
	std::mt19937 rng(3);
	std::vector<AviFrame> frames(3);
	for (int i = 0; i < 3; ++i) {
		std::vector<CinepakEntry> book(256);
		for (CinepakEntry &e : book) {
			e = {{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())},
				 int8_t(rng()),
				 int8_t(rng())};
		}
		std::vector<CinepakBlock> blocks(2000);
		for (CinepakBlock &b : blocks) {
			b.skip = i > 0 && rng() % 2;
			b.v4 = rng() % 2;
			for (uint8_t &x : b.index) {
				x = uint8_t(rng());
			}
		}
		CinepakStrip a, b;
		a.chunks.push_back({kCinepakV4Full, cinepakFullCodebook(book)});
		a.chunks.push_back({kCinepakV1Selective, cinepakSelectiveCodebook({{0, book[1]}, {200, book[2]}})});
		a.chunks.push_back({uint16_t(i ? kCinepakInter : kCinepakIntra),
							i ? cinepakInterBlocks(blocks) : cinepakIntraBlocks(blocks)});
		b.chunks.push_back({kCinepakV1Only, cinepakV1OnlyBlocks(std::vector<uint8_t>(2000, uint8_t(i)))});
		frames[i].audio.push_back(Bytes(2940, uint8_t(i)));
		frames[i].video.push_back(makeCinepakFrame({a, b}, uint8_t(i & 1)));
	}
	return makeAvi(AviLayout(), frames);
}

// Counts the frames the player began: the polls that no sleep came right
// before (the player sleeps before each poll of a frame's wait).
class FrameCountingStub : public SystemStub_Headless {
public:
	int framesBegun = 0;
	void handleEvents() override {
		framesBegun += !slept;
		slept = false;
		SystemStub_Headless::handleEvents();
	}
	void sleepMs(int ms) override {
		slept = true;
		SystemStub_Headless::sleepMs(ms);
	}

private:
	bool slept = false;
};

// Plays the bytes; returns the number of frames shown.
int playBytes(const TempDir &dir, const Bytes &movie) {
	const std::string path = dir.write("D.AVI", movie);
	FrameCountingStub stub;
	File f;
	EXPECT_TRUE(f.open(path.c_str(), "rb"));
	AVI_Player player(&stub);
	player.play(&f);
	EXPECT_TRUE(stub._overlay.empty());
	EXPECT_EQ(stub._audioCallback, nullptr);
	// Every frame consumes at least a chunk header or ends the movie, so a
	// damaged frame count cannot keep the player going.
	EXPECT_LE(size_t(stub.framesBegun), movie.size() / 8 + 1);
	return stub._overlayShownCount;
}

class MovieDamaged : public testing::Test {
protected:
	TempDir dir;
	Bytes good = smallMovie();
	void SetUp() override { testing::internal::CaptureStderr(); }
	void TearDown() override { testing::internal::GetCapturedStderr(); }
};

TEST_F(MovieDamaged, IntactMoviePlaysAllItsFrames) {
	EXPECT_EQ(playBytes(dir, good), 3);
}

TEST_F(MovieDamaged, TruncatedAnywhereEndsEarly) {
	for (size_t len = 0; len < good.size(); len += 97) {
		const int shown = playBytes(dir, Bytes(good.begin(), good.begin() + len));
		ASSERT_LE(shown, 3) << "cut at " << len;
	}
}

TEST_F(MovieDamaged, FlippedBytesAreRefusedOrEnd) {
	std::mt19937 rng(11);
	for (int round = 0; round < 300; ++round) {
		Bytes bad = good;
		for (int k = 0; k < 4; ++k) {
			bad[rng() % bad.size()] ^= uint8_t(1 + rng() % 255);
		}
		playBytes(dir, bad);
	}
	// Every byte of the header walk.
	for (size_t i = 0; i < 400; ++i) {
		Bytes bad = good;
		bad[i] ^= 0xFF;
		playBytes(dir, bad);
	}
}

TEST_F(MovieDamaged, LengthsPointingPastTheEndEndTheMovie) {
	// Every 32-bit field that could be a length, set to huge values.
	for (size_t i = 4; i + 4 <= good.size(); i += good.size() / 300) {
		for (uint32_t v : {0x7FFFFFFFu, 0xFFFFFFFFu, uint32_t(good.size())}) {
			Bytes bad = good;
			bad[i] = uint8_t(v);
			bad[i + 1] = uint8_t(v >> 8);
			bad[i + 2] = uint8_t(v >> 16);
			bad[i + 3] = uint8_t(v >> 24);
			playBytes(dir, bad);
		}
	}
}

TEST_F(MovieDamaged, FfmpegLayoutWithoutRecordListsEndsAtOnce) {
	REQUIRE_FFMPEG();
	const std::string path = dir.path() + "/ff.avi";
	ASSERT_TRUE(encodeWithFfmpeg(path, 3));
	Bytes ff;
	readFileBytes(path, &ff);
	// Its audio handler of 1 is refused; with that fixed, the first picture
	// chunk is taken for a record list and the movie breaks off.
	EXPECT_EQ(playBytes(dir, ff), 0);
}

} // namespace
