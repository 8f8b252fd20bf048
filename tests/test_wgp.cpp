// Backgrounds: "BM" files against ImageMagick, "WP" files made by the kit,
// sizes and pitch, and damaged files that must be refused whole.

#include "bytes.h"
#include "game_rig.h"
#include "packed.h"
#include "picture.h"
#include "wgp.h"

#include "game/game.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class WgpTest : public ::testing::Test, protected GameRig {
protected:
	// The files must be in place first: the Game indexes the directory once.
	Game &start() {
		dir.addStartupScene();
		GameRig::start().allocateBuffers();
		return *g;
	}

	// The loaded background against the picture: sizes, rows bottom first,
	// and every pixel's colour through the loaded palette.
	void expectLoaded(const Picture &pic, const char *what) {
		const SceneBitmap &b = g->_bitmapBuffer1;
		ASSERT_EQ(b.w + 1, pic.width) << what;
		ASSERT_EQ(b.h + 1, pic.height) << what;
		ASSERT_EQ(b.pitch, (pic.width + 3) & ~3) << what;
		const uint8_t *pal = g->_bitmapBuffer0 + kBitmapPaletteOffset;
		int wrong = 0;
		for (int y = 0; y < pic.height; ++y) {
			for (int x = 0; x < pic.width; ++x) {
				const uint8_t i = b.bits[(pic.height - 1 - y) * b.pitch + x];
				const uint8_t *want = pic.palette[pic.at(x, y)];
				if (pal[4 * i + 2] != want[0] || pal[4 * i + 1] != want[1] || pal[4 * i] != want[2]) {
					++wrong;
				}
				if (g->_bitmapBuffer3.bits[(pic.height - 1 - y) * b.pitch + x] != i) {
					++wrong;
				}
			}
		}
		EXPECT_EQ(wrong, 0) << what;
	}
};

// A picture that uses all 256 colours, so that a picture tool keeps the
// full palette, at an odd width.
Picture allColours(int w, int h) {
	Picture pic = makePicture(w, h, kPictureScene, 3);
	for (int i = 0; i < w * h; ++i) {
		pic.pixels[i] = uint8_t((i * 3 + i / w) % 256);
	}
	return pic;
}

bool writePpm(const std::string &path, const Picture &pic) {
	ByteWriter w;
	w.text("P6 " + std::to_string(pic.width) + " " + std::to_string(pic.height) + " 255\n");
	for (uint8_t i : pic.pixels) {
		w.bytes(pic.palette[i], 3);
	}
	return writeFileBytes(path, w.data());
}

void requireImageMagick() {
	ASSERT_EQ(system("convert -version >/dev/null 2>&1"), 0) << "install imagemagick (convert)";
}

TEST_F(WgpTest, ReadsABitmapMadeByImageMagick) {
	requireImageMagick();
	const Picture pic = allColours(37, 29);
	const std::string ppm = dir.path() + "/in.ppm";
	ASSERT_TRUE(writePpm(ppm, pic));
	const std::string bmp = dir.path() + "/wgp/back.wgp";
	ASSERT_EQ(system(("mkdir -p " + dir.path() + "/wgp && convert " + ppm +
					  " -compress none -type Palette BMP3:" + bmp)
						 .c_str()),
			  0);
	start().loadWGP("..\\wgp\\back.wgp");
	EXPECT_EQ(g->_loadDataState, 1);
	expectLoaded(pic, "ImageMagick's bitmap");
	EXPECT_EQ(g->_bitmapBuffer3.bits, g->_bitmapBuffer0 + 1064);
}

// The kit's "BM" writer is checked the other way round: ImageMagick reads
// back the colours it was given.
TEST_F(WgpTest, KitBitmapsReadBackInImageMagick) {
	requireImageMagick();
	const Picture pic = allColours(21, 13);
	const std::string path = dir.addFile("kit.bmp", makeWgpBitmap(pic));
	const std::string out = dir.path() + "/out.rgb";
	ASSERT_EQ(system(("convert " + path + " -depth 8 rgb:" + out).c_str()), 0);
	Bytes rgb;
	ASSERT_TRUE(readFileBytes(out, &rgb));
	ASSERT_EQ(rgb.size(), size_t(21 * 13 * 3));
	for (int i = 0; i < 21 * 13; ++i) {
		ASSERT_EQ(0, memcmp(&rgb[3 * i], pic.palette[pic.pixels[i]], 3)) << i;
	}
}

