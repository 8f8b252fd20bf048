// The player's layer in a real window: kv under Xvfb at --scale=2 (the
// whole 640 x 480 picture), started in a save of a still hall, driven with
// xdotool taps. Screenshots, kept as kv-ui-*.png in the test's temporary
// folder:
// - message: s saves, and "Saved to slot 2" stands on a dark band at the
//   foot of the picture (slot 2 is the slot of s and l after --load=2);
//   above the band the picture is as before;
// - menu: F5 darkens the picture to half and shows the panel with Resume,
//   Save, Load, Options, Quit;
// - slots: Load lists slots 1 and 2 with their thumbnails, each equal to
//   its sidecar in the menu's colours;
// - options: the volumes and the controls.
// The window's class is the desktop entry's StartupWMClass, it carries the
// lighthouse icon, and q after the menu still ends kv with an autosave.

#include "data_dir.h"
#include "game_rig.h"
#include "global_files.h"
#include "kv_window.h"
#include "mov.h"
#include "oracle_tools.h"
#include "picture.h"
#include "run_process.h"
#include "scene_text.h"
#include "script_asm.h"
#include "spr.h"
#include "temp_dir.h"
#include "wgp.h"
#include "xvfb_display.h"

#include "saveload/save_file.h"
#include "ui/player_layer.h"
#include "ui/sidecar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Titles and a still hall with one still figure; the global files.
void writeHall(DataDir &dir) {
	static const char *const kTitles[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"};
	for (int i = 0; i < 3; ++i) {
		dir.add(kTitles[i], makeWgpBitmap(makePicture(640, 480, kPictureScene, 120 + i)));
	}
	addGlobalFiles(dir, drawGlobalFiles(false), false);
	dir.add("..\\wgp\\hall.wgp", makeWgpPacked(makePicture(640, 480, kPictureScene, 130)));
	std::vector<uint8_t> pixels(40 * 60);
	for (size_t i = 0; i < pixels.size(); ++i) {
		pixels[i] = uint8_t(i % 13 == 0 ? 0 : 30 + i % 120);
	}
	dir.add("..\\mov\\FIGURE.SPR", makeSpr({{makeSprFrame(40, 60, pixels)}}));
	MovWriter figure("FIGURE.SPR", "..\\wgp\\hall.wgp");
	figure.object({"FIGURE", {movtag::position(300, 250), movtag::depth(10), movtag::mode(3)}})
		.script(Bytes());
	dir.add("..\\mov\\figure.mov", figure.bytes());
	const std::string hall =
		SceneText().movies({"..\\mov\\figure.mov"}).screen("..\\wgp\\hall.wgp").end().text();
	dir.add("-01.SCN", Bytes(hall.begin(), hall.end()));
}

// kv in a window with a home of its own and nothing of the test's
// environment; taps, screenshots and window properties.
class KvWindow : public KvInWindow {
public:
	KvWindow(const std::string &display, const std::vector<std::string> &args, const std::string &log)
		: KvInWindow(display, args, environment(display, log), log), _display(display) {}
	void tap(const char *key) const {
		xdotool("key --window " + window() + " " + key);
		std::this_thread::sleep_for(std::chrono::milliseconds(250));
	}
	// The window's pixels, 3 bytes each, and the picture as a PNG at path.
	std::vector<unsigned char> shot(const std::string &path) const {
		const std::string raw = path + ".rgb";
		runProcess({"/bin/sh", "-c",
					"DISPLAY=" + _display + " import -window " + window() + " '" + path + "' && convert '" +
						path + "' -depth 8 rgb:'" + raw + "'"});
		return readFileBytes(raw);
	}
	std::string property(const char *name) const {
		return runProcess({"/bin/sh", "-c", "DISPLAY=" + _display + " xprop -id " + window() + " " + name})
			.out;
	}
	bool endsWithin(int ms) {
		int exitStatus = 0;
		return KvInWindow::endsWithin(ms, &exitStatus);
	}

private:
	static std::vector<std::string> environment(const std::string &display, const std::string &log) {
		const std::string home = log.substr(0, log.rfind('/'));
		return {"DISPLAY=" + display,          "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
				"ASAN_OPTIONS=detect_leaks=0", "HOME=" + home,        "XDG_CONFIG_HOME=" + home + "/config",
				"PATH=/usr/bin:/bin"};
	}

	std::string _display;
};

struct Rgb {
	int r, g, b;
};

Rgb at(const std::vector<unsigned char> &shot, int x, int y) {
	const size_t i = (size_t(y) * 640 + x) * 3;
	return {shot[i], shot[i + 1], shot[i + 2]};
}

// The menu's colour cube, as the thumbnails are shown.
int cubed(int v) {
	return (v + 25) / 51 * 51;
}

void saveTwice(const DataDir &world, const TempDir &saves) {
	{
		// Two saves with their pictures, the second after a few frames.
		GameRig rig(world);
		rig.savePath = saves.path();
		for (int i = 1; i <= 3; ++i) {
			rig.stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
			rig.stub.at(i + 1, [](SystemStub_Headless &s) { s._input.returnPressed = false; });
		}
		Game &g = rig.start();
		ASSERT_TRUE(g.startUp());
		for (int n = 0; n < 3; ++n) {
			ASSERT_TRUE(g.runFrame());
		}
		ASSERT_TRUE(g._ui->saveSlot(1));
		g._sceneObjectsTable[0].xPrev = 100; // the figure drawn elsewhere in the second picture
		ASSERT_TRUE(g._ui->saveSlot(2));
		g.tearDown();
	}
}

TEST(PlayerLayerWindow, MessageMenuSlotsAndOptionsOnScreen) {
	REQUIRE_WINDOW_TOOLS();
	DataDir world;
	writeHall(world);
	TempDir saves("kv-ui-saves");
	saveTwice(world, saves);
	Sidecar first, second;
	ASSERT_TRUE(readSidecar((saves.path() + "/kavelto.001.png").c_str(), &first));
	ASSERT_TRUE(readSidecar((saves.path() + "/kavelto.002.png").c_str(), &second));
	ASSERT_NE(first.rgb, second.rgb);

	XvfbDisplay display(800, 600);
	ASSERT_TRUE(display.ok()) << "Xvfb did not start";
	TempDir dir("kv-ui-window");
	const std::string shots = testing::TempDir();
	KvWindow kv(display.name(),
				{"--datapath=" + world.path(), "--savepath=" + saves.path(), "--load=2", "--scale=2"},
				dir.path() + "/kv.log");
	ASSERT_FALSE(kv.window().empty()) << readFileBytes(dir.path() + "/kv.log").size();
	kv.xdotool("windowfocus --sync " + kv.window());
	EXPECT_EQ(kv.property("WM_CLASS"), "WM_CLASS(STRING) = \"kv\", \"kv\"\n");
	EXPECT_EQ(kv.property("_NET_WM_ICON").substr(0, 34), "_NET_WM_ICON(CARDINAL) = 	Icon (32") << "no icon";
	// "Loaded slot 2" goes after its two seconds.
	std::this_thread::sleep_for(std::chrono::milliseconds(2600));
	const std::vector<unsigned char> before = kv.shot(shots + "kv-ui-before.png");
	ASSERT_EQ(before.size(), 640u * 480 * 3);

	kv.tap("s");
	const std::vector<unsigned char> message = kv.shot(shots + "kv-ui-message.png");
	ASSERT_EQ(message.size(), before.size());
	EXPECT_TRUE(std::equal(before.begin(), before.begin() + 416 * 640 * 3, message.begin()))
		<< "the picture above the band changed";
	const Rgb under = at(before, 3, 470), band = at(message, 3, 470);
	EXPECT_EQ(band.r, under.r / 4);
	EXPECT_EQ(band.g, under.g / 4);
	EXPECT_EQ(band.b, under.b / 4);
	std::this_thread::sleep_for(std::chrono::milliseconds(2500));

	kv.tap("F5");
	const std::vector<unsigned char> menu = kv.shot(shots + "kv-ui-menu.png");
	ASSERT_EQ(menu.size(), before.size());
	const Rgb outside = at(menu, 5, 5), was = at(before, 5, 5), panel = at(menu, 30, 440);
	EXPECT_EQ(outside.r, was.r / 2);
	EXPECT_EQ(outside.g, was.g / 2);
	EXPECT_EQ(outside.b, was.b / 2);
	EXPECT_EQ(panel.r, 0);
	EXPECT_EQ(panel.g, 0);
	EXPECT_EQ(panel.b, 51);

	kv.tap("Down");
	kv.tap("Down");
	kv.tap("Return");
	const std::vector<unsigned char> slots = kv.shot(shots + "kv-ui-slots.png");
	ASSERT_EQ(slots.size(), before.size());
	int wrong = 0;
	for (int row = 0; row < 2; ++row) {
		const Sidecar &side = row == 0 ? first : second;
		for (int y = 0; y < 120; ++y) {
			for (int x = 0; x < 160; ++x) {
				const Rgb p = at(slots, 40 + x, 80 + row * 124 + y);
				const uint8_t *s = &side.rgb[(size_t(y) * 160 + x) * 3];
				wrong += p.r != cubed(s[0]) || p.g != cubed(s[1]) || p.b != cubed(s[2]);
			}
		}
	}
	EXPECT_EQ(wrong, 0) << "thumbnail pixels differ from the sidecars";

	kv.tap("Escape");
	kv.tap("Down");
	kv.tap("Down");
	kv.tap("Down");
	kv.tap("Return");
	const std::vector<unsigned char> options = kv.shot(shots + "kv-ui-options.png");
	ASSERT_EQ(options.size(), before.size());
	int white = 0;
	for (int y = 112; y < 112 + 4 * 48; ++y) {
		for (int x = 40; x < 600; ++x) {
			const Rgb p = at(options, x, y);
			white += p.r == 255 && p.g == 255 && p.b == 255;
		}
	}
	EXPECT_GT(white, 200) << "no text on the options page";
	EXPECT_NE(options, slots);

	kv.tap("Escape");
	kv.tap("Escape");
	kv.tap("q");
	EXPECT_TRUE(kv.endsWithin(10000));
	SaveFile s;
	char why[160] = "";
	EXPECT_EQ(loadSaveFile((saves.path() + "/kavelto.auto").c_str(), &s, why, sizeof(why)), kSaveLoaded)
		<< why;
}

// Full screen at scale 1 without a window manager: the display's size, the
// whole 640 x 480 picture (as the --scale=2 window shows it) centred on
// black; Alt+Return comes back to the 320 x 240 window.
TEST(PlayerLayerWindow, FullScreenShowsTheWholePictureSharpAndCentred) {
	REQUIRE_WINDOW_TOOLS();
	DataDir world;
	writeHall(world);
	TempDir saves("kv-ui-saves");
	saveTwice(world, saves);
	XvfbDisplay display(800, 600);
	ASSERT_TRUE(display.ok()) << "Xvfb did not start";
	TempDir dir("kv-ui-window");
	const std::vector<std::string> common = {"--datapath=" + world.path(), "--savepath=" + saves.path(),
											 "--load=1"};
	std::vector<unsigned char> window;
	{
		std::vector<std::string> args = common;
		args.push_back("--scale=2");
		KvWindow kv(display.name(), args, dir.path() + "/kv.log");
		ASSERT_FALSE(kv.window().empty());
		std::this_thread::sleep_for(std::chrono::milliseconds(2600));
		window = kv.shot(dir.path() + "/window.png");
		ASSERT_EQ(window.size(), 640u * 480 * 3);
	}
	std::vector<std::string> args = common;
	args.push_back("--fullscreen");
	KvWindow kv(display.name(), args, dir.path() + "/kv2.log");
	ASSERT_FALSE(kv.window().empty());
	EXPECT_EQ(kv.size(), "800x600");
	std::this_thread::sleep_for(std::chrono::milliseconds(2600));
	const std::vector<unsigned char> full = kv.shot(testing::TempDir() + "kv-ui-fullscreen.png");
	ASSERT_EQ(full.size(), 800u * 600 * 3);
	size_t differing = 0, lit = 0;
	for (int y = 0; y < 600; ++y) {
		for (int x = 0; x < 800; ++x) {
			const unsigned char *p = &full[(size_t(y) * 800 + x) * 3];
			const bool inside = x >= 80 && x < 720 && y >= 60 && y < 540;
			if (inside) {
				differing += memcmp(p, &window[(size_t(y - 60) * 640 + (x - 80)) * 3], 3) != 0;
			} else {
				lit += p[0] || p[1] || p[2];
			}
		}
	}
	EXPECT_EQ(differing, 0u) << "the full screen's picture differs from the --scale=2 window's";
	EXPECT_EQ(lit, 0u) << "the border is not black";
	kv.xdotool("key --window " + kv.window() + " alt+Return");
	EXPECT_EQ(kv.waitForSize("320x240", 5000), "320x240");
	kv.tap("q");
	EXPECT_TRUE(kv.endsWithin(10000));
}

} // namespace
