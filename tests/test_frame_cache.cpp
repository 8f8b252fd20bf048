// The cache of unpacked sprite frames, and the loader's check of a frame
// without unpacking it.
//
// The cache must never show: random scenes run by games that differ only in
// its budget (none, the default, one so small that frames leave it all the
// time) give the same picture every frame, through scene switches that keep
// some animations and load others over the frames of the dropped ones, and
// sprite files rewritten between two loads.

#include "data_dir.h"
#include "mov.h"
#include "packed.h"
#include "picture.h"
#include "scene_text.h"
#include "script_asm.h"
#include "spr.h"
#include "wgp.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"
#include "resources/frame_cache.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// --- The cache's own bookkeeping ------------------------------------------------

const uint8_t *const kPackedA = reinterpret_cast<const uint8_t *>("a");
const uint8_t *const kPackedB = reinterpret_cast<const uint8_t *>("b");

TEST(FrameCache, KeepsTheMostRecentlyUsedWithinItsBudget) {
	FrameCache c(10, 300);
	for (int n = 0; n < 3; ++n) {
		uint8_t *room = c.insert(n, kPackedA, 100);
		ASSERT_NE(room, nullptr);
		memset(room, n + 1, 100);
	}
	EXPECT_EQ(c.bytesHeld(), 300u);
	ASSERT_NE(c.find(0, kPackedA), nullptr); // 0 is now the most recent: 1 goes next
	ASSERT_NE(c.insert(3, kPackedA, 100), nullptr);
	EXPECT_EQ(c.find(1, kPackedA), nullptr);
	EXPECT_EQ(c.find(0, kPackedA)[99], 1);
	EXPECT_EQ(c.find(2, kPackedA)[0], 3);
	EXPECT_EQ(c.bytesHeld(), 300u);
	// One entry larger than the budget is refused and leaves the rest.
	EXPECT_EQ(c.insert(4, kPackedA, 301), nullptr);
	EXPECT_EQ(c.bytesHeld(), 300u);
	// A large one pushes out as many as it needs, oldest first.
	ASSERT_NE(c.insert(5, kPackedA, 250), nullptr);
	EXPECT_EQ(c.bytesHeld(), 250u);
	EXPECT_EQ(c.find(0, kPackedA), nullptr);
	EXPECT_EQ(c.find(2, kPackedA), nullptr);
	EXPECT_EQ(c.find(3, kPackedA), nullptr);
	EXPECT_NE(c.find(5, kPackedA), nullptr);
}

TEST(FrameCache, ForgetsAFrameWhoseDataChanged) {
	FrameCache c(10, 1000);
	for (int n = 0; n < 6; ++n) {
		ASSERT_NE(c.insert(n, kPackedA, 10), nullptr);
	}
	EXPECT_EQ(c.find(0, kPackedB), nullptr); // the same frame from other data
	c.drop(1);
	c.dropFrom(4);
	const bool held[6] = {true, false, true, true, false, false};
	for (int n = 0; n < 6; ++n) {
		EXPECT_EQ(c.find(n, kPackedA) != nullptr, held[n]) << n;
	}
	EXPECT_EQ(c.bytesHeld(), 30u);
	// Storing frame 2 again replaces its entry.
	ASSERT_NE(c.insert(2, kPackedB, 20), nullptr);
	EXPECT_EQ(c.bytesHeld(), 40u);
	EXPECT_EQ(c.find(2, kPackedA), nullptr);
	c.setBudget(0);
	EXPECT_EQ(c.bytesHeld(), 0u);
	EXPECT_EQ(c.insert(2, kPackedA, 1), nullptr);
	c.setBudget(100);
	ASSERT_NE(c.insert(2, kPackedA, 1), nullptr);
	c.clear();
	EXPECT_EQ(c.find(2, kPackedA), nullptr);
	EXPECT_EQ(c.insert(-1, kPackedA, 1), nullptr);
	EXPECT_EQ(c.insert(10, kPackedA, 1), nullptr);
}

// --- The check without unpacking -------------------------------------------------