TEST_F(WgpTest, PackedAndPlainFormsLoadTheSamePicture) {
	const Picture pic = makePicture(640, 480, kPictureScene, 5);
	WgpPackedOptions withGaps;
	withGaps.zeroLengthChunks = true;
	withGaps.pieceBytes = 5000;
	dir.add("..\\wgp\\plain.wgp", makeWgpBitmap(pic));
	dir.add("..\\wgp\\packed.wgp", makeWgpPacked(pic));
	dir.add("..\\wgp\\gaps.wgp", makeWgpPacked(pic, withGaps));
	start();
	const struct {
		const char *name;
		int pixelOffset;
	} cases[] = {{"..\\wgp\\plain.wgp", 1064}, {"..\\wgp\\packed.wgp", 1068}, {"..\\wgp\\gaps.wgp", 1068}};
	for (const auto &c : cases) {
		g->loadWGP(c.name);
		expectLoaded(pic, c.name);
		EXPECT_EQ(g->_bitmapBuffer1.pitch, 640) << c.name;
		EXPECT_EQ(g->_bitmapBuffer3.bits, g->_bitmapBuffer0 + c.pixelOffset) << c.name;
		EXPECT_EQ(g->_bitmapBuffer1.bits, g->_bitmapBuffer2) << c.name;
	}
}

TEST_F(WgpTest, PitchIsTheWidthRoundedUpToFour) {
	const int widths[][2] = {{638, 640}, {1, 4}, {5, 8}, {4, 4}, {3, 4}};
	for (const auto &w : widths) {
		dir.add("..\\wgp\\w" + std::to_string(w[0]) + ".wgp",
				makeWgpBitmap(makePicture(w[0], 7, kPictureNoise)));
		dir.add("..\\wgp\\p" + std::to_string(w[0]) + ".wgp",
				makeWgpPacked(makePicture(w[0], 7, kPictureNoise)));
	}
	start();
	for (const auto &w : widths) {
		for (const char *form : {"w", "p"}) {
			const std::string name = std::string("..\\wgp\\") + form + std::to_string(w[0]) + ".wgp";
			g->loadWGP(name.c_str());
			expectLoaded(makePicture(w[0], 7, kPictureNoise), name.c_str());
			EXPECT_EQ(g->_bitmapBuffer1.pitch, w[1]) << name;
		}
	}
}

// Bitmap writers often overstate the file size field, and packed streams
// may be stored without the padding of their last unit: the picture shows
// as long as all its rows are there.
TEST_F(WgpTest, ShowsAPictureWhoseRowsAreAllThere) {
	const Picture pic = makePicture(640, 480, kPictureScene, 6);
	const auto withSizeField = [](Bytes bm, uint32_t size) {
		for (int i = 0; i < 4; ++i) {
			bm[2 + i] = uint8_t(size >> (8 * i));
		}
		return bm;
	};
	const Bytes bm = makeWgpBitmap(pic);
	WgpPackedOptions storedShort;
	storedShort.storedShort = true;
	const struct {
		const char *name;
		Bytes file;
	} cases[] = {
		{"..\\wgp\\two.wgp", withSizeField(bm, uint32_t(bm.size() + 2))},
		{"..\\wgp\\huge.wgp", withSizeField(bm, 0xFFFFFFF0u)},
		{"..\\wgp\\short.wgp", makeWgpPacked(pic, storedShort)},
	};
	ASSERT_LT(makeWgpPacked(pic, storedShort).size(), makeWgpPacked(pic).size());
	for (const auto &c : cases) {
		dir.add(c.name, c.file);
	}
	start();
	for (const auto &c : cases) {
		g->_loadDataState = 0;
		testing::internal::CaptureStderr();
		g->loadWGP(c.name);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
		EXPECT_EQ(g->_loadDataState, 1) << c.name;
		expectLoaded(pic, c.name);
	}
}

