// kvtool info, png, pack and unpack as processes, on kit-made files and on
// damaged ones: a clear message naming the file and status 1, never a crash
// or a sanitizer report.

#include "bytes.h"
#include "data_dir.h"
#include "mov.h"
#include "packed.h"
#include "picture.h"
#include "spr.h"
#include "wgp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
	int status; // exit status, or -1 when the process did not exit normally
	std::string out, err;
};

ToolRun kvtool(const DataDir &dir, const std::string &args) {
	const std::string outPath = dir.path() + "/stdout.txt", errPath = dir.path() + "/stderr.txt";
	const std::string cmd = std::string(KVTOOL_BINARY) + " " + args + " >" + outPath + " 2>" + errPath;
	const int rc = system(cmd.c_str());
	ToolRun r;
	r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
	Bytes b;
	readFileBytes(outPath, &b);
	r.out.assign(b.begin(), b.end());
	readFileBytes(errPath, &b);
	r.err.assign(b.begin(), b.end());
	return r;
}

bool contains(const std::string &s, const std::string &part) {
	return s.find(part) != std::string::npos;
}

// What any run on any input must show: a status of 0 or 1, a named file
// when it fails, and nothing from the sanitizers.
void expectClean(const ToolRun &r, const std::string &file, const std::string &what) {
	EXPECT_TRUE(r.status == 0 || r.status == 1) << what << ": status " << r.status << "\n" << r.err;
	EXPECT_FALSE(contains(r.err, "Sanitizer") || contains(r.err, "runtime error")) << what << "\n" << r.err;
	if (r.status == 1) {
		EXPECT_TRUE(contains(r.err, file)) << what << "\n" << r.err;
	}
}

Bytes sampleSpr() {
	return makeSpr({{makeSolidSprFrame(3, 2, 1), makeSprFrame(4, 3, std::vector<uint8_t>(12, 7), 0, -2, 5)},
					{makeSolidSprFrame(5, 5, 0)}});
}

Bytes sampleMov() {
	MovWriter w("door.spr", "..\\wgp\\back.wgp", 90);
	w.sounds({"a.wav", "b.wav", "c.wav"}).boxes({{1, 1, 0, 0, 9, 9}, {2, 2, 1, 1, 5, 5}});
	w.object({"door", {movtag::className("doors"), movtag::mode(2, 4), movtag::position(3, 4)}});
	w.object({"key", {}});
	w.motionNumOffset(2).script(Bytes(37, 0x11));
	return w.bytes();
}

TEST(KvtoolResources, PackThenUnpackGivesTheFileBack) {
	DataDir dir;
	const struct {
		const char *name;
		Bytes data;
	} files[] = {
		{"empty", {}},
		{"one", {9}},
		{"noise", makePicture(200, 100, kPictureNoise).pixels},
		{"scene", makePicture(640, 480, kPictureScene).pixels},
		{"spr", sampleSpr()},
	};
	for (const auto &f : files) {
		const std::string in = dir.addFile(f.name, f.data);
		const ToolRun pack = kvtool(dir, "pack " + in + " " + in + ".pk");
		ASSERT_EQ(pack.status, 0) << f.name << pack.err;
		const ToolRun unpack = kvtool(dir, "unpack " + in + ".pk " + in + ".out");
		ASSERT_EQ(unpack.status, 0) << f.name << unpack.err;
		Bytes back;
		ASSERT_TRUE(readFileBytes(in + ".out", &back));
		EXPECT_TRUE(back == f.data) << f.name;
	}
}

// The PNG is read back by ImageMagick and compared with the picture the
// background was made from.
TEST(KvtoolResources, PngOfABackgroundIsThePicture) {
	ASSERT_EQ(system("convert -version >/dev/null 2>&1"), 0) << "install imagemagick (convert)";
	DataDir dir;
	const Picture pic = makePicture(641, 37, kPictureScene, 8);
	const std::string bm = dir.addFile("back.bm", makeWgpBitmap(pic));
	const std::string wp = dir.addFile("back.wp", makeWgpPacked(pic));
	for (const std::string &in : {bm, wp}) {
		ASSERT_EQ(kvtool(dir, "png " + in + " " + in + ".png").status, 0) << in;
		ASSERT_EQ(system(("convert " + in + ".png -depth 8 rgb:" + in + ".rgb").c_str()), 0);
		Bytes rgb;
		ASSERT_TRUE(readFileBytes(in + ".rgb", &rgb));
		ASSERT_EQ(rgb.size(), pic.pixels.size() * 3) << in;
		int wrong = 0;
		for (size_t i = 0; i < pic.pixels.size(); ++i) {
			wrong += memcmp(&rgb[3 * i], pic.palette[pic.pixels[i]], 3) != 0;
		}
		EXPECT_EQ(wrong, 0) << in;
	}
}

