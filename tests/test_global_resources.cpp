// The global resource files: the bag picture, the sprite slots of
// "..\kavelto.spr" for the full and the demo data set, the overlay.

#include "bytes.h"
#include "game_rig.h"
#include "packed.h"
#include "picture.h"
#include "wgp.h"

#include "game/game.h"
#include "quote_regex.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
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

class GlobalResourcesTest : public ::testing::Test, protected GameRig {
protected:
	Picture bag = makePicture(50, 30, kPictureScene, 4);

	Game &start(bool demo, int sprites) {
		dir.addStartupScene();
		if (demo) {
			dir.add("-00.SCN", Bytes());
		}
		dir.add("..\\kavelto.wgp", makeWgpPacked(bag));
		dir.add("..\\kavelto.spr", globalSprFile(sprites));
		dir.add("..\\kavelto.ovr", overlayFile());
		GameRig::start().allocateBuffers();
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
	GameRig::start().allocateBuffers();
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

// The files' streams stored without the padding of their last unit: every
// slot is filled, and the overlay is kept whole, so that unpacking it again
// with the length its header gives stays inside it.
TEST_F(GlobalResourcesTest, TakesStreamsStoredShort) {
	ByteWriter raw;
	for (int k = 0; k < 182; ++k) {
		raw.bytes(sprite(k));
	}
	const Bytes overlay = makeRawSprite(8, 4, std::vector<uint8_t>(32, 3));
	ByteWriter spr, ovr;
	spr.u16(0).bytes(packDataStoredShort(raw.data()));
	ovr.u16(0).bytes(packDataStoredShort(overlay));
	ASSERT_LT(spr.size(), globalSprFile(182).size());
	ASSERT_LT(ovr.size(), overlayFile().size());
	dir.add("..\\kavelto.spr", spr.data());
	dir.add("..\\kavelto.ovr", ovr.data());
	dir.add("..\\kavelto.wgp", makeWgpBitmap(bag));
	dir.addStartupScene();
	GameRig::start().allocateBuffers();
	testing::internal::CaptureStderr();
	g->loadGlobalResources();
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	const std::vector<const uint8_t *> s = slots();
	for (int k = 0; k < 182; ++k) {
		ASSERT_NE(s[k], nullptr) << k;
		EXPECT_EQ(Bytes(s[k], s[k] + sprite(k).size()), sprite(k)) << k;
	}
	ASSERT_NE(g->_ovrData, nullptr);
	testing::internal::CaptureStderr();
	EXPECT_EQ(g->decompressData(g->_ovrData + 2, g->_tempDecodeBuffer), overlay.size());
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(Bytes(g->_tempDecodeBuffer, g->_tempDecodeBuffer + overlay.size()), overlay);
}

// The address space of this process, from the kernel's own account.
uint64_t addressSpaceBytes() {
	FILE *f = fopen("/proc/self/status", "r");
	char line[256];
	unsigned long long kb = 0;
	while (f && fgets(line, sizeof(line), f)) {
		if (sscanf(line, "VmSize: %llu kB", &kb) == 1) {
			break;
		}
	}
	if (f) {
		fclose(f);
	}
	return uint64_t(kb) * 1024;
}

// Loads the global resources with the address space held to what it is
// plus 256 MiB, so that an allocation of the size a file claims cannot
// succeed unnoticed; ends the process with 0 when no sprite data was kept.
// _exit: the leak check of the sanitizers must not run under the limit.
void loadWithAddressSpaceLimit(Game &g) {
	const rlim_t limit = rlim_t(addressSpaceBytes() + (uint64_t(256) << 20));
	const struct rlimit lim = {limit, limit};
	if (setrlimit(RLIMIT_AS, &lim) != 0) {
		_exit(2);
	}
	g.loadGlobalResources();
	_exit(g._sprData == nullptr ? 0 : 1);
}

using GlobalResourcesDeathTest = GlobalResourcesTest;

// The unpacked size of "..\kavelto.spr" decides an allocation: a size its
// units cannot give is refused, naming the file, before anything is taken.
TEST_F(GlobalResourcesDeathTest, RefusesAClaimedSizeItsUnitsCannotGive) {
	ASSERT_GT(addressSpaceBytes(), 0u) << "needs /proc/self/status";
	Bytes lying = globalSprFile(182);
	const uint32_t units = uint32_t(lying[6] | (lying[7] << 8) | (lying[8] << 16) | (lying[9] << 24));
	for (int i = 2; i < 6; ++i) {
		lying[i] = 0xFF;
	}
	const struct {
		const char *what;
		Bytes file;
		std::string message;
	} cases[] = {
		{"11 bytes claiming 1.6 GB",
		 {0xBE, 0xEF, 0x0B, 0x00, 0xE0, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00},
		 "ERROR: Unable to use '..\\kavelto.spr': 1642070027 unpacked bytes cannot come from 0 units!"},
		{"a whole stream claiming 4 GiB", lying,
		 "ERROR: Unable to use '..\\kavelto.spr': 4294967295 unpacked bytes cannot come from " +
			 std::to_string(units) + " units!"},
		// Stored short: only the units held count, not the 2^28 announced.
		{"4 stored bytes announcing 2^28 units and 4 GiB",
		 {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x12, 0x34, 0x56, 0x78},
		 "ERROR: Unable to use '..\\kavelto.spr': 4294901760 unpacked bytes cannot come from 1 units!"},
	};
	for (const auto &c : cases) {
		GameRig rig;
		rig.dir.addStartupScene();
		rig.dir.add("..\\kavelto.wgp", makeWgpBitmap(bag));
		rig.dir.add("..\\kavelto.ovr", overlayFile());
		rig.dir.add("..\\kavelto.spr", c.file);
		Game &game = rig.start();
		game.allocateBuffers();
		EXPECT_EXIT(loadWithAddressSpaceLimit(game), ::testing::ExitedWithCode(0), quoteRegex(c.message))
			<< c.what;
		game.freeBuffers();
	}
}

} // namespace
