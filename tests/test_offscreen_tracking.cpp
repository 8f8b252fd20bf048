// A screen that samples only the segments that may have changed shows what
// one that samples every pixel shows: the same random frames (a whole
// picture each, of which small parts change at even and odd places, with
// drawing before and after it, odd rectangles, darkening, palette changes
// before and after the picture, full refreshes of a new surface at the
// old one's place, presents into no surface,
// into another surface and at a larger scale) give both the same surface
// and the same changed tiles after every present. Screens of odd sizes,
// with a short last segment, and one too wide to be tracked, get the same.

#include "platform/offscreen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Size {
	int w, h;
};

// The same drawing on a tracked and an untracked screen, both indexed or
// both plain, and the surfaces each presents into.
struct Pair {
	Offscreen tracked, full;
	const int w, h;
	// Two half-size surfaces, as a platform that makes a new one, and a
	// scale 2 one.
	std::vector<uint32_t> trackedHalf[2], fullHalf[2], trackedScaled, fullScaled;

	Pair(Size size, bool indexed) : w(size.w), h(size.h) {
		for (Offscreen *o : {&tracked, &full}) {
			EXPECT_TRUE(o->allocate(w, h, indexed));
			EXPECT_TRUE(o->setScale(2));
			o->setChannelMasks(0xFF0000, 0x00FF00, 0x0000FF);
			o->resetDirty();
		}
		full.setChangeTracking(false);
		for (int i = 0; i < 2; ++i) {
			trackedHalf[i].assign(size_t(w / 2) * (h / 2), 0);
			fullHalf[i] = trackedHalf[i];
		}
		trackedScaled.assign(size_t(w) * h, 0);
		fullScaled = trackedScaled;
	}
	template <typename Op> void both(Op op) {
		op(tracked);
		op(full);
	}
	void setPalette(int seed) {
		both([&](Offscreen &o) {
			for (int i = 0; i < 256; ++i) {
				o._palette[i] = uint32_t(i * 0x010305 + seed * 0x2B1D07) & 0xFFFFFF;
			}
			o._fullRefresh = true;
		});
	}
	// Presents into surface `which` (-1: none, 2: the scaled one); false,
	// with a message, when the surfaces or the changed tiles differ.
	bool present(int which, std::string *why) {
		if (which == 2) {
			tracked.scaleInto((uint8_t *)trackedScaled.data(), w * 4);
			full.scaleInto((uint8_t *)fullScaled.data(), w * 4);
			return compare(trackedScaled, fullScaled, why);
		}
		if (which < 0) {
			tracked.halveInto(nullptr, 0);
			full.halveInto(nullptr, 0);
			return true;
		}
		tracked.halveInto((uint8_t *)trackedHalf[which].data(), (w / 2) * 4);
		full.halveInto((uint8_t *)fullHalf[which].data(), (w / 2) * 4);
		return compare(trackedHalf[which], fullHalf[which], why);
	}
	bool compare(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, std::string *why) {
		for (size_t i = 0; i < a.size(); ++i) {
			if (a[i] != b[i]) {
				*why = "surface pixel " + std::to_string(i) + " differs";
				return false;
			}
		}
		for (int ty = 0; ty < tracked.tilesH(); ++ty) {
			for (int tx = 0; tx < tracked.tilesW(); ++tx) {
				if (tracked.tileChanged(tx, ty) != full.tileChanged(tx, ty)) {
					*why = "tile " + std::to_string(tx) + "," + std::to_string(ty) + " reported differently";
					return false;
				}
			}
		}
		both([](Offscreen &o) { o.clearChangedTiles(); });
		return true;
	}
};

std::vector<uint8_t> randomBytes(std::mt19937 &rnd, size_t n, bool withZeros) {
	std::vector<uint8_t> p(n);
	for (uint8_t &v : p) {
		v = withZeros && rnd() % 3 == 0 ? 0 : uint8_t(rnd());
	}
	return p;
}

// Changes a few small rectangles of the picture (stored bottom row first),
// a single pixel among them now and then, at any row and column.
void changeParts(std::mt19937 &rnd, std::vector<uint8_t> &picture, int w, int h) {
	const int parts = int(rnd() % 5);
	for (int n = 0; n < parts; ++n) {
		const bool one = rnd() % 3 == 0;
		const int pw = one ? 1 : 1 + int(rnd() % 40), ph = one ? 1 : 1 + int(rnd() % 30);
		const int x = int(rnd() % unsigned(w)), y = int(rnd() % unsigned(h));
		const uint8_t delta = uint8_t(1 + rnd() % 255);
		for (int j = y; j < std::min(h, y + ph); ++j) {
			for (int i = x; i < std::min(w, x + pw); ++i) {
				picture[size_t(j) * w + i] ^= delta;
			}
		}
	}
}

