// The player's options file: a table of good, odd and damaged texts, what
// is written back (unknown keys kept), the file's place from the
// environment, a damaged file refused with the defaults kept, and the
// menu's volumes written back atomically into a folder made for it.

#include "temp_dir.h"

#include "ui/options_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Expected options for the comparisons below. Fields without a parameter, such as smoothScaling
// and controls, stay at the defaults of PlayerOptions.
PlayerOptions options(int music, int sound, int scale, bool fullscreen,
					  std::vector<std::pair<std::string, std::string>> unknown = {}) {
	PlayerOptions o;
	o.musicVolume = music;
	o.soundVolume = sound;
	o.scale = scale;
	o.fullscreen = fullscreen;
	o.unknown = std::move(unknown);
	return o;
}

TEST(OptionsFile, ParsesGoodOddAndDamagedTexts) {
	const PlayerOptions defaults;
	const struct {
		const char *what;
		// A std::string, so that the binary case can hold a zero byte: its length, 10, is given
		// because a plain literal would end at the zero, after "sc".
		std::string text;
		bool good;
		PlayerOptions result;
		// The expected reason for a refusal. Left empty in a refused case, it means that the
		// reason is not checked.
		const char *why;
	} cases[] = {
		{"empty", "", true, defaults, ""},
		{"comments and blank lines", "# kv\n\n   \n\t# more\n", true, defaults, ""},
		{"all keys", "music-volume = 40\nsound-volume=0\nscale = 3\nfullscreen = yes\n", true,
		 options(40, 0, 3, true), ""},
		{"spaces, tabs, CR line ends and no last line end", "  music-volume\t=\t100 \r\nscale=8", true,
		 options(100, 100, 8, false), ""},
		{"smooth scaling", "scaling = smooth\n", true,
		 [] {
			 PlayerOptions o;
			 o.smoothScaling = true;
			 return o;
		 }(),
		 ""},
		{"scaling neither sharp nor smooth", "scaling = soft\n", false, defaults,
		 "line 1: 'soft' is no value of scaling"},
		{"a later line wins", "scale = 2\nscale = 4\n", true, options(100, 100, 4, false), ""},
		{"unknown keys are kept", "colour = blue\nscale = 2\nfuture-key = a = b\n", true,
		 options(100, 100, 2, false, {{"colour", "blue"}, {"future-key", "a = b"}}), ""},
		{"no equals sign", "scale 2\n", false, defaults, "line 1 is no 'key = value'"},
		{"no key", "\n = 3\n", false, defaults, "line 2 is no 'key = value'"},
		{"a key with a space", "music volume = 3\n", false, defaults, "line 1 is no 'key = value'"},
		{"a volume above 100", "music-volume = 101\n", false, defaults,
		 "line 1: '101' is no value of music-volume"},
		{"a negative volume", "sound-volume = -5\n", false, defaults,
		 "line 1: '-5' is no value of sound-volume"},
		{"scale 0", "scale = 0\n", false, defaults, "line 1: '0' is no value of scale"},
		{"a word for a number", "scale = two\n", false, defaults, "line 1: 'two' is no value of scale"},
		{"fullscreen neither yes nor no", "fullscreen = 1\n", false, defaults,
		 "line 1: '1' is no value of fullscreen"},
		{"an empty value", "scale =\n", false, defaults, "line 1: '' is no value of scale"},
		{"binary", std::string("sc\0ale = 2", 10), false, defaults, ""},
		{"a key above the key numbers", "key-up = 5000\n", false, defaults,
		 "line 1: '5000' is no value of key-up"},
		{"a button above 31", "button-menu = 32\n", false, defaults,
		 "line 1: '32' is no value of button-menu"},
		{"a control kv does not know is an unknown key", "key-jump = 3\n", true,
		 options(100, 100, 1, false, {{"key-jump", "3"}}), ""},
	};
	for (const auto &c : cases) {
		// Every value here differs from its default, so a good text is also shown to start from
		// the defaults and not from what o held: "scale = 2" followed by "scale = 4" must give
		// volumes of 100, not 1 and 2.
		PlayerOptions o = options(1, 2, 3, true); // left alone when refused
		const PlayerOptions before = o;
		std::string why;
		ASSERT_EQ(parseOptionsText(c.text, &o, &why), c.good) << c.what << ": " << why;
		if (c.good) {
			EXPECT_TRUE(o == c.result) << c.what;
			// What is written reads back the same.
			PlayerOptions again;
			ASSERT_TRUE(parseOptionsText(formatOptionsText(o), &again, &why)) << c.what;
			EXPECT_TRUE(again == o) << c.what;
		} else {
			EXPECT_TRUE(o == before) << c.what;
			if (c.why[0]) {
				EXPECT_EQ(why, c.why) << c.what;
			}
		}
	}
}

