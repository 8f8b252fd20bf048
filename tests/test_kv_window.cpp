// kv in a real window: under Xvfb with SDL's own X11 video driver, xdotool
// holds Return through the three title pictures and Right to leave the first
// scene; a screenshot of the 320 x 240 window then equals, pixel for pixel,
// the halved frame that kvtool render composes for the same key presses. The
// second scene stands still, so any of its frames is the frame. In a second
// world only a small object moves, for a few frames, over a still scene:
// the window, which then receives only what changed, must still end up
// equal to the frame composed whole.
//
// kvtool render, in turn, is checked against the same game run in this
// process on the headless platform.

#include "data_dir.h"
#include "mov.h"
#include "oracle_tools.h"
#include "picture.h"
#include "run_process.h"
#include "scene_text.h"
#include "scene_world.h"
#include "script_asm.h"
#include "spr.h"
#include "systemstub_headless.h"
#include "temp_dir.h"
#include "wgp.h"
#include "xvfb_display.h"

#include "game/game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The three title pictures, made from seeds first .. first + 2.
void addTitles(DataDir &dir, int first) {
	static const char *const kTitles[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"};
	for (int i = 0; i < 3; ++i) {
		dir.add(kTitles[i], makeWgpBitmap(makePicture(640, 480, kPictureScene, first + i)));
	}
}

// A sprite file of one w x h frame: every hole-th pixel transparent, the
// others from colour base on.
void addOneFrameSprite(DataDir &dir, const char *name, int w, int h, int hole, int base) {
	std::vector<uint8_t> pixels(size_t(w) * h);
	for (size_t i = 0; i < pixels.size(); ++i) {
		pixels[i] = uint8_t(i % hole == 0 ? 0 : base + i % 150);
	}
	dir.add(name, makeSpr({{makeSprFrame(w, h, pixels)}}));
}

Bytes assembled(const std::string &text) {
	Bytes code;
	std::string why;
	EXPECT_TRUE(assembleScript(text, &code, &why)) << why;
	return code;
}

// Titles, a hall whose guard leaves for the yard on Right, a still yard.
void writeStillWorld(DataDir &dir) {
	addTitles(dir, 60);
	dir.add("..\\wgp\\hall.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 70)));
	dir.add("..\\wgp\\yard.wgp", makeWgpBitmap(makePicture(640, 480, kPictureScene, 71)));
	addOneFrameSprite(dir, "..\\mov\\GUARD.SPR", 30, 50, 31, 20);
	MovWriter guard("GUARD.SPR", "..\\wgp\\hall.wgp");
	guard.object({"GUARD", {movtag::position(301, 201), movtag::depth(10), movtag::mode(1)}})
		.script(assembled("statement\n\tcop_isKeyPressed 39\ndo\n\toop_switchSceneClearBoxes 1\nend\n"));
	dir.add("..\\mov\\guard.mov", guard.bytes());
	MovWriter statue("GUARD.SPR", "..\\wgp\\yard.wgp");
	statue.object({"STATUE", {movtag::position(101, 151), movtag::depth(10), movtag::mode(3)}})
		.script(Bytes());
	dir.add("..\\mov\\statue.mov", statue.bytes());
	const std::string hall = SceneText()
								 .movies({"..\\mov\\guard.mov"})
								 .screen("..\\wgp\\hall.wgp")
								 .scenes({{1, "YARD.SCN"}})
								 .end()
								 .text();
	const std::string yard =
		SceneText().movies({"..\\mov\\statue.mov"}).screen("..\\wgp\\yard.wgp").end().text();
	dir.add("-01.SCN", Bytes(hall.begin(), hall.end()));
	dir.add("YARD.SCN", Bytes(yard.begin(), yard.end()));
}

// A still hall where a small cart rolls right for a few frames and stops.
void writeRollingCartWorld(DataDir &dir) {
	addTitles(dir, 80);
	dir.add("..\\wgp\\hall.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 90)));
	addOneFrameSprite(dir, "..\\mov\\CART.SPR", 12, 9, 7, 30);
	MovWriter cart("CART.SPR", "..\\wgp\\hall.wgp");
	cart.object({"CART", {movtag::position(201, 303), movtag::depth(10), movtag::mode(1)}})
		.script(assembled("statement\n\tcop_testVar 40 < 12\ndo\n\toop_evalVar 40 += 1\n"
						  "\toop_evalObjectX self += 5\nend\n"));
	dir.add("..\\mov\\cart.mov", cart.bytes());
	const std::string hall =
		SceneText().movies({"..\\mov\\cart.mov"}).screen("..\\wgp\\hall.wgp").end().text();
	dir.add("-01.SCN", Bytes(hall.begin(), hall.end()));
}

const char *const kKeys = "return@1,return@2,return@3,right@10";
const int kFrames = 30;

// The pixels of a picture file as ImageMagick reads them, 3 bytes each.
std::vector<unsigned char> rgbPixels(const std::string &picture, const TempDir &dir) {
	const std::string raw = dir.path() + "/pixels.rgb";
	const ProcessResult r =
		runProcess({"/bin/sh", "-c", "convert '" + picture + "' -depth 8 rgb:'" + raw + "'"});
	return r.exitCode == 0 ? readFileBytes(raw) : std::vector<unsigned char>();
}

std::vector<unsigned char> renderHalved(const DataDir &world, const TempDir &dir, const char *keys = kKeys,
										int frames = kFrames) {
	const std::string png = dir.path() + "/render.png";
	const ProcessResult r = runProcess({KVTOOL_BINARY, "render", world.path(), "--frames",
										std::to_string(frames), "--keys", keys, "--half", png});
	EXPECT_EQ(r.exitCode, 0) << r.err;
	return rgbPixels(png, dir);
}

TEST(KvtoolRender, ComposesWhatTheGameShows) {
	ASSERT_TRUE(haveTool("convert")) << "ImageMagick is missing: install the Debian package imagemagick";
	DataDir world;
	writeStillWorld(world);
	TempDir dir;
	const std::string png = dir.path() + "/full.png";
	const ProcessResult r = runProcess(
		{KVTOOL_BINARY, "render", world.path(), "--frames", std::to_string(kFrames), "--keys", kKeys, png});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	const std::vector<unsigned char> rendered = rgbPixels(png, dir);

	// The same run in this process.
	SystemStub_Headless stub;
	for (int i = 1; i <= 3; ++i) {
		stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
		stub.at(i + 1, [](SystemStub_Headless &s) { s._input.returnPressed = false; });
	}
	stub.at(10, [](SystemStub_Headless &s) { s._input.directionMask |= kDirectionRight; });
	stub.at(11, [](SystemStub_Headless &s) { s._input.directionMask &= uint8_t(~kDirectionRight); });
	Game g(&stub, world.path().c_str(), ".", "MUSIC");
	testing::internal::CaptureStderr();
	ASSERT_TRUE(g.startUp());
	for (int n = 0; n < kFrames; ++n) {
		ASSERT_TRUE(g.runFrame());
	}
	testing::internal::GetCapturedStderr();
	EXPECT_STREQ(g._currentSceneScn, "YARD.SCN");
	std::vector<unsigned char> expected;
	for (int i = 0; i < 640 * 480; ++i) {
		const uint32_t p = stub._screen._pixels[i];
		expected.insert(expected.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
	}
	g.tearDown();
	ASSERT_EQ(rendered.size(), expected.size());
	EXPECT_TRUE(rendered == expected);

	const ProcessResult bad = runProcess({KVTOOL_BINARY, "render", world.path(), "--keys", "jump@3", png});
	EXPECT_EQ(bad.exitCode, 2);
	EXPECT_NE(bad.err.find("bad key 'jump@3'"), std::string::npos) << bad.err;
	const ProcessResult none = runProcess({KVTOOL_BINARY, "render", dir.path(), png});
	EXPECT_EQ(none.exitCode, 1);
}

// The walking scene: kvtool render's last frame is the picture composed
// independently from what the game drew.
TEST(KvtoolRender, WritesTheExpectedPictureOfAMovingScene) {
	REQUIRE_TOOL("convert", "imagemagick");
	SceneWorld world;
	TempDir dir;
	const int frames = 25;
	const std::string png = dir.path() + "/walk.png";
	const ProcessResult r = runProcess({KVTOOL_BINARY, "render", world.dir.path(), "--frames",
										std::to_string(frames), "--keys", "return@1,return@2,return@3", png});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	const std::vector<unsigned char> rendered = rgbPixels(png, dir);

	SystemStub_Headless stub;
	for (int i = 1; i <= 3; ++i) {
		stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
	}
	Game g(&stub, world.dir.path().c_str(), ".", "MUSIC");
	testing::internal::CaptureStderr();
	ASSERT_TRUE(g.startUp());
	for (int n = 0; n < frames; ++n) {
		ASSERT_TRUE(g.runFrame());
	}
	testing::internal::GetCapturedStderr();
	std::vector<unsigned char> expected;
	for (uint32_t p : world.expectedFrame(g, true)) {
		expected.insert(expected.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
	}
	g.tearDown();
	ASSERT_EQ(rendered.size(), expected.size());
	EXPECT_TRUE(rendered == expected);
}

// Holds a key down long enough for several frames to see it.
void holdKey(const std::string &display, const std::string &window, const char *key) {
	const std::string x = "DISPLAY=" + display + " xdotool ";
	runProcess({"/bin/sh", "-c", x + "keydown --window " + window + " " + key});
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	runProcess({"/bin/sh", "-c", x + "keyup --window " + window + " " + key});
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Runs kv on world in a window, holds keys one after another, and compares
// a screenshot with expected, the halved frame as kvtool render composes it.
void expectWindowShows(const DataDir &world, const std::vector<const char *> &keys,
					   const std::vector<unsigned char> &expected) {
	for (const char *tool : {"Xvfb", "xdotool", "import", "convert"}) {
		ASSERT_TRUE(haveTool(tool)) << tool
									<< " is missing: install the Debian packages xvfb, xdotool, imagemagick";
	}
	ASSERT_EQ(expected.size(), 320u * 240 * 3);
	TempDir dir;

	XvfbDisplay display;
	ASSERT_TRUE(display.ok()) << "Xvfb did not start";
	const std::string log = dir.path() + "/kv.log";
	const std::string run = "DISPLAY=" + display.name() + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
							std::string(KV_BINARY) + " --datapath='" + world.path() + "' > '" + log +
							"' 2>&1 & echo $!";
	const ProcessResult started = runProcess({"/bin/sh", "-c", run});
	const std::string pid = started.out.substr(0, started.out.find('\n'));
	ASSERT_FALSE(pid.empty());
	// However the test ends, kv does not outlive it.
	struct KillOnExit {
		std::string pid;
		~KillOnExit() { runProcess({"/bin/sh", "-c", "kill " + pid + " 2>/dev/null"}); }
	} killer{pid};
	const ProcessResult found = runProcess(
		{"/bin/sh", "-c", "DISPLAY=" + display.name() + " xdotool search --sync --onlyvisible --pid " + pid},
		{}, 20000);
	const std::string window = found.out.substr(0, found.out.find('\n'));
	ASSERT_FALSE(window.empty()) << "no window of kv appeared: " << readFileBytes(log).size()
								 << " bytes of log";
	runProcess({"/bin/sh", "-c", "DISPLAY=" + display.name() + " xdotool windowfocus --sync " + window});

	const ProcessResult geometry =
		runProcess({"/bin/sh", "-c", "DISPLAY=" + display.name() + " xdotool getwindowgeometry " + window});
	EXPECT_NE(geometry.out.find("Geometry: 320x240"), std::string::npos) << geometry.out;
	for (const char *key : keys) {
		holdKey(display.name(), window, key);
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::string shot = dir.path() + "/shot.png";
	runProcess(
		{"/bin/sh", "-c", "DISPLAY=" + display.name() + " import -window " + window + " '" + shot + "'"});
	const std::vector<unsigned char> seen = rgbPixels(shot, dir);
	holdKey(display.name(), window, "q");
	const ProcessResult ended =
		runProcess({"/bin/sh", "-c",
					"for i in $(seq 50); do kill -0 " + pid +
						" 2>/dev/null || exit 0; sleep 0.1; done; kill " + pid + "; exit 1"});
	EXPECT_EQ(ended.exitCode, 0) << "kv did not quit on q";
	ASSERT_EQ(seen.size(), expected.size()) << "screenshot " << shot;
	size_t differing = 0;
	for (size_t i = 0; i < seen.size(); ++i) {
		differing += seen[i] != expected[i];
	}
	EXPECT_EQ(differing, 0u) << "the window differs from kvtool render's halved frame";
}

TEST(KvWindow, RealWindowShowsTheRenderedFrame) {
	DataDir world;
	writeStillWorld(world);
	TempDir dir;
	expectWindowShows(world, {"Return", "Return", "Return", "Right"}, renderHalved(world, dir));
}

TEST(KvWindow, AFrameWhereOnlyASmallObjectMovedIsShownWhole) {
	DataDir world;
	writeRollingCartWorld(world);
	TempDir dir;
	// The cart stops twelve frames after the hall appears.
	expectWindowShows(world, {"Return", "Return", "Return"},
					  renderHalved(world, dir, "return@1,return@2,return@3", 40));
}

} // namespace