void runFrames(Size size, bool indexed, unsigned seed) {
	std::mt19937 rnd(seed);
	Pair s(size, indexed);
	s.setPalette(1);
	std::vector<uint8_t> picture = randomBytes(rnd, size_t(s.w) * s.h, false);
	std::string why;
	for (int frame = 0; frame < 400; ++frame) {
		const std::string at = std::to_string(size.w) + " x " + std::to_string(size.h) +
							   (indexed ? " indexed" : " plain") + ", frame " + std::to_string(frame);
		// What the frame draws besides its picture, before or after it.
		auto drawSomething = [&]() {
			const int w = 1 + int(rnd() % 60), h = 1 + int(rnd() % 40);
			const int x = int(rnd() % unsigned(s.w + 20)) - 10, y = int(rnd() % unsigned(s.h + 20)) - 10;
			switch (rnd() % 6) {
			case 0:
			case 1: {
				const std::vector<uint8_t> sprite = randomBytes(rnd, size_t(w) * h, true);
				const bool transparent = rnd() % 2 != 0;
				s.both([&](Offscreen &o) { o.copyRect(x, y, w, h, sprite.data(), w, transparent); });
				break;
			}
			case 2: {
				const uint8_t color = uint8_t(rnd());
				s.both([&](Offscreen &o) { o.fillRect(x, y, w, h, color); });
				break;
			}
			case 3: s.both([&](Offscreen &o) { o.darkenRect(x, y, w, h); }); break;
			case 4: s.setPalette(int(rnd() % 50)); break;
			default: break;
			}
		};
		if (rnd() % 4 == 0) {
			drawSomething();
		}
		changeParts(rnd, picture, s.w, s.h);
		const uint8_t *bits = picture.data();
		s.both([&](Offscreen &o) { o.copyRect(0, 0, s.w, s.h, bits, s.w, false); });
		for (int n = int(rnd() % 3); n > 0; --n) {
			drawSomething();
		}
		if (rnd() % 25 == 0) {
			// A new surface where the old one was: its pixels are not those
			// presented before, and the full refresh must show them all.
			const uint32_t garbage = rnd();
			for (std::vector<uint32_t> *surface : {&s.trackedHalf[0], &s.fullHalf[0]}) {
				std::fill(surface->begin(), surface->end(), garbage);
			}
			s.both([](Offscreen &o) { o.resetDirty(); });
		}
		// Mostly the first surface; now and then none, the other or the
		// scaled one.
		const unsigned pick = rnd() % 20;
		const int which = pick == 0 ? -1 : pick == 1 ? 1 : pick == 2 ? 2 : 0;
		ASSERT_TRUE(s.present(which, &why)) << at << ": " << why;
	}
}

TEST(OffscreenTracking, ShowsWhatSamplingEveryPixelShows) {
	// 640 x 480, the game's; 100 x 37: odd rows and a short last segment;
	// 1100 x 20: too wide to be tracked.
	const Size sizes[] = {{640, 480}, {100, 37}, {1100, 20}};
	unsigned seed = 1;
	for (const Size &size : sizes) {
		for (bool indexed : {true, false}) {
			runFrames(size, indexed, seed++);
		}
	}
}

// A rectangle at an odd place samples odd columns and rows; the picture
// drawn again over it, unchanged, must bring back the even samples there,
// and a palette change must recolour what did not change.
TEST(OffscreenTracking, TheSamePictureAgainReplacesOddSamplesAndTakesANewPalette) {
	Pair s({640, 480}, true);
	s.setPalette(3);
	std::mt19937 rnd(5);
	const std::vector<uint8_t> picture = randomBytes(rnd, 640 * 480, false);
	const std::vector<uint8_t> sprite = randomBytes(rnd, 21 * 13, false);
	std::string why;
	auto drawPicture = [&]() {
		s.both([&](Offscreen &o) { o.copyRect(0, 0, 640, 480, picture.data(), 640, false); });
	};
	drawPicture();
	ASSERT_TRUE(s.present(0, &why)) << why;
	drawPicture();
	s.both([&](Offscreen &o) { o.copyRect(101, 51, 21, 13, sprite.data(), 21, false); });
	ASSERT_TRUE(s.present(0, &why)) << why;
	// The sprite's place is the picture again, but stands in odd samples.
	drawPicture();
	ASSERT_TRUE(s.present(0, &why)) << why;
	EXPECT_EQ(s.trackedHalf[0][size_t(30) * 320 + 55], s.tracked.pixel(110, 60));
	s.setPalette(4);
	drawPicture();
	ASSERT_TRUE(s.present(0, &why)) << why;
	EXPECT_EQ(s.trackedHalf[0][0], s.tracked._palette[picture[size_t(479) * 640]]);
}

} // namespace