// Controls: a moved key is taken from the control that had it, "none"
// leaves a control without; only what differs from the defaults is written.
TEST(OptionsFile, ControlsMoveAndOnlyTheMovedAreWritten) {
	PlayerOptions o;
	std::string why;
	ASSERT_TRUE(parseOptionsText("key-save = 113\nbutton-menu = 3\nkey-ctrl = none\nbutton-escape = none\n",
								 &o, &why))
		<< why;
	const ControlTable &d = defaultControls();
	EXPECT_EQ(o.controls.bindings[kControlSave].key, 113); // q
	// No line of the text names key-quit: it loses its key because key-save took 113.
	EXPECT_EQ(o.controls.bindings[kControlQuit].key, kNoInput);
	EXPECT_EQ(o.controls.bindings[kControlMenu].button, 3);
	// Moving a control's button leaves its key alone.
	EXPECT_EQ(o.controls.bindings[kControlMenu].key, d.bindings[kControlMenu].key);
	EXPECT_EQ(o.controls.bindings[kControlCtrl].key, kNoInput);
	// "none" clears the second key along with the first, or the control would still answer to one
	// of them.
	EXPECT_EQ(o.controls.bindings[kControlCtrl].altKey, kNoInput);
	EXPECT_EQ(o.controls.bindings[kControlEscape].button, kNoInput);
	const std::string text = formatOptionsText(o);
	// The lines are looked for as one run, so their order counts too. It is not the order of the
	// text read: key-save came first there and stands third here. The quit control is written as
	// well, since losing its key made it differ from the defaults.
	EXPECT_NE(
		text.find(
			"key-ctrl = none\nbutton-escape = none\nkey-save = 113\nkey-quit = none\nbutton-menu = 3\n"),
		std::string::npos)
		<< text;
	EXPECT_EQ(text.find("key-up"), std::string::npos) << text;
	PlayerOptions again;
	ASSERT_TRUE(parseOptionsText(text, &again, &why)) << why;
	EXPECT_TRUE(again == o);
	// With every control at its default, no key line is written at all.
	EXPECT_EQ(formatOptionsText(PlayerOptions()).find("key-"), std::string::npos);
}

TEST(OptionsFile, ItsPlaceComesFromTheEnvironment) {
	const char *config = getenv("XDG_CONFIG_HOME"), *home = getenv("HOME");
	// Copied before the first setenv, which may invalidate what getenv returned. After this the
	// two pointers are only tested for null.
	const std::string savedConfig = config ? config : "", savedHome = home ? home : "";
	setenv("XDG_CONFIG_HOME", "/cfg", 1);
	setenv("HOME", "/home/p", 1);
	EXPECT_EQ(optionsFilePath(), "/cfg/kv/kv.conf");
	// A relative XDG_CONFIG_HOME is passed over as if it were unset, and the path falls back to
	// .config under HOME.
	setenv("XDG_CONFIG_HOME", "relative", 1);
	EXPECT_EQ(optionsFilePath(), "/home/p/.config/kv/kv.conf");
	unsetenv("XDG_CONFIG_HOME");
	EXPECT_EQ(optionsFilePath(), "/home/p/.config/kv/kv.conf");
	unsetenv("HOME");
	// With neither variable set there is no place for the file, and the path is empty.
	EXPECT_EQ(optionsFilePath(), "");
	// The environment belongs to the whole process, so later tests would see these changes. A
	// variable that was unset before is unset again, not set to an empty string.
	config ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
	home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST(OptionsFile, ADamagedFileIsRefusedAndAGoodOneRoundTrips) {
	TempDir dir;
	// Neither deep nor er exists yet, so the load below finds no file, and the save has to make
	// both folders.
	const std::string path = dir.path() + "/deep/er/kv.conf";
	PlayerOptions o;
	EXPECT_TRUE(loadOptionsFile(path, &o)); // no file: the defaults
	EXPECT_TRUE(o == PlayerOptions());
	ASSERT_TRUE(saveOptionsFile(path, options(30, 70, 2, true, {{"later", "x"}})));
	testing::internal::CaptureStderr();
	// An unknown key earns a warning but no refusal, and it must come back in unknown with its
	// value, so that a later save can keep it.
	EXPECT_TRUE(loadOptionsFile(path, &o));
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
			  "WARNING: Unknown option 'later' in '" + path + "', kept as it is!\n");
	EXPECT_TRUE(o == options(30, 70, 2, true, {{"later", "x"}}));

	// The first line is good and the second is not. The file is refused as a whole: d must keep
	// the default scale and not take the 2 already read.
	const std::string damaged = dir.write("kv.conf", "scale = 2\nvolume\n");
	PlayerOptions d;
	testing::internal::CaptureStderr();
	EXPECT_FALSE(loadOptionsFile(damaged, &d));
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
			  "WARNING: Refusing the options file '" + damaged +
				  "' (line 2 is no 'key = value'): using the defaults!\n");
	EXPECT_TRUE(d == PlayerOptions());
	// One long comment line, which is good text by the table above, so it is the size of 70000
	// bytes that gets it refused.
	const std::string huge = dir.write("huge.conf", std::string(70000, '#'));
	testing::internal::CaptureStderr();
	EXPECT_FALSE(loadOptionsFile(huge, &d));
	// Ends the capture and drops the output: the wording of this warning is not checked.
	testing::internal::GetCapturedStderr();
}

} // namespace
