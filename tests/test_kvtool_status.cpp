// kvtool's exit statuses and messages as a process: every command on a
// missing file, a directory, an empty file, files of other kinds and
// damaged ones, each named in the message's last line with status 1; what
// the engine reports makes the status 1 too; a fatal check names the files
// being read, in kvtool and in kv; no run leaves a temporary directory
// behind, also one that ends at a fatal check.

#include "avi.h"
#include "bytes.h"
#include "data_dir.h"
#include "game/records.h"
#include "global_files.h"
#include "mov.h"
#include "packed.h"
#include "picture.h"
#include "run_process.h"
#include "scene_text.h"
#include "spr.h"
#include "temp_dir.h"
#include "wav.h"
#include "wgp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool contains(const std::string &text, const std::string &part) {
	return text.find(part) != std::string::npos;
}

std::string lastLine(const std::string &text) {
	if (text.empty()) {
		return "";
	}
	const size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
	const size_t start = text.rfind('\n', end - 1);
	return text.substr(start == std::string::npos ? 0 : start + 1,
					   end - (start == std::string::npos ? 0 : start + 1));
}

bool sanitizerSpoke(const ProcessResult &r) {
	return contains(r.err, "Sanitizer") || contains(r.err, "runtime error");
}

// An object file whose object has tag 7, which no object file holds.
Bytes movWithUnknownTag() {
	return {0x4D, 0x35, 2, 0, 's', 0, 2, 0, 'w', 0, 100, 0, 3, 0, 2, 0, 'b', 0, 7, 0, 0, 0};
}

Bytes text(const std::string &s) {
	return Bytes(s.begin(), s.end());
}

// One file of each kind, and damaged ones, by name.
class KvtoolStatusTest : public ::testing::Test {
protected:
	TempDir in{"kvtool-in"}, out{"kvtool-out"};

	void SetUp() override {
		const Picture pic = makePicture(16, 8, kPictureScene);
		const Bytes wgp = makeWgpBitmap(pic);
		in.write("p.wgp", wgp);
		in.write("cut.wgp", Bytes(wgp.begin(), wgp.begin() + 60));
		in.write("s.spr", makeSpr({{makeSolidSprFrame(3, 2, 1)}}));
		MovWriter mov("s.spr", "..\\wgp\\p.wgp");
		mov.object({"door", {}}).script(Bytes{4, 0, 0, 0});
		in.write("o.mov", mov.bytes());
		in.write("bad.mov", movWithUnknownTag());
		std::vector<AviFrame> frames(2);
		for (AviFrame &f : frames) {
			f.video.push_back(makeCinepakFrame({CinepakStrip()}));
		}
		in.write("m.avi", makeAvi(AviLayout(), frames));
		in.write("w.wav", makeWav(WavFormat(), Bytes(64, 0)));
		in.write("t.ogg", text("OggS" + std::string(60, '\x01')));
		const Bytes packed = packData(pic.pixels);
		in.write("k.pk", packed);
		in.write("cut.pk", Bytes(packed.begin(), packed.end() - 5));
		in.write("a.scn", SceneText().sceneNumber(2).movies({"..\\mov\\gone.mov"}).end().text());
		in.write("d.dlg", std::string("k1 Goto j1 ..\\wav\\k1.wav -> Evening.\r\nj1 End 0 ..\\wav\\j1.wav -> "
									  "Bye.\r\n"));
		// The layout of a saved game's start, and nothing after it.
		in.write("x.sav", ByteWriter().u16(NUM_VARS).zeros(2 * NUM_VARS).u16(0).take());
		in.write("b.raw", makeRawSprite(3, 2, std::vector<uint8_t>(6, 1)));
		in.write("empty", Bytes());
		in.mkdirs("folder");
	}

	// "OUT" is a new file for each row n.
	std::string path(const std::string &arg, size_t n) const {
		if (arg == "OUT") {
			return out.path() + "/out" + std::to_string(n);
		}
		return arg[0] == '@' ? in.path() + "/" + arg.substr(1) : arg;
	}
};

