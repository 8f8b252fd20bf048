// The global resource files: the bag picture, the sprite slots of
// "..\kavelto.spr" for the full and the demo data set, the overlay.

#include "bytes.h"
#include "data_dir.h"
#include "packed.h"
#include "picture.h"
#include "wgp.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sprite k of the file is 1 + k % 5 wide and 2 high, every pixel k.
Bytes sprite(int k) {
	const int w = 1 + k % 5;
	return makeRawSprite(w, 2, std::vector<uint8_t>(size_t(w) * 2, uint8_t(k)));
}

Bytes globalSprFile(int count) {
	ByteWriter raw;
	for (int k = 0; k < count; ++k) {
		raw.bytes(sprite(k));
	}
	ByteWriter w;
	w.u16(0xBEEF).bytes(packData(raw.data())); // two unused bytes, then the stream
	return w.take();
}

Bytes overlayFile() {
	ByteWriter w;
	w.u16(0).bytes(packData(makeRawSprite(8, 4, std::vector<uint8_t>(32, 3))));
	return w.take();
}

class GlobalResourcesTest : public ::testing::Test {
protected:
	DataDir dir;
	SystemStub_Headless stub;
	std::unique_ptr<Game> g;
	Picture bag = makePicture(50, 30, kPictureScene, 4);

	Game &start(bool demo, int sprites) {
		dir.addStartupScene();
		if (demo) {
			dir.add("-00.SCN", Bytes());
		}
		dir.add("..\\kavelto.wgp", makeWgpPacked(bag));
		dir.add("..\\kavelto.spr", globalSprFile(sprites));
		dir.add("..\\kavelto.ovr", overlayFile());
		g.reset(new Game(&stub, dir.path().c_str(), ".", "."));
		g->allocateBuffers();
		g->loadGlobalResources();
		return *g;
	}

	// The slots in file order, the missing groups of the demo as null.
	std::vector<const uint8_t *> slots() const {
		std::vector<const uint8_t *> s;
		auto add = [&](const uint8_t *const *p, int n) { s.insert(s.end(), p, p + n); };
		add(g->_bagActionSprites, 3);
		add(&g->_lifeIndicatorSprites[0][0], 132);
		add(g->_bagSlotMarkerSprites, 10);
		add(g->_itemSpritesA, 14);
		add(&g->_itemStateSpritesA[0][0], 10);
		add(&g->_itemSpriteB, 1);
		add(&g->_bagObjectFrameSprite, 1);
		add(&g->_hudPanelSprite, 1);
		add(g->_itemHighlightSprites, 10);
		return s;
	}
};

TEST_F(GlobalResourcesTest, FillsEverySlotOfTheFullDataSet) {
	start(false, 182);
	const std::vector<const uint8_t *> s = slots();
	ASSERT_EQ(s.size(), 182u);
	for (int k = 0; k < 182; ++k) {
		ASSERT_NE(s[k], nullptr) << k;
		EXPECT_EQ(Bytes(s[k], s[k] + sprite(k).size()), sprite(k)) << k;
	}
	EXPECT_EQ(g->_lifeIndicatorSprites[10][11], s[3 + 131]);
	EXPECT_EQ(g->_itemStateSpritesA[1][0], s[3 + 132 + 10 + 14 + 5]);
	ASSERT_NE(g->_ovrData, nullptr);
	EXPECT_EQ(g->decompressData(g->_ovrData + 2, g->_tempDecodeBuffer), 4u + 32u);
	EXPECT_EQ(g->_bagBackgroundImage.w, 49);
	EXPECT_EQ(g->_bagBackgroundImage.h, 29);
	EXPECT_EQ(g->_bagBackgroundImage.pitch, 52);
	ASSERT_NE(g->_bagBackgroundImage.bits, nullptr);
	EXPECT_NE(g->_bagBackgroundImage.bits, g->_bitmapBuffer2); // its own copy
	EXPECT_EQ(memcmp(g->_bagBackgroundImage.bits, g->_bitmapBuffer2, 52 * 30), 0);
	g->freeGlobalResources();
	EXPECT_EQ(g->_sprData, nullptr);
	EXPECT_EQ(g->_bagActionSprites[0], nullptr);
	EXPECT_EQ(g->_bagBackgroundImage.bits, nullptr);
}

TEST_F(GlobalResourcesTest, TheDemoLacksItemBAndTheHighlight) {
	start(true, 171);
	EXPECT_EQ(g->_ovrData, nullptr);
	EXPECT_EQ(g->_itemSpriteB, nullptr);
	for (const uint8_t *p : g->_itemHighlightSprites) {
		EXPECT_EQ(p, nullptr);
	}
	// The walk skips the missing groups: the frame sprite is the file's 170th.
	ASSERT_NE(g->_bagObjectFrameSprite, nullptr);
	EXPECT_EQ(Bytes(g->_bagObjectFrameSprite, g->_bagObjectFrameSprite + sprite(169).size()), sprite(169));
	EXPECT_EQ(Bytes(g->_hudPanelSprite, g->_hudPanelSprite + sprite(170).size()), sprite(170));
}

TEST_F(GlobalResourcesTest, ASpriteFileThatEndsEarlyLeavesTheRestNull) {
	testing::internal::CaptureStderr();
	start(false, 100);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
			  "ERROR: '..\\kavelto.spr' holds 100 of its 182 sprites!\n");
	const std::vector<const uint8_t *> s = slots();
	EXPECT_NE(s[99], nullptr);
	for (size_t k = 100; k < s.size(); ++k) {
		EXPECT_EQ(s[k], nullptr) << k;
	}
}

// "..\kavelto.spr" is read into the 65535-byte scratch buffer: a larger one
// is refused and the slots stay empty.
TEST_F(GlobalResourcesTest, RefusesASpriteFileLargerThanTheScratchBuffer) {
	ByteWriter big;
	big.u16(0);
	big.bytes(packData(makePicture(300, 240, kPictureNoise).pixels)); // 72000 bytes that do not pack
	dir.add("..\\kavelto.spr", big.data());
	dir.addStartupScene();
	dir.add("..\\kavelto.wgp", makeWgpBitmap(bag));
	dir.add("..\\kavelto.ovr", Bytes{1, 2, 3});
	g.reset(new Game(&stub, dir.path().c_str(), ".", "."));
	g->allocateBuffers();
	testing::internal::CaptureStderr();
	g->loadGlobalResources();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("'..\\kavelto.spr' is larger than its buffer"), std::string::npos) << err;
	EXPECT_NE(err.find("Unable to use '..\\kavelto.ovr'"), std::string::npos) << err;
	EXPECT_EQ(g->_sprData, nullptr);
	EXPECT_EQ(g->_ovrData, nullptr);
	EXPECT_EQ(g->_bagActionSprites[0], nullptr);
	EXPECT_NE(g->_bagBackgroundImage.bits, nullptr);
}

} // namespace
