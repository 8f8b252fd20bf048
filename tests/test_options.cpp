// The command line: which argument lists are accepted and what they set,
// and the scale values refused with a message of their own.

#include "shell/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One command line and what must come of it. The fields from data to fullscreen are compared only
// when accepted is true, but err is compared either way: an accepted line must print nothing, and
// a refused one whose err is empty must be refused silently.
struct OptionsCase {
	std::vector<std::string> args;
	bool accepted;
	const char *data, *save, *music;
	int scale;
	bool fullscreen;
	// What an argument refused prints on standard error.
	std::string err;
};

// GoogleTest calls this to show the parameter of a failed case as a command line. The quotes keep
// an empty argument visible.
void PrintTo(const OptionsCase &c, std::ostream *os) {
	*os << "kv";
	for (const std::string &a : c.args) {
		*os << " '" << a << "'";
	}
}

class OptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, Parses) {
	const OptionsCase &c = GetParam();
	// The parser takes writable arguments as main gets them, while GetParam() is const, so the
	// strings are copied. The copy lives as long as opts does.
	std::vector<std::string> storage = c.args;
	std::vector<char *> argv;
	static char program[] = "kv";
	argv.push_back(program);
	for (std::string &s : storage) {
		// For an empty string this points at its terminating zero, so the case {""} passes a real,
		// empty argument. storage must not grow after this, or the pointers would dangle.
		argv.push_back(&s[0]);
	}
	Options opts;
	testing::internal::CaptureStderr();
	ASSERT_EQ(parseOptions(int(argv.size()), argv.data(), &opts), c.accepted);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
	if (c.accepted) {
		EXPECT_STREQ(opts.dataPath, c.data);
		EXPECT_STREQ(opts.savePath, c.save);
		EXPECT_STREQ(opts.musicPath, c.music);
		EXPECT_EQ(opts.scale, c.scale);
		EXPECT_EQ(opts.fullscreen, c.fullscreen);
	}
}

// The default arguments are what Options must hold when nothing is given, so accepted({}) checks
// all of them, and every other case checks the options it does not name.
OptionsCase accepted(std::vector<std::string> args, const char *data = "DATA", const char *save = ".",
					 const char *music = "MUSIC", int scale = 1, bool fullscreen = false) {
	return {std::move(args), true, data, save, music, scale, fullscreen, ""};
}
OptionsCase window(std::vector<std::string> args, int scale, bool fullscreen) {
	return accepted(std::move(args), "DATA", ".", "MUSIC", scale, fullscreen);
}
OptionsCase refused(std::vector<std::string> args, std::string err = "") {
	return {std::move(args), false, "", "", "", 0, false, std::move(err)};
}
// A scale value that is no whole number from 1 to 8.
OptionsCase badScale(const std::string &value) {
	// The value goes into both the argument and the message, so the message must quote it as
	// typed: "2x" is reported as '2x', not as 2.
	return refused({"--scale=" + value},
				   "ERROR: Invalid scale '" + value + "', expected a whole number from 1 to 8!\n");
}

INSTANTIATE_TEST_SUITE_P(
	CommandLines, OptionsTest,
	testing::Values(accepted({}), accepted({"--datapath=/games/k"}, "/games/k"),
					accepted({"--datapath="}, ""), accepted({"--datapath=a", "--datapath=b"}, "b"),
					accepted({"--savepath=s", "--musicpath=m", "--datapath=d"}, "d", "s", "m"),
					accepted({"--musicpath=x=y"}, "DATA", ".", "x=y"), refused({"-"}), refused({""}),
					refused({"--"}), refused({"--bogus"}), refused({"--datapath"}), refused({"--DATAPATH=x"}),
					refused({"-datapath=x"}), refused({"--datapath=ok", "bad"})));

// Leading zeros are accepted ("03" is 3), but signs, spaces, fractions and trailing letters are
// not, and a number of twenty digits must not wrap into the range. "--scale=" gets the message
// with an empty value, while "--scale" is refused without one.
INSTANTIATE_TEST_SUITE_P(
	Window, OptionsTest,
	testing::Values(window({"--scale=1"}, 1, false), window({"--scale=2"}, 2, false),
					window({"--scale=8"}, 8, false), window({"--scale=03"}, 3, false),
					window({"--scale=4", "--scale=2"}, 2, false), window({"--fullscreen"}, 1, true),
					window({"--fullscreen", "--scale=3", "--fullscreen"}, 3, true),
					accepted({"--scale=2", "--datapath=d", "--fullscreen"}, "d", ".", "MUSIC", 2, true),
					badScale("0"), badScale("9"), badScale("x"), badScale(""), badScale("2x"), badScale("-1"),
					badScale("+2"), badScale(" 2"), badScale("2.0"), badScale("99999999999999999999"),
					refused({"--scale"}), refused({"--scale2"}), refused({"--fullscreen=1"}),
					refused({"--fullscreens"}), refused({"--FULLSCREEN"}), refused({"-fullscreen"}),
					refused({"--scale=2", "--bogus"})));

// --load: the autosave or a slot; anything else is refused with its message.
TEST(Options, LoadNamesTheAutosaveOrASlot) {
	const struct {
		const char *arg;
		bool accepted;
		// The autosave is slot 0, which is why a typed 0 must be refused. Compared only for
		// accepted arguments.
		int slot;
	} cases[] = {
		{"--load=auto", true, 0}, {"--load=1", true, 1},     {"--load=999", true, 999},
		{"--load=007", true, 7},  {"--load=0", false, 0},    {"--load=1000", false, 0},
		{"--load=", false, 0},    {"--load=AUTO", false, 0}, {"--load=3x", false, 0},
		{"--load=-1", false, 0},  {"--load= 2", false, 0},
	};
	for (const auto &c : cases) {
		char program[] = "kv";
		std::string arg = c.arg;
		char *argv[] = {program, &arg[0]};
		Options opts;
		testing::internal::CaptureStderr();
		EXPECT_EQ(parseOptions(2, argv, &opts), c.accepted) << c.arg;
		const std::string err = testing::internal::GetCapturedStderr();
		if (c.accepted) {
			EXPECT_EQ(opts.loadSlot, c.slot) << c.arg;
			EXPECT_EQ(err, "") << c.arg;
		} else {
			// "--load=" is 7 characters long, so substr(7) leaves the value: "--load=3x" gives
			// '3x'.
			EXPECT_EQ(err,
					  "ERROR: Invalid save '" + arg.substr(7) + "', expected auto or a slot from 1 to 999!\n")
				<< c.arg;
		}
	}
	// Without --load the slot is -1, distinct from 0, the autosave.
	Options none;
	EXPECT_EQ(none.loadSlot, -1);
}

} // namespace