// A run with a TMPDIR of its own, which must be empty after it.
ProcessResult runInFreshTmp(const std::vector<std::string> &argv, std::string *leftOver) {
	TempDir tmp("kvtool-tmp");
	const ProcessResult r =
		runProcess(argv, {"TMPDIR=" + tmp.path(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
	leftOver->clear();
	for (const fs::directory_entry &e : fs::directory_iterator(tmp.path())) {
		*leftOver += e.path().filename().string() + " ";
	}
	return r;
}

TEST_F(KvtoolStatusTest, EveryCommandNamesWhatIsWrongWithItsInput) {
	const struct {
		std::vector<std::string> args; // "@name": a file of the fixture; "OUT": a file to write
		int status;
		const char *last; // the last line of standard error, if any; {} is the first file's path
	} kCases[] = {
		{{"info", "@none"}, 1, "kvtool info: '{}': no such file"},
		{{"info", "@folder"}, 1, "kvtool info: '{}': is a directory, not a file"},
		{{"info", "@empty"},
		 1,
		 "kvtool info: '{}' is an empty file, not a WGP, SPR, MOV, AVI, packed or raw sprite file"},
		{{"info", "@w.wav"},
		 1,
		 "kvtool info: '{}' is a WAV sound, not a WGP, SPR, MOV, AVI, packed or raw sprite file"},
		{{"info", "@a.scn"},
		 1,
		 "kvtool info: '{}' is a scene description, not a WGP, SPR, MOV, AVI, packed or raw sprite file"},
		{{"info", "@x.sav"},
		 1,
		 "kvtool info: '{}' is a saved game, not a WGP, SPR, MOV, AVI, packed or raw sprite file"},
		{{"info", "@cut.wgp"}, 1, "kvtool info: '{}': not a usable background"},
		{{"info", "@bad.mov"}, 1, "kvtool info: '{}': unknown object tag 7 at byte 18"},
		{{"info", "@p.wgp"}, 0, ""},
		{{"png", "@none", "OUT"}, 1, "kvtool png: '{}': no such file"},
		{{"png", "@t.ogg", "OUT"},
		 1,
		 "kvtool png: '{}' is an Ogg stream, not a WGP picture, an SPR sprite file or a packed sprite"},
		{{"png", "@s.spr", "OUT", "@s.spr"}, 1, "kvtool png: '{}' is an SPR sprite file, not a WGP picture"},
		{{"png", "@cut.wgp", "OUT"}, 1, "kvtool png: '{}': not a usable background"},
		{{"png", "@s.spr", "OUT", "@p.wgp"}, 0, ""},
		{{"pack", "@folder", "OUT"}, 1, "kvtool pack: '{}': is a directory, not a file"},
		{{"pack", "@empty", "OUT"}, 0, ""},
		{{"unpack", "@p.wgp", "OUT"}, 1, "kvtool unpack: '{}' is a WGP picture, not a packed stream"},
		{{"unpack", "@empty", "OUT"}, 1, "kvtool unpack: '{}' is an empty file, not a packed stream"},
		{{"unpack", "@cut.pk", "OUT"}, 1, "kvtool unpack: '{}': the packed data is cut short"},
		{{"unpack", "@k.pk", "OUT"}, 0, ""},
		{{"scene", "@none"}, 1, "kvtool scene: '{}': no such file"},
		{{"scene", "@p.wgp"}, 1, "kvtool scene: '{}' is a WGP picture, not a scene description"},
		{{"scene", "@d.dlg"}, 1, "kvtool scene: '{}' is a dialogue description, not a scene description"},
		{{"scene", "@empty"}, 1, "kvtool scene: '{}' is an empty file, not a scene description"},
		{{"scene", "@a.scn"}, 1, "kvtool scene: the engine reported 1 error and 0 warnings on its input"},
		{{"render", "@none", "OUT"}, 1, "kvtool render: '{}': no such directory"},
		{{"render", "@p.wgp", "OUT"}, 1, "kvtool render: '{}': not a directory"},
		{{"render", "@folder", "OUT"}, 1, "kvtool render: '{}': no startup scene"},
		{{"frames", "@none", "OUT"}, 1, "kvtool frames: '{}': no such file"},
		{{"frames", "@w.wav", "OUT"}, 1, "kvtool frames: '{}' is a WAV sound, not an AVI movie"},
		{{"frames", "@empty", "OUT"}, 1, "kvtool frames: '{}' is an empty file, not an AVI movie"},
		{{"frames", "@m.avi", "OUT"}, 0, ""},
		{{"disasm", "@none"}, 1, "kvtool disasm: '{}': no such file"},
		{{"disasm", "@p.wgp"},
		 1,
		 "kvtool disasm: '{}' is a WGP picture, not an object file or script byte code"},
		{{"disasm", "@s.spr"},
		 1,
		 "kvtool disasm: '{}' is an SPR sprite file, not an object file or script byte code"},
		{{"disasm", "@m.avi"},
		 1,
		 "kvtool disasm: '{}' is an AVI movie, not an object file or script byte code"},
		{{"disasm", "@b.raw"},
		 1,
		 "kvtool disasm: '{}' is a raw sprite, not an object file or script byte code"},
		{{"disasm", "@empty"},
		 1,
		 "kvtool disasm: '{}' is an empty file, not an object file or script byte code"},
		{{"disasm", "@bad.mov"}, 1, "kvtool disasm: '{}': unknown object tag 7 at byte 18"},
		{{"disasm", "@o.mov"}, 0, ""},
		{{"asm", "@none", "OUT"}, 1, "kvtool asm: '{}': no such file"},
		{{"asm", "@p.wgp", "OUT"}, 1, "kvtool asm: '{}' is a WGP picture, not script assembler text"},
		{{"asm", "@a.scn", "OUT"}, 1, "kvtool asm: '{}' is a scene description, not script assembler text"},
		{{"save", "@none"}, 1, "kvtool save: '{}': no such file"},
		{{"save", "@p.wgp"}, 1, "kvtool save: '{}' is a WGP picture, not a saved game"},
		{{"save", "@k.pk"}, 1, "kvtool save: '{}' is a packed stream, not a saved game"},
		{{"save", "@empty"}, 1, "kvtool save: '{}' is an empty file, not a saved game"},
		{{"save", "@x.sav"}, 1, "kvtool save: '{}': damaged: a scene name of 0 bytes, not 1 to 128"},
		{{"font", "@folder/no/such/out.png"}, 1, "kvtool font: '{}': cannot write"},
	};
	for (size_t n = 0; n < sizeof(kCases) / sizeof(kCases[0]); ++n) {
		const auto &c = kCases[n];
		std::vector<std::string> argv = {KVTOOL_BINARY, c.args[0]};
		for (size_t i = 1; i < c.args.size(); ++i) {
			argv.push_back(path(c.args[i], n));
		}
		const std::string what = c.args[0] + " " + c.args[1];
		std::string expected = c.last;
		const size_t brace = expected.find("{}");
		if (brace != std::string::npos) {
			expected.replace(brace, 2, argv[2]);
		}
		std::string leftOver;
		const ProcessResult r = runInFreshTmp(argv, &leftOver);
		EXPECT_EQ(r.exitCode, c.status) << what << "\n" << r.err;
		EXPECT_EQ(lastLine(r.err), expected) << what;
		EXPECT_EQ(leftOver, "") << what;
		EXPECT_FALSE(sanitizerSpoke(r)) << what << "\n" << r.err;
	}
}

// A data directory with everything but the background its scene names:
// the render writes its picture, and the engine's message makes it fail.
TEST_F(KvtoolStatusTest, ARenderOfDataWithAMissingFileFailsWithItsPicture) {
	DataDir data;
	addGlobalFiles(data, drawGlobalFiles(false), false);
	for (const char *title : {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"}) {
		data.add(title, makeWgpBitmap(makePicture(640, 480, kPictureScene)));
	}
	data.add("..\\wgp\\hall.wgp", makeWgpBitmap(makePicture(640, 480, kPictureScene)));
	MovWriter mov("s.spr", "..\\wgp\\hall.wgp");
	mov.object({"door", {}}).script(Bytes{4, 0, 0, 0});
	data.add("..\\mov\\door.mov", mov.bytes());
	data.add("..\\mov\\s.spr", makeSpr({{makeSolidSprFrame(3, 2, 1)}}));
	const std::string good =
		SceneText().movies({"..\\mov\\door.mov"}).screen("..\\wgp\\hall.wgp").end().text();
	data.add("-01.SCN", text(good));
	const std::string png = out.path() + "/render.png";
	std::string leftOver;
	const std::string keys = "--keys=return@1,return@2,return@3";
	ProcessResult r = runInFreshTmp({KVTOOL_BINARY, "render", data.path(), keys, png}, &leftOver);
	ASSERT_EQ(r.exitCode, 0) << r.err;
	EXPECT_EQ(r.err, "");

	const std::string gone =
		SceneText().movies({"..\\mov\\door.mov"}).screen("..\\wgp\\gone.wgp").end().text();
	data.add("-01.SCN", text(gone));
	fs::remove(png);
	r = runInFreshTmp({KVTOOL_BINARY, "render", data.path(), keys, png}, &leftOver);
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_EQ(r.err, "ERROR: Unable to open '..\\wgp\\gone.wgp'!\n"
					 "kvtool render: the engine reported 1 error and 0 warnings on its input\n");
	EXPECT_TRUE(fs::exists(png));
}

// The fatal check of the object file loader, reached by kvtool scene in a
// data directory and by kv playing it: both name the object file and the
// scene that named it, innermost first.
TEST_F(KvtoolStatusTest, AFatalCheckNamesTheFilesBeingRead) {
	DataDir data;
	data.add("..\\mov\\bad.mov", movWithUnknownTag());
	data.add("-01.SCN", text(SceneText().movies({"..\\mov\\bad.mov"}).end().text()));
	const std::string expected = "Assertion failed: '0' in readObject\n"
								 "while reading '" +
								 data.path() +
								 "/mov/bad.mov'\n"
								 "while reading '" +
								 data.path() + "/SCN/-01.SCN'\n";
	std::string leftOver;
	const ProcessResult tool =
		runInFreshTmp({KVTOOL_BINARY, "scene", data.path() + "/SCN/-01.SCN"}, &leftOver);
	EXPECT_EQ(tool.exitCode, 1);
	EXPECT_TRUE(contains(tool.err, expected)) << tool.err;
	EXPECT_FALSE(sanitizerSpoke(tool)) << tool.err;

	const ProcessResult kv = runInFreshTmp({KV_BINARY, "--datapath=" + data.path()}, &leftOver);
	EXPECT_EQ(kv.exitCode, 1);
	EXPECT_TRUE(contains(kv.err, expected)) << kv.err;
	EXPECT_FALSE(sanitizerSpoke(kv)) << kv.err;

	// The empty scene was read and closed before the scene switch checks
	// that it gave objects: no file is named then.
	data.add("-01.SCN", Bytes());
	const ProcessResult after = runInFreshTmp({KV_BINARY, "--datapath=" + data.path()}, &leftOver);
	EXPECT_EQ(after.exitCode, 1);
	EXPECT_TRUE(contains(after.err, "Assertion failed: '_sceneObjectsCount != 0' in switchScene\n"))
		<< after.err;
	EXPECT_FALSE(contains(after.err, "while reading")) << after.err;
}

// A scene parsed alone is copied into a temporary data directory: its fatal
// check names the copy and the file given, and the exit handler removes the
// copy's directory.
TEST_F(KvtoolStatusTest, AFatalCheckOfALoneSceneLeavesNoTemporaryDirectory) {
	const std::string scene =
		in.write("lone/B.SCN", std::string("GlobalMemory [400] == 0 -> SceneNumber 2\r\nEnd\r\n"));
	TempDir tmp("kvtool-tmp");
	const ProcessResult r = runProcess({KVTOOL_BINARY, "scene", scene}, {"TMPDIR=" + tmp.path()});
	EXPECT_EQ(r.exitCode, 1);
	const std::string check =
		"Assertion failed: 'var >= 0 && var < Game::NUM_VARS' in parseToken_GlobalMemory\n";
	const std::string copy = "while reading '" + tmp.path() + "/kvtool-scene-";
	const std::string given = "/SCN/B.SCN'\nwhile reading '" + scene + "'\n";
	EXPECT_TRUE(contains(r.err, check + copy)) << r.err;
	EXPECT_TRUE(contains(r.err, given)) << r.err;
	EXPECT_TRUE(fs::is_empty(tmp.path())) << "a temporary directory is left in " << tmp.path();
}

} // namespace
