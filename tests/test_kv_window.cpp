// kv in a real window: under Xvfb with SDL's own X11 video driver, xdotool
// holds Return through the three title pictures and Right to leave the first
// scene; a screenshot of the 320 x 240 window then equals, pixel for pixel,
// the halved frame that kvtool render composes for the same key presses. The
// second scene stands still, so any of its frames is the frame. In a second
// world only a small object moves over a still scene. Quick taps of
// Return pass the title pictures in every one of ten runs, and a window that
// lost its focus still ends on SIGTERM.
//
// A larger window: at --scale=2 it is 640 x 480 and shows kvtool render's
// full frame, at --scale=3 that frame as ImageMagick samples it up to 960 x
// 720; every window's caption is the game's title. Under a window manager
// Alt+Return makes the window fill the screen and back, w keeps its size,
// and the game goes on meanwhile.
//
// kvtool render, in turn, is checked against the same game run in this
// process on the headless platform.

#include "data_dir.h"
#include "game_rig.h"
#include "global_files.h"
#include "kv_window.h"
#include "mov.h"
#include "oracle_tools.h"
#include "picture.h"
#include "platform/systemstub_headless.h"
#include "run_process.h"
#include "scene_text.h"
#include "scene_world.h"
#include "script_asm.h"
#include "spr.h"
#include "temp_dir.h"
#include "wgp.h"
#include "xvfb_display.h"