TEST(KvtoolResources, PngOfASpriteFileIsASheetOfItsFrames) {
	ASSERT_EQ(system("convert -version >/dev/null 2>&1"), 0) << "install imagemagick (convert)";
	DataDir dir;
	const std::string spr = dir.addFile("s.spr", sampleSpr());
	ASSERT_EQ(kvtool(dir, "png " + spr + " " + spr + ".png").status, 0);
	ASSERT_EQ(system(("convert " + spr + ".png -depth 8 rgba:" + spr + ".rgba").c_str()), 0);
	Bytes rgba;
	ASSERT_TRUE(readFileBytes(spr + ".rgba", &rgba));
	// Row 0: frames of 3 x 2 and 4 x 3 with a gap; row 1 (from y = 4): 5 x 5 of index 0.
	const int w = 3 + 1 + 4 + 1, h = 4 + 6;
	ASSERT_EQ(rgba.size(), size_t(w * h * 4));
	const uint8_t *frame2 = &rgba[(0 * w + 4) * 4];
	EXPECT_EQ(frame2[0], 7); // grey ramp
	EXPECT_EQ(frame2[3], 255);
	EXPECT_EQ(rgba[(4 * w + 0) * 4 + 3], 0); // index 0 is transparent
}

// A global sprite file's stream of raw sprites back to back, and a raw
// sprite alone (a bag picture): sheets of what they hold.
TEST(KvtoolResources, PngOfGlobalAndRawSprites) {
	ASSERT_EQ(system("convert -version >/dev/null 2>&1"), 0) << "install imagemagick (convert)";
	DataDir dir;
	const Bytes small = makeRawSprite(3, 2, std::vector<uint8_t>(6, 9));
	const Bytes big = makeRawSprite(5, 5, std::vector<uint8_t>(25, 4));
	Bytes both = small;
	both.insert(both.end(), big.begin(), big.end());
	const std::string global = dir.addFile("g.spr", ByteWriter().u16(0).bytes(packData(both)).take());
	const std::string raw = dir.addFile("b.raw", big);
	const struct {
		std::string file;
		int w, h, x, y, index; // the sheet's size, and a pixel of the last sprite
	} kCases[] = {
		{global, 3 + 1 + 5 + 1, 5 + 1, 4, 0, 4},
		{raw, 5 + 1, 5 + 1, 0, 0, 4},
	};
	for (const auto &c : kCases) {
		const ToolRun r = kvtool(dir, "png " + c.file + " " + c.file + ".png");
		ASSERT_EQ(r.status, 0) << c.file << r.err;
		ASSERT_EQ(system(("convert " + c.file + ".png -depth 8 rgba:" + c.file + ".rgba").c_str()), 0);
		Bytes rgba;
		ASSERT_TRUE(readFileBytes(c.file + ".rgba", &rgba));
		ASSERT_EQ(rgba.size(), size_t(c.w * c.h * 4)) << c.file;
		EXPECT_EQ(rgba[(c.y * c.w + c.x) * 4], c.index) << c.file;
	}
	const ToolRun info = kvtool(dir, "info " + raw);
	EXPECT_EQ(info.status, 0);
	EXPECT_EQ(info.out, "raw sprite: 5 x 5\n");
}

TEST(KvtoolResources, InfoTellsWhatAFileHolds) {
	DataDir dir;
	const std::string wgp = dir.addFile("b.wgp", makeWgpPacked(makePicture(638, 20, kPictureScene)));
	const std::string spr = dir.addFile("s.spr", sampleSpr());
	const std::string mov = dir.addFile("m.mov", sampleMov());
	const std::string pk = dir.addFile("p.pk", packData(Bytes(5000, 3)));
	ToolRun r = kvtool(dir, "info " + wgp);
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(contains(r.out, "WP background: 638 x 20, pitch 640")) << r.out;
	r = kvtool(dir, "info " + spr);
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(contains(r.out, "SPR: 2 motions, 3 frames")) << r.out;
	EXPECT_TRUE(contains(r.out, "frame 1: 4 x 3, offset -2, 5")) << r.out;
	r = kvtool(dir, "info " + mov);
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(contains(r.out, "2 objects, 3 sounds, 2 boxes, motion number offset 2, script 37 bytes"))
		<< r.out;
	EXPECT_TRUE(contains(r.out, "object door: class doors mode 2 4 position 3 4")) << r.out;
	r = kvtool(dir, "info " + pk);
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(contains(r.out, "unpacks to 5000 bytes")) << r.out;
}

