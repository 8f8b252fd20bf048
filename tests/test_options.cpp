// The command line: which argument lists are accepted and what they set.

#include "shell/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct OptionsCase {
	std::vector<std::string> args;
	bool accepted;
	const char *data, *save, *music;
};

void PrintTo(const OptionsCase &c, std::ostream *os) {
	*os << "kv";
	for (const std::string &a : c.args) {
		*os << " '" << a << "'";
	}
}

class OptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, Parses) {
	const OptionsCase &c = GetParam();
	std::vector<std::string> storage = c.args;
	std::vector<char *> argv;
	static char program[] = "kv";
	argv.push_back(program);
	for (std::string &s : storage) {
		argv.push_back(&s[0]);
	}
	Options opts;
	ASSERT_EQ(parseOptions(int(argv.size()), argv.data(), &opts), c.accepted);
	if (c.accepted) {
		EXPECT_STREQ(opts.dataPath, c.data);
		EXPECT_STREQ(opts.savePath, c.save);
		EXPECT_STREQ(opts.musicPath, c.music);
	}
}

INSTANTIATE_TEST_SUITE_P(
	CommandLines, OptionsTest,
	testing::Values(OptionsCase{{}, true, "DATA", ".", "MUSIC"},
					OptionsCase{{"--datapath=/games/k"}, true, "/games/k", ".", "MUSIC"},
					OptionsCase{{"--datapath="}, true, "", ".", "MUSIC"},
					OptionsCase{{"--datapath=a", "--datapath=b"}, true, "b", ".", "MUSIC"},
					OptionsCase{{"--savepath=s", "--musicpath=m", "--datapath=d"}, true, "d", "s", "m"},
					OptionsCase{{"--musicpath=x=y"}, true, "DATA", ".", "x=y"},
					OptionsCase{{"-"}, false, "", "", ""}, OptionsCase{{""}, false, "", "", ""},
					OptionsCase{{"--"}, false, "", "", ""}, OptionsCase{{"--bogus"}, false, "", "", ""},
					OptionsCase{{"--datapath"}, false, "", "", ""},
					OptionsCase{{"--DATAPATH=x"}, false, "", "", ""},
					OptionsCase{{"-datapath=x"}, false, "", "", ""},
					OptionsCase{{"--datapath=ok", "bad"}, false, "", "", ""}));

} // namespace