// Of a picture whose rows are not all there, the message says how many of
// its pixel bytes it holds, whatever the size field claims; a "WP" chunk
// whose tokens need bytes it does not store is refused too.
TEST_F(WgpTest, RefusesAPictureWhoseRowsAreMissing) {
	const Picture good = makePicture(64, 48, kPictureScene, 9);
	const Picture pic = makePicture(640, 480, kPictureScene, 6);
	const Bytes bm = makeWgpBitmap(pic);
	Bytes cut(bm.begin(), bm.end() - 1200);
	dir.add("..\\wgp\\good.wgp", makeWgpBitmap(good));
	dir.add("..\\wgp\\cut.wgp", cut);
	const uint32_t cutSize = uint32_t(cut.size());
	for (int i = 0; i < 4; ++i) {
		cut[2 + i] = uint8_t(cutSize >> (8 * i));
	}
	dir.add("..\\wgp\\told.wgp", cut);
	const Picture small = makePicture(16, 8, kPictureNoise);
	ByteWriter data;
	data.bytes(makeBitmapInfo(small)).zeros(4).bytes(makeBitmapRows(small));
	Bytes chunk = packDataStoredShort(data.data());
	chunk.pop_back(); // the last byte of the closing token
	ByteWriter wp;
	wp.text("WP").u16(uint16_t(chunk.size())).bytes(chunk);
	dir.add("..\\wgp\\chunk.wgp", wp.data());
	start();
	const struct {
		const char *name;
		const char *message;
	} cases[] = {
		{"..\\wgp\\cut.wgp",
		 "ERROR: Background '..\\wgp\\cut.wgp' is cut short: 306000 of the 307200 pixel bytes of a 640 x 480 "
		 "picture!\n"},
		{"..\\wgp\\told.wgp",
		 "ERROR: Background '..\\wgp\\told.wgp' is cut short: 306000 of the 307200 pixel "
		 "bytes of a 640 x 480 "
		 "picture!\n"},
		{"..\\wgp\\chunk.wgp",
		 "ERROR: Background '..\\wgp\\chunk.wgp': chunk 1: the packed data is cut short!\n"},
	};
	g->loadWGP("..\\wgp\\good.wgp");
	for (const auto &c : cases) {
		g->_loadDataState = 0;
		testing::internal::CaptureStderr();
		g->loadWGP(c.name);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
		EXPECT_EQ(g->_loadDataState, 0) << c.name;
		expectLoaded(good, c.name);
	}
}

// A refused file leaves the background that was loaded before, and a clean
// working copy of it.
TEST_F(WgpTest, RefusesDamagedFilesAndKeepsTheBackground) {
	const Picture good = makePicture(64, 48, kPictureScene, 9);
	dir.add("..\\wgp\\good.wgp", makeWgpBitmap(good));
	const Bytes bm = makeWgpBitmap(makePicture(640, 480, kPictureScene, 2));
	const Bytes wp = makeWgpPacked(makePicture(640, 480, kPictureScene, 2));
	std::vector<std::string> damaged;
	auto add = [&](const std::string &what, const Bytes &data) {
		damaged.push_back("..\\wgp\\" + what);
		dir.add(damaged.back(), data);
	};
	for (size_t cut = 2; cut < bm.size(); cut += 29989) {
		add("bm" + std::to_string(cut), Bytes(bm.begin(), bm.begin() + cut));
	}
	for (size_t cut = 3; cut < wp.size(); cut += 1999) {
		// Cuts at a chunk boundary leave a whole picture's prefix: still too short.
		add("wp" + std::to_string(cut), Bytes(wp.begin(), wp.begin() + cut));
	}
	Bytes wide = bm;
	wide[14 + 4] = 0x81; // width 641 with only 640 x 480 pixels
	wide[14 + 5] = 0x02;
	add("wide", wide);
	Bytes tall = bm;
	tall[14 + 11] = 0xFF; // a negative (top-down) height reads as a huge one
	add("tall", tall);
	Bytes overflow = wp;
	overflow[2 + 2 + 1] = 0xF0; // first chunk's unpacked size: past the buffer
	add("overflow", overflow);
	add("format", Bytes{'X', 'Y', 1, 2, 3});
	start();
	g->loadWGP("..\\wgp\\good.wgp");
	ASSERT_EQ(g->_bitmapBuffer1.w, 63);
	for (const std::string &name : damaged) {
		g->_loadDataState = 0;
		memset(g->_bitmapBuffer2, 0x5A, 64 * 48); // what the scene drew
		testing::internal::CaptureStderr();
		g->loadWGP(name.c_str());
		const std::string err = testing::internal::GetCapturedStderr();
		EXPECT_NE(err.find("ERROR: "), std::string::npos) << name;
		EXPECT_EQ(g->_loadDataState, 0) << name;
		expectLoaded(good, name.c_str());
	}
	testing::internal::CaptureStderr();
	g->loadWGP("..\\wgp\\format");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Invalid wgp format 5958!\n");
}

} // namespace
