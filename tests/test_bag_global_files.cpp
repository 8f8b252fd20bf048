// The kit's writers of the global files against bytes laid out by hand from
// the file format, and the set it draws read back by the engine's loader
// into the slots the bag draws from.

#include "test_bag_world.h"

#include "packed.h"

#include "resources/resource.h"
#include "resources/unpack.h"

#include <gtest/gtest.h>

namespace {

// Every sprite a w x 1 picture of one colour.
Picture line(int w, uint8_t c) {
	Picture p;
	p.width = w;
	p.height = 1;
	p.pixels.assign(size_t(w), c);
	return p;
}

// Sprite n of the file is 1 + n % 3 wide and has colour n.
GlobalSprites numberedSprites() {
	GlobalSprites s;
	int n = 0;
	auto next = [&n]() {
		const Picture p = line(1 + n % 3, uint8_t(n));
		++n;
		return p;
	};
	for (Picture &p : s.bagActions) {
		p = next();
	}
	for (auto &frames : s.lifeIndicator) {
		for (Picture &p : frames) {
			p = next();
		}
	}
	for (Picture &p : s.slotMarkers) {
		p = next();
	}
	for (Picture &p : s.itemA) {
		p = next();
	}
	for (auto &row : s.itemAStates) {
		for (Picture &p : row) {
			p = next();
		}
	}
	s.itemB = next();
	s.bagObjectFrame = next();
	s.hudPanel = next();
	for (Picture &p : s.itemHighlights) {
		p = next();
	}
	return s;
}

// Sprite n by hand: width - 1, height - 1 (0), then its pixels.
Bytes handSprite(int n) {
	const int w = 1 + n % 3;
	// Sized at once: GCC 12 misreads an insert after four bytes.
	Bytes b(4 + size_t(w), uint8_t(n));
	b[0] = uint8_t(w - 1);
	b[1] = b[2] = b[3] = 0;
	return b;
}

Bytes unpack(const Bytes &file) {
	EXPECT_GE(file.size(), 10u);
	EXPECT_EQ(file[0], 0);
	EXPECT_EQ(file[1], 0);
	PackedStreamHeader hdr;
	readPackedStreamHeader(file.data() + 2, file.size() - 2, &hdr);
	Bytes out(hdr.unpackedSize);
	const UnpackResult r =
		unpackStream(file.data() + 2, file.size() - 2, out.data(), out.size(), 0, kChecksumCount);
	EXPECT_EQ(r.status, kUnpackOk);
	EXPECT_EQ(r.badChecksums, 0);
	EXPECT_EQ(r.written, out.size());
	return out;
}

TEST(BagGlobalFiles, TheSpriteFileHoldsTheSpritesInFileOrder) {
	const GlobalSprites s = numberedSprites();
	Bytes full;
	for (int n = 0; n < 182; ++n) {
		const Bytes b = handSprite(n);
		full.insert(full.end(), b.begin(), b.end());
	}
	EXPECT_EQ(makeGlobalSprites(s, false), full);
	EXPECT_EQ(unpack(makeGlobalSprFile(s, false)), full);

	// The demo: the same without item B (sprite 169) and the highlights (172 .. 181).
	Bytes demo;
	for (int n = 0; n < 182; ++n) {
		if (n != 169 && n < 172) {
			const Bytes b = handSprite(n);
			demo.insert(demo.end(), b.begin(), b.end());
		}
	}
	EXPECT_EQ(makeGlobalSprites(s, true), demo);
	EXPECT_EQ(unpack(makeGlobalSprFile(s, true)), demo);
}

TEST(BagGlobalFiles, TheOverlayFileIsOnePackedSprite) {
	Picture p;
	p.width = 2;
	p.height = 2;
	p.pixels = {1, 2, 3, 4}; // top row 1 2
	EXPECT_EQ(unpack(makeOverlayFile(p)), (Bytes{1, 0, 1, 0, 3, 4, 1, 2}));
}

// The drawn set, written for each data set and loaded by the engine: every
// slot holds the sprite the kit drew for it, the panel is the kit's panel,
// and the files fit what the loader reads them into.
TEST(BagGlobalFiles, TheDrawnSetLoadsIntoEverySlot) {
	for (bool demo : {false, true}) {
		const GlobalFiles f = drawGlobalFiles(demo);
		EXPECT_LE(makeGlobalSprFile(f.sprites, demo).size(), size_t(kTempDecodeBufferSize));
		EXPECT_LE(makeRawSprite(f.gameOver).size(), size_t(kTempDecodeBufferSize));
		BagBench b(demo);
		const Game &g = *b.g;
		const auto same = [](const uint8_t *slot, const Picture &p) {
			return slot && Bytes(slot, slot + 4 + p.width * p.height) == makeRawSprite(p);
		};
		for (int i = 0; i < 3; ++i) {
			EXPECT_TRUE(same(g._bagActionSprites[i], f.sprites.bagActions[i])) << i;
		}
		for (int v = 0; v < 11; ++v) {
			for (int k = 0; k < 12; ++k) {
				EXPECT_TRUE(same(g._lifeIndicatorSprites[v][k], f.sprites.lifeIndicator[v][k]))
					<< v << " " << k;
			}
		}
		for (int i = 0; i < 14; ++i) {
			EXPECT_TRUE(same(g._itemSpritesA[i], f.sprites.itemA[i])) << i;
		}
		for (int i = 0; i < 10; ++i) {
			EXPECT_TRUE(same(g._bagSlotMarkerSprites[i], f.sprites.slotMarkers[i])) << i;
			EXPECT_TRUE(same(g._itemStateSpritesA[i / 5][i % 5], f.sprites.itemAStates[i / 5][i % 5])) << i;
			EXPECT_EQ(same(g._itemHighlightSprites[i], f.sprites.itemHighlights[i]), !demo) << i;
		}
		EXPECT_EQ(same(g._itemSpriteB, f.sprites.itemB), !demo);
		EXPECT_TRUE(same(g._bagObjectFrameSprite, f.sprites.bagObjectFrame));
		EXPECT_TRUE(same(g._hudPanelSprite, f.sprites.hudPanel));
		EXPECT_EQ(g._ovrData != nullptr, !demo);

		ASSERT_NE(g._bagBackgroundImage.bits, nullptr);
		EXPECT_EQ(g._bagBackgroundImage.w + 1, f.panel.width);
		EXPECT_EQ(g._bagBackgroundImage.h + 1, f.panel.height);
		for (int y = 0; y < f.panel.height; ++y) {
			const uint8_t *row =
				g._bagBackgroundImage.bits + (f.panel.height - 1 - y) * g._bagBackgroundImage.pitch;
			ASSERT_EQ(Bytes(row, row + f.panel.width),
					  Bytes(f.panel.pixels.begin() + y * f.panel.width,
							f.panel.pixels.begin() + (y + 1) * f.panel.width))
				<< "row " << y;
		}
	}
}

} // namespace