// Whatever the stream holds, checkRawSprite says what unpackRawSprite says,
// and counts the same bad checksums.
TEST(CheckRawSprite, JudgesEveryStreamAsUnpackingDoes) {
	std::mt19937 rnd(7);
	std::vector<Bytes> streams;
	for (int k = 0; k < 60; ++k) {
		const int w = 1 + int(rnd() % 120), h = 1 + int(rnd() % 120);
		Bytes sprite = {uint8_t(w - 1), uint8_t((w - 1) >> 8), uint8_t(h - 1), uint8_t((h - 1) >> 8)};
		for (int i = 0; i < w * h; ++i) {
			sprite.push_back(rnd() % 3 ? uint8_t(i / 37 % 5) : uint8_t(rnd()));
		}
		Bytes packed = packData(sprite);
		streams.push_back(packed);
		streams.push_back(packDataStoredShort(sprite));
		Bytes flipped = packed; // damaged bytes: tokens, lengths, matches, checksums
		for (int n = 1 + int(rnd() % 4); n > 0; --n) {
			flipped[8 + rnd() % (flipped.size() - 8)] ^= uint8_t(1 << (rnd() % 8));
		}
		streams.push_back(flipped);
		streams.push_back(Bytes(packed.begin(), packed.begin() + long(rnd() % packed.size())));
		Bytes lying = packed; // an unpacked size other than the sprite's
		lying[0] = uint8_t(rnd() % 2 ? 3 : lying[0] + 7);
		streams.push_back(lying);
	}
	streams.push_back(packData(Bytes{9, 0, 9, 0, 1, 2, 3})); // 10 x 10 announced, 3 pixels given
	streams.push_back(packData(Bytes{0, 0}));                // not even the sizes
	std::vector<uint8_t> dst(kTempDecodeBufferSize);
	int refused = 0, badChecksums = 0;
	for (size_t i = 0; i < streams.size(); ++i) {
		const Bytes &s = streams[i];
		for (const size_t room : {size_t(kTempDecodeBufferSize), size_t(5000)}) {
			const char *whyUnpacked = nullptr, *whyChecked = nullptr;
			const bool unpacked =
				unpackRawSprite(s.data(), s.size(), dst.data(), room, &whyUnpacked, kChecksumIgnore);
			const bool checked = checkRawSprite(s.data(), s.size(), room, &whyChecked, kChecksumIgnore);
			ASSERT_EQ(unpacked, checked)
				<< "stream " << i << ": " << (whyUnpacked ? whyUnpacked : "unpacked");
			if (!unpacked) {
				EXPECT_STREQ(whyUnpacked, whyChecked) << "stream " << i;
				++refused;
			}
		}
		// The checksums it reports are those the unpacking reports.
		const char *why = nullptr;
		testing::internal::CaptureStderr();
		unpackRawSprite(s.data(), s.size(), dst.data(), dst.size(), &why, kChecksumReport);
		const std::string unpackedReport = testing::internal::GetCapturedStderr();
		testing::internal::CaptureStderr();
		checkRawSprite(s.data(), s.size(), dst.size(), &why, kChecksumReport);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), unpackedReport) << "stream " << i;
		badChecksums += unpackedReport.find("Invalid checksum") != std::string::npos;
	}
	EXPECT_GT(refused, 40); // the damaged streams were damaged
	EXPECT_GT(badChecksums, 20);
}

// --- Random scenes, with and without the cache --------------------------------------

const int kObjectFiles = 7; // file 0 in every scene, the others in one or two
const int kScenes = 3;

// A sprite: random sizes, pixels in runs (so that they pack into matches)
// with transparent ones among them.
SprFrame randomFrame(std::mt19937 &rnd, int motionFrames) {
	const int w = 1 + int(rnd() % 90), h = 1 + int(rnd() % 90);
	std::vector<uint8_t> pixels(size_t(w) * h);
	uint8_t colour = 0;
	for (size_t i = 0; i < pixels.size(); ++i) {
		if (rnd() % 9 == 0) {
			colour = rnd() % 3 ? uint8_t(rnd()) : 0;
		}
		pixels[i] = colour;
	}
	return makeSprFrame(w, h, pixels, int16_t(rnd() % unsigned(motionFrames)), int16_t(int(rnd() % 9) - 4),
						int16_t(int(rnd() % 9) - 4));
}

class CacheWorld {
public:
	DataDir dir;

	explicit CacheWorld(std::mt19937 &rnd) : _rnd(rnd) {
		for (int s = 0; s < kScenes; ++s) {
			dir.add(wgpName(s), makeWgpPacked(makePicture(640, 480, kPictureScene, 60 + s)));
		}
		Bytes script;
		std::string why;
		EXPECT_TRUE(assembleScript("statement\n\tcop_true\ndo\n\toop_evalObjectX self += 3\n"
								   "\toop_evalObjectY self -= 1\nend\n",
								   &script, &why))
			<< why;
		for (int f = 0; f < kObjectFiles; ++f) {
			_motionFrames.push_back({1 + int(rnd() % 4), 1 + int(rnd() % 4), 1 + int(rnd() % 3)});
			writeSprite(f);
			MovWriter mov(spriteName(f), wgpName(f % kScenes));
			const int objects = 1 + int(rnd() % 4);
			for (int i = 0; i < objects; ++i) {
				mov.object({"o" + std::to_string(f) + "_" + std::to_string(i),
							{movtag::position(int16_t(int(rnd() % 700) - 40), int16_t(int(rnd() % 540) - 40)),
							 movtag::depth(int16_t(rnd() % 40)), movtag::mode(1),
							 movtag::motion(int16_t(1 + rnd() % 3)), movtag::flip(int16_t(rnd() % 3))}});
			}
			mov.script(rnd() % 2 ? script : Bytes());
			dir.add(movName(f), mov.bytes());
		}
		for (int s = 0; s < kScenes; ++s) {
			const std::vector<std::string> movies = {movName(0), movName(1 + s), movName(1 + (s + 1) % 6),
													 movName(4 + s % 3)};
			const std::string text =
				SceneText().sceneNumber(s + 1).movies(movies).screen(wgpName(s)).end().text();
			dir.add(sceneName(s), Bytes(text.begin(), text.end()));
		}
		dir.addStartupScene();
	}