#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The three title pictures, made from seeds first .. first + 2.
void addTitles(DataDir &dir, int first) {
	static const char *const kTitles[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"};
	for (int i = 0; i < 3; ++i) {
		dir.add(kTitles[i], makeWgpBitmap(makePicture(640, 480, kPictureScene, first + i)));
	}
}

// A sprite file of one w x h frame: every hole-th pixel transparent, the
// others base + (their index modulo spread).
void addOneFrameSprite(DataDir &dir, const char *name, int w, int h, int hole, int base, int spread) {
	std::vector<uint8_t> pixels(size_t(w) * h);
	for (size_t i = 0; i < pixels.size(); ++i) {
		pixels[i] = uint8_t(i % hole == 0 ? 0 : base + i % spread);
	}
	dir.add(name, makeSpr({{makeSprFrame(w, h, pixels)}}));
}

Bytes assembled(const char *text) {
	Bytes code;
	std::string why;
	EXPECT_TRUE(assembleScript(text, &code, &why)) << why;
	return code;
}

// Titles, a hall whose guard leaves for the yard on Right, a still yard; the
// global files, so that nothing is missing.
void writeStillWorld(DataDir &dir) {
	addTitles(dir, 60);
	addGlobalFiles(dir, drawGlobalFiles(false), false);
	dir.add("..\\wgp\\hall.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 70)));
	dir.add("..\\wgp\\yard.wgp", makeWgpBitmap(makePicture(640, 480, kPictureScene, 71)));
	addOneFrameSprite(dir, "..\\mov\\GUARD.SPR", 30, 50, 31, 20, 200);
	const Bytes code =
		assembled("statement\n\tcop_isKeyPressed 39\ndo\n\toop_switchSceneClearBoxes 1\nend\n");
	MovWriter guard("GUARD.SPR", "..\\wgp\\hall.wgp");
	guard.object({"GUARD", {movtag::position(301, 201), movtag::depth(10), movtag::mode(1)}}).script(code);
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
	addGlobalFiles(dir, drawGlobalFiles(false), false);
	dir.add("..\\wgp\\hall.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 90)));
	addOneFrameSprite(dir, "..\\mov\\CART.SPR", 12, 9, 7, 30, 150);
	const Bytes code = assembled("statement\n\tcop_testVar 40 < 12\ndo\n\toop_evalVar 40 += 1\n"
								 "\toop_evalObjectX self += 5\nend\n");
	MovWriter cart("CART.SPR", "..\\wgp\\hall.wgp");
	cart.object({"CART", {movtag::position(201, 303), movtag::depth(10), movtag::mode(1)}}).script(code);
	dir.add("..\\mov\\cart.mov", cart.bytes());
	const std::string hall =
		SceneText().movies({"..\\mov\\cart.mov"}).screen("..\\wgp\\hall.wgp").end().text();
	dir.add("-01.SCN", Bytes(hall.begin(), hall.end()));
}

const char *const kKeys = "return@1,return@2,return@3,right@10";
const int kFrames = 30;

// kvtool render's picture, written to dir/render.png: halved, or full size.
std::vector<unsigned char> render(const DataDir &world, const TempDir &dir, const char *keys, int frames,
								  bool half) {
	const std::string png = dir.path() + "/render.png";
	std::vector<std::string> args = {KVTOOL_BINARY,          "render", world.path(), "--frames",
									 std::to_string(frames), "--keys", keys,         png};
	if (half) {
		args.insert(args.end() - 1, "--half");
	}
	const ProcessResult r = runProcess(args);
	EXPECT_EQ(r.exitCode, 0) << r.err;
	return rgbPixels(png, dir);
}

std::vector<unsigned char> renderHalved(const DataDir &world, const TempDir &dir, const char *keys,
										int frames) {
	return render(world, dir, keys, frames, true);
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
	GameRig rig(world);
	SystemStub_Headless &stub = rig.stub;
	for (int i = 1; i <= 3; ++i) {
		stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
		stub.at(i + 1, [](SystemStub_Headless &s) { s._input.returnPressed = false; });
	}
	stub.at(10, [](SystemStub_Headless &s) { s._input.directionMask |= kDirectionRight; });
	stub.at(11, [](SystemStub_Headless &s) { s._input.directionMask &= uint8_t(~kDirectionRight); });
	Game &g = rig.start();
	testing::internal::CaptureStderr();
	ASSERT_TRUE(g.startUp());
	for (int n = 0; n < kFrames; ++n) {
		ASSERT_TRUE(g.runFrame());
	}
	testing::internal::GetCapturedStderr();
	EXPECT_STREQ(g._currentSceneScn, "YARD.SCN");
	std::vector<unsigned char> expected;
	for (uint32_t p : stub.screenPixels()) {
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
	addGlobalFiles(world.dir, drawGlobalFiles(false), false);
	TempDir dir;
	const int frames = 25;
	const std::string png = dir.path() + "/walk.png";
	const ProcessResult r = runProcess({KVTOOL_BINARY, "render", world.dir.path(), "--frames",
										std::to_string(frames), "--keys", "return@1,return@2,return@3", png});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	const std::vector<unsigned char> rendered = rgbPixels(png, dir);

	GameRig rig(world.dir);
	SystemStub_Headless &stub = rig.stub;
	for (int i = 1; i <= 3; ++i) {
		stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
	}
	Game &g = rig.start();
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

// Runs kv on world in a window of scale (320 * scale x 240 * scale), holds
// keys one after another, and compares a screenshot with expected: the
// frame as kvtool render composes it, halved at scale 1.
void expectWindowShows(const DataDir &world, const std::vector<const char *> &keys,
					   const std::vector<unsigned char> &expected, int scale = 1) {
	const int w = 320 * scale, h = 240 * scale;
	ASSERT_EQ(expected.size(), size_t(w) * h * 3);
	TempDir dir;
	XvfbDisplay display(std::max(640, w), std::max(480, h));
	ASSERT_TRUE(display.ok()) << "Xvfb did not start";
	const std::string log = dir.path() + "/kv.log";
	std::vector<std::string> options;
	if (scale != 1) {
		options.push_back("--scale=" + std::to_string(scale));
	}
	KvInWindow kv(display.name(), world.path(), log, options);
	ASSERT_FALSE(kv.window().empty())
		<< "no window of kv appeared: " << readFileBytes(log).size() << " bytes of log";
	kv.xdotool("windowfocus --sync " + kv.window());

	EXPECT_EQ(kv.size(), std::to_string(w) + "x" + std::to_string(h));
	expectCaption(display, kv, "Kavelto");
	for (const char *key : keys) {
		holdKey(kv, key);
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	const std::vector<unsigned char> seen = screenshot(display, kv, dir);
	holdKey(kv, "q");
	int status = -1;
	EXPECT_TRUE(kv.endsWithin(5000, &status)) << "kv did not quit on q";
	EXPECT_EQ(status, 0);
	EXPECT_EQ(differingBytes(seen, expected), 0u) << "the window differs from kvtool render's frame";
}

TEST(KvWindow, RealWindowShowsTheRenderedFrame) {
	REQUIRE_WINDOW_TOOLS();
	DataDir world;
	writeStillWorld(world);
	TempDir dir;
	expectWindowShows(world, {"Return", "Return", "Return", "Right"},
					  renderHalved(world, dir, kKeys, kFrames));
}

// Only a small object moves, for a few frames, over a still scene: the
// window, which then receives only what changed, must still end up equal to
// the frame composed whole.
TEST(KvWindow, AFrameWhereOnlyASmallObjectMovedIsShownWhole) {
	REQUIRE_WINDOW_TOOLS();
	DataDir world;
	writeRollingCartWorld(world);
	TempDir dir;
	// The cart stops twelve frames after the hall appears.
	expectWindowShows(world, {"Return", "Return", "Return"},
					  renderHalved(world, dir, "return@1,return@2,return@3", 40));
}

TEST(KvWindow, ScaleTwoShowsTheWholeFrame) {
	REQUIRE_WINDOW_TOOLS();
	DataDir world;
	writeStillWorld(world);
	TempDir dir;
	expectWindowShows(world, {"Return", "Return", "Return", "Right"},
					  render(world, dir, kKeys, kFrames, false), 2);
}

// At odd scales a window pixel shows the frame's pixel nearest its centre,
// the left or upper one of two as near, as ImageMagick's -sample picks it.
TEST(KvWindow, ScaleThreeShowsTheFrameSampledUp) {
	REQUIRE_WINDOW_TOOLS();
	DataDir world;
	writeRollingCartWorld(world);
	TempDir dir;
	render(world, dir, "return@1,return@2,return@3", 40, false);
	const std::string sampled = dir.path() + "/sampled.png";
	ASSERT_TRUE(runQuiet("convert '" + dir.path() + "/render.png' -sample 960x720 '" + sampled + "'"));
	expectWindowShows(world, {"Return", "Return", "Return"}, rgbPixels(sampled, dir), 3);
}

// Alt+Return twice at scale 2, with the scene changing while the window
// fills the screen: the window comes back at 640 x 480 showing the frame
// the game went on to; w then sets the video mode up again at that size.
TEST(KvWindow, AltReturnFillsTheScreenAndComesBack) {
	REQUIRE_WINDOW_TOOLS();
	REQUIRE_TOOL("jwm", "jwm");
	DataDir world;
	writeStillWorld(world);
	TempDir dir;
	const std::vector<unsigned char> yard = render(world, dir, kKeys, kFrames, false);
	ASSERT_EQ(yard.size(), 640u * 480 * 3);
	XvfbDisplay display(1024, 768);
	ASSERT_TRUE(display.ok()) << "Xvfb did not start";
	WindowManager wm(display.name());
	ASSERT_TRUE(wm.ready(10000)) << "jwm did not start";
	KvInWindow kv(display.name(), world.path(), dir.path() + "/kv.log", {"--scale=2"});
	ASSERT_FALSE(kv.window().empty()) << "no window of kv appeared";
	kv.xdotool("windowactivate --sync " + kv.window());
	EXPECT_EQ(kv.size(), "640x480");
	for (int i = 0; i < 3; ++i) {
		holdKey(kv, "Return");
	}
	kv.xdotool("key --window " + kv.window() + " alt+Return");
	EXPECT_EQ(kv.waitForSize("1024x768", 5000), "1024x768") << "the window did not fill the screen";
	holdKey(kv, "Right");
	kv.xdotool("key --window " + kv.window() + " alt+Return");
	EXPECT_EQ(kv.waitForSize("640x480", 5000), "640x480") << "the window did not come back";
	EXPECT_EQ(differingBytes(waitForPicture(display, kv, dir, yard), yard), 0u)
		<< "after Alt+Return the window differs from kvtool render's frame";
	holdKey(kv, "w");
	EXPECT_EQ(kv.size(), "640x480");
	EXPECT_EQ(differingBytes(screenshot(display, kv, dir), yard), 0u) << "after w the window differs";
	holdKey(kv, "q");
	int status = -1;
	EXPECT_TRUE(kv.endsWithin(5000, &status)) << "kv did not quit on q";
	EXPECT_EQ(status, 0);
}

// One run of the taps test: kv on its own display gets three quick taps of
// Return (down and up a few milliseconds apart, through the X test
// extension, as a player's keyboard sends them) and must then show the hall.
// Returns what went wrong, or nothing.
std::string tapThroughTheTitles(const DataDir &world, const std::vector<unsigned char> &hall) {
	XvfbDisplay display;
	if (!display.ok()) {
		return "Xvfb did not start";
	}
	TempDir dir;
	KvInWindow kv(display.name(), world.path(), dir.path() + "/kv.log");
	if (kv.window().empty()) {
		return "no window of kv appeared";
	}
	kv.xdotool("windowfocus --sync " + kv.window());
	// Each tap waits until the previous one has shown the next picture: two
	// taps that reach kv before it reads its input count as one press, so a
	// machine too busy to run kv between taps would lose one for that reason
	// alone. A tap that kv loses leaves the picture as it was.
	std::vector<unsigned char> shown = waitForPictureOtherThan(display, kv, dir, {});
	for (int i = 0; i < 3; ++i) {
		kv.xdotool("key Return");
		if (i < 2) {
			const std::vector<unsigned char> next = waitForPictureOtherThan(display, kv, dir, shown);
			if (next == shown) {
				return "title picture " + std::to_string(i + 1) + " stayed after a tap of Return";
			}
			shown = next;
		}
	}
	// The hall may take a moment to load on a busy machine.
	size_t differing = 0;
	for (int attempt = 0; attempt < 10; ++attempt) {
		differing = differingBytes(screenshot(display, kv, dir), hall);
		if (differing == 0) {
			break;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
	}
	int status = -1;
	kv.signal(SIGTERM);
	if (!kv.endsWithin(5000, &status) || status != 0) {
		return "kv did not end cleanly on SIGTERM";
	}
	return differing ? std::to_string(differing) + " bytes of the window are not the hall's" : "";
}

TEST(KvWindow, TappedReturnPassesTheTitlesInEveryRun) {
	REQUIRE_WINDOW_TOOLS();
	DataDir world;
	writeStillWorld(world);
	TempDir dir;
	const std::vector<unsigned char> hall = renderHalved(world, dir, "return@1,return@2,return@3", 5);
	ASSERT_EQ(hall.size(), 320u * 240 * 3);
	const int kRuns = 10;
	std::vector<std::string> problems(kRuns);
	std::vector<std::thread> runs;
	for (int i = 0; i < kRuns; ++i) {
		runs.emplace_back([&, i] { problems[i] = tapThroughTheTitles(world, hall); });
	}
	for (std::thread &t : runs) {
		t.join();
	}
	for (int i = 0; i < kRuns; ++i) {
		EXPECT_EQ(problems[i], "") << "run " << i + 1;
	}
}

// kv on the still world, in a window on a display of its own.
struct StillWorldWindow {
	DataDir world;
	TempDir dir;
	XvfbDisplay display;
	std::unique_ptr<KvInWindow> kv;

	::testing::AssertionResult start() {
		writeStillWorld(world);
		if (!display.ok()) {
			return ::testing::AssertionFailure() << "Xvfb did not start";
		}
		kv.reset(new KvInWindow(display.name(), world.path(), dir.path() + "/kv.log"));
		if (kv->window().empty()) {
			return ::testing::AssertionFailure() << "no window of kv appeared";
		}
		return ::testing::AssertionSuccess();
	}
};

// Without input focus the game stands still, but closing it still works.
TEST(KvWindow, UnfocusedWindowEndsOnSigterm) {
	REQUIRE_WINDOW_TOOLS();
	StillWorldWindow w;
	ASSERT_TRUE(w.start());
	KvInWindow &kv = *w.kv;
	kv.xdotool("windowfocus --sync " + kv.window());
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	const ProcessResult root = kv.xdotool("search --maxdepth 0 ''");
	const std::string rootWindow = root.out.substr(0, root.out.find('\n'));
	ASSERT_FALSE(rootWindow.empty()) << root.err;
	kv.xdotool("windowfocus --sync " + rootWindow);
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	int status = -1;
	kv.signal(SIGTERM);
	EXPECT_TRUE(kv.endsWithin(1000, &status)) << "kv without focus did not end on SIGTERM";
	EXPECT_EQ(status, 0);
}

// The display going away under kv (the X server crashed or was ended):
// kv ends, it does not wait for the server for ever.
TEST(KvWindow, LostDisplayEndsKv) {
	REQUIRE_WINDOW_TOOLS();
	StillWorldWindow w;
	ASSERT_TRUE(w.start());
	KvInWindow &kv = *w.kv;
	w.display.stop();
	int status = -1;
	EXPECT_TRUE(kv.endsWithin(5000, &status)) << "kv went on after its display was gone";
	EXPECT_NE(status, 0);
}

} // namespace