// Object files written byte by byte from the format, not by the kit's
// writer: the walk behind info reads what the format says, and names the
// first thing wrong with its place.
TEST(KvtoolResources, InfoWalksHandMadeObjectFiles) {
	// "M5", sprite file "s", background "w", speed 100.
	const Bytes header = {0x4D, 0x35, 2, 0, 's', 0, 2, 0, 'w', 0, 100, 0};
	const struct {
		const char *what;
		Bytes sections;
		int status;
		const char *out, *err;
	} kCases[] = {
		{"mode 2 takes a second value, mode 1 none",
		 {3, 0, 2, 0, 'a',  0,   0xB8, 0x0B, 2, 0, 7, 0, 0xB8, 0x0B, 1, 0, 0x7C, 0x15, 3, 0, 0, 0, // object a
		  4, 0, 2, 0, 0x11, 0x22},                                                                 // script
		 0,
		 "1 objects, 0 sounds, 0 boxes, motion number offset 0, script 2 bytes\n  object a: mode 2 7 mode 1 "
		 "motion 3\n",
		 ""},
		{"sounds, a box and the offset",
		 {1, 0, 2,    0,    'x', 0, 3, 0, 'y', 'z', 0, 0, 0,       // sounds
		  2, 0, 1,    0,    1,   0, 0, 0, 0,   9,   0, 9, 0, 0, 0, // one box of group 1
		  5, 0, 0xFD, 0xFF, 4,   0, 0, 0},                         // offset -3, empty script
		 0,
		 "0 objects, 2 sounds, 1 boxes, motion number offset -3, script 0 bytes\n  sound x\n  sound yz\n",
		 ""},
		{"unknown tag", {3, 0, 2, 0, 'b', 0, 7, 0, 0, 0}, 1, "0 objects", "unknown object tag 7 at byte 18"},
		{"unknown section", {9, 0}, 1, "0 objects", "unknown section type 9 at byte 12"},
		{"no script section", {1, 0, 2, 0, 'x', 0, 0, 0}, 1, "1 sounds", "cut short"},
	};
	DataDir dir;
	for (const auto &c : kCases) {
		const std::string path = dir.addFile("hand.mov", ByteWriter().bytes(header).bytes(c.sections).take());
		const ToolRun r = kvtool(dir, "info " + path);
		EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
		EXPECT_TRUE(contains(r.out, "MOV: sprite file 's', background 'w', speed 100 ms\n"))
			<< c.what << r.out;
		EXPECT_TRUE(contains(r.out, c.out)) << c.what << "\n" << r.out;
		EXPECT_EQ(r.err, *c.err ? "kvtool info: '" + path + "': " + c.err + "\n" : "") << c.what;
	}
}

TEST(KvtoolResources, DamagedFilesGiveAMessageAndNoCrash) {
	DataDir dir;
	const struct {
		const char *name;
		Bytes data;
		int step;
	} sources[] = {
		{"bm", makeWgpBitmap(makePicture(30, 20, kPictureScene)), 131},
		{"wp", makeWgpPacked(makePicture(60, 40, kPictureScene)), 97},
		{"spr", sampleSpr(), 11},
		{"mov", sampleMov(), 13},
		{"pk", packData(makePicture(40, 40, kPictureScene).pixels), 71},
	};
	std::vector<std::string> files;
	for (const auto &s : sources) {
		for (size_t cut = 0; cut < s.data.size(); cut += s.step) {
			files.push_back(dir.addFile(std::string(s.name) + std::to_string(cut),
										Bytes(s.data.begin(), s.data.begin() + cut)));
		}
		Bytes huge = s.data; // the first size field after the format word at its largest
		for (size_t i = 2; i < 6 && i < huge.size(); ++i) {
			huge[i] = 0xFF;
		}
		files.push_back(dir.addFile(std::string(s.name) + "-huge", huge));
	}
	Bytes garbage(3000);
	for (size_t i = 0; i < garbage.size(); ++i) {
		garbage[i] = uint8_t((i * 7919u) ^ (i >> 3));
	}
	files.push_back(dir.addFile("garbage", garbage));
	for (const std::string &f : files) {
		for (const std::string &cmd :
			 {"info " + f, "png " + f + " " + f + ".png", "unpack " + f + " " + f + ".out"}) {
			expectClean(kvtool(dir, cmd), f, cmd);
		}
	}
	const ToolRun missing = kvtool(dir, "info " + dir.path() + "/nothing");
	EXPECT_EQ(missing.status, 1);
	EXPECT_TRUE(contains(missing.err, "nothing': no such file")) << missing.err;
	EXPECT_EQ(kvtool(dir, "png").status, 2);
}

} // namespace