	// The sprite file of object file f anew: the same motions and frame
	// counts, other pictures.
	void writeSprite(int f) {
		std::vector<SprMotion> motions;
		for (const int frames : _motionFrames[size_t(f)]) {
			SprMotion m;
			for (int k = 0; k < frames; ++k) {
				m.push_back(randomFrame(_rnd, frames));
			}
			motions.push_back(m);
		}
		dir.add("..\\mov\\" + spriteName(f), makeSpr(motions));
	}

	static std::string sceneName(int s) { return "C" + std::to_string(s) + ".SCN"; }

private:
	std::mt19937 &_rnd;
	std::vector<std::vector<int>> _motionFrames;

	static std::string spriteName(int f) { return "F" + std::to_string(f) + ".SPR"; }
	static std::string movName(int f) { return "..\\mov\\f" + std::to_string(f) + ".mov"; }
	static std::string wgpName(int s) { return "..\\wgp\\c" + std::to_string(s) + ".wgp"; }
};

struct CachePlayer {
	SystemStub_Headless stub;
	std::unique_ptr<Game> game;

	CachePlayer(const CacheWorld &w, size_t budget) {
		game.reset(new Game(&stub, w.dir.path().c_str(), ".", "."));
		game->allocateBuffers();
		game->_frameCache.setBudget(budget);
	}
	~CachePlayer() {
		game->clearSceneData(-1);
		game->freeBuffers();
	}

	void enter(int s) {
		snprintf(game->_nextSceneScn, sizeof(game->_nextSceneScn), "%s", CacheWorld::sceneName(s).c_str());
		game->switchScene();
	}

	// One frame; the whole 640 x 480 picture it drew, composed again from
	// the objects as they were drawn, then taken away.
	std::vector<uint8_t> frame() {
		game->runObjectsScript();
		stub.presentScreen();
		Game &g = *game;
		g.composeObjects(true);
		const size_t size = size_t(g._bitmapBuffer1.pitch) * (g._bitmapBuffer1.h + 1);
		std::vector<uint8_t> picture(g._bitmapBuffer1.bits, g._bitmapBuffer1.bits + size);
		memcpy(g._bitmapBuffer1.bits, g._bitmapBuffer3.bits, size);
		picture.insert(picture.end(), reinterpret_cast<const uint8_t *>(stub._halfFrame.data()),
					   reinterpret_cast<const uint8_t *>(stub._halfFrame.data() + stub._halfFrame.size()));
		return picture;
	}
};

TEST(FrameCacheScenes, RandomScenesLookTheSameWithAndWithoutTheCache) {
	const size_t kTightBudget = 16 * 1024;
	uint64_t evictedMisses = 0;
	for (unsigned seed = 1; seed <= 4; ++seed) {
		std::mt19937 rnd(seed);
		CacheWorld world(rnd);
		testing::internal::CaptureStderr();
		CachePlayer plain(world, 0), cached(world, kFrameCacheBudget), tight(world, kTightBudget);
		CachePlayer *const players[] = {&plain, &cached, &tight};
		int scene = 0;
		for (int step = 0; step < 14; ++step) {
			if (step > 0 && rnd() % 3 == 0) {
				world.writeSprite(int(rnd() % kObjectFiles));
			}
			scene = step == 0 || rnd() % 4 ? int(rnd() % kScenes) : scene; // now and then the same again
			for (CachePlayer *p : players) {
				p->enter(scene);
			}
			ASSERT_GT(plain.game->_sceneObjectFramesCount, 0);
			for (int f = 0; f < 6; ++f) {
				const std::vector<uint8_t> expected = plain.frame();
				ASSERT_TRUE(cached.frame() == expected)
					<< "seed " << seed << " step " << step << " frame " << f;
				ASSERT_TRUE(tight.frame() == expected)
					<< "seed " << seed << " step " << step << " frame " << f;
			}
		}
		testing::internal::GetCapturedStderr();
		EXPECT_EQ(plain.game->_frameCache.hits(), 0u);
		EXPECT_GT(cached.game->_frameCache.hits(), cached.game->_frameCache.misses());
		EXPECT_LE(tight.game->_frameCache.bytesHeld(), kTightBudget);
		EXPECT_GE(tight.game->_frameCache.misses(), cached.game->_frameCache.misses());
		evictedMisses += tight.game->_frameCache.misses() - cached.game->_frameCache.misses();
	}
	EXPECT_GT(evictedMisses, 100u); // the small budget did push frames out
}

} // namespace
