// kvtool's help and command lines as a process: the list of commands on
// every form that asks for it, each command's help, options in both forms
// and anywhere among the operands, and the messages and status 2 of an
// unknown command, an unknown option or a wrong number of arguments.

#include "bytes.h"
#include "global_files.h"
#include "run_process.h"
#include "scene_world.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Every command, its usage line and the options its help must explain.
const struct {
	const char *name, *usage;
	std::vector<const char *> options;
} kCommandTable[] = {
	{"info", "FILE", {}},
	{"png", "FILE OUT.png [PALETTE.WGP]", {}},
	{"pack", "IN OUT", {}},
	{"unpack", "IN OUT", {}},
	{"scene", "FILE.SCN", {}},
	{"render",
	 "DATA_DIR [--frames N] [--keys LIST] [--half] OUT.png",
	 {"--frames N", "--keys LIST", "--half"}},
	{"frames", "MOVIE.AVI OUT_DIR", {}},
	{"disasm", "FILE", {}},
	{"asm", "IN.txt OUT.bin", {}},
	{"font", "OUT.png", {}},
	{"save", "FILE", {}},
	{"check", "DATA_DIR [--musicpath DIR]", {"--musicpath DIR"}},
	{"help", "[COMMAND]", {}},
};

std::vector<std::string> lines(const std::string &text) {
	std::vector<std::string> out;
	std::istringstream in(text);
	std::string line;
	while (std::getline(in, line)) {
		out.push_back(line);
	}
	return out;
}

bool contains(const std::string &text, const std::string &part) {
	return text.find(part) != std::string::npos;
}

TEST(KvtoolHelp, EveryFormListsTheCommandsOneLineEach) {
	const ProcessResult bare = runProcess({KVTOOL_BINARY});
	ASSERT_EQ(bare.exitCode, 0) << bare.err;
	EXPECT_EQ(bare.err, "");
	for (const char *form : {"--help", "-h", "help"}) {
		const ProcessResult r = runProcess({KVTOOL_BINARY, form});
		EXPECT_EQ(r.exitCode, 0) << form;
		EXPECT_EQ(r.out, bare.out) << form;
		EXPECT_EQ(r.err, "") << form;
	}
	std::vector<std::string> listed;
	for (const std::string &line : lines(bare.out)) {
		// "  NAME    SUMMARY"
		if (line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ') {
			const std::string name = line.substr(2, line.find(' ', 2) - 2);
			EXPECT_GT(line.find_first_not_of(' ', 2 + name.size()), 2 + name.size()) << line;
			listed.push_back(name);
		}
	}
	std::vector<std::string> expected;
	for (const auto &c : kCommandTable) {
		expected.push_back(c.name);
	}
	EXPECT_EQ(listed, expected) << bare.out;
}

// help CMD, CMD --help and CMD -h print the same text: the usage line, what
// the command does, its options, and its exit statuses 0, 1 (but for help)
// and 2. Without its arguments the command gives that usage line on
// standard error, with status 2 (help alone lists the commands instead).
TEST(KvtoolHelp, EachCommandExplainsItself) {
	for (const auto &c : kCommandTable) {
		SCOPED_TRACE(c.name);
		const ProcessResult help = runProcess({KVTOOL_BINARY, "help", c.name});
		ASSERT_EQ(help.exitCode, 0) << help.err;
		EXPECT_EQ(help.err, "");
		for (const char *form : {"--help", "-h"}) {
			const ProcessResult r = runProcess({KVTOOL_BINARY, c.name, form});
			EXPECT_EQ(r.exitCode, 0) << form;
			EXPECT_EQ(r.out, help.out) << form;
		}
		const std::string usage = std::string("Usage: kvtool ") + c.name + " " + c.usage;
		const std::vector<std::string> text = lines(help.out);
		ASSERT_GE(text.size(), 4u) << help.out;
		EXPECT_EQ(text[0], usage);
		EXPECT_TRUE(contains(help.out, "\nExit status:\n  0  ")) << help.out;
		EXPECT_EQ(contains(help.out, "\n  1  "), std::string(c.name) != "help") << help.out;
		EXPECT_TRUE(contains(help.out, "\n  2  bad arguments")) << help.out;
		for (const char *option : c.options) {
			EXPECT_TRUE(contains(help.out, std::string("\n  ") + option + " ")) << option << "\n" << help.out;
		}
		if (std::string(c.name) != "help") {
			const ProcessResult bare = runProcess({KVTOOL_BINARY, c.name});
			EXPECT_EQ(bare.exitCode, 2);
			EXPECT_EQ(bare.out, "");
			EXPECT_TRUE(contains(bare.err, "\n" + usage + "\n")) << bare.err;
		}
	}
}

// Every command refuses an option it does not have, naming it as written.
TEST(KvtoolHelp, EveryCommandNamesAnUnknownOption) {
	for (const auto &c : kCommandTable) {
		for (const char *option : {"--nope", "--nope=3", "-q"}) {
			const ProcessResult r = runProcess({KVTOOL_BINARY, c.name, "a", option, "b"});
			EXPECT_EQ(r.exitCode, 2) << c.name << " " << option;
			EXPECT_EQ(r.out, "") << c.name << " " << option;
			const std::string written = std::string(option).substr(0, std::string(option).find('='));
			EXPECT_EQ(lines(r.err).at(0),
					  std::string("kvtool ") + c.name + ": unknown option '" + written + "'")
				<< r.err;
		}
	}
}

TEST(KvtoolHelp, BadCommandLinesNameWhatIsWrong) {
	const struct {
		std::vector<std::string> args;
		const char *firstLine;
	} kCases[] = {
		{{"bogus"}, "kvtool: unknown command 'bogus'"},
		{{"--bogus"}, "kvtool: unknown option '--bogus'"},
		{{"help", "bogus"}, "kvtool: unknown command 'bogus'"},
		{{"help", "info", "png"}, "kvtool help: unexpected argument 'png'"},
		{{"pack", "a"}, "kvtool pack: missing arguments"},
		{{"pack", "a", "b", "c"}, "kvtool pack: unexpected argument 'c'"},
		{{"render", "d", "o.png", "--frames"}, "kvtool render: option '--frames' needs a value"},
		{{"render", "d", "o.png", "--half=1"}, "kvtool render: option '--half' takes no value"},
		{{"render", "d", "o.png", "--frames=x"},
		 "kvtool render: --frames takes a number from 0 to 1000000, not 'x'"},
		{{"render", "d", "o.png", "--frames", "-1"},
		 "kvtool render: --frames takes a number from 0 to 1000000, not '-1'"},
		{{"render", "d", "o.png", "--keys=jump@3"},
		 "kvtool render: bad key 'jump@3' in --keys (KEY@N, KEY one of return, space, shift, tab, ctrl, "
		 "escape, "
		 "up, down, left, right)"},
	};
	for (const auto &c : kCases) {
		std::vector<std::string> argv = {KVTOOL_BINARY};
		argv.insert(argv.end(), c.args.begin(), c.args.end());
		const ProcessResult r = runProcess(argv);
		EXPECT_EQ(r.exitCode, 2) << c.firstLine;
		EXPECT_EQ(r.out, "") << c.firstLine;
		ASSERT_FALSE(r.err.empty()) << c.firstLine;
		EXPECT_EQ(lines(r.err)[0], c.firstLine) << r.err;
	}
}

// --frames N and --frames=N, --keys LIST and --keys=LIST, options before,
// between or after the operands: the same picture.
TEST(KvtoolHelp, OptionsTakeBothFormsAnywhere) {
	SceneWorld world;
	addGlobalFiles(world.dir, drawGlobalFiles(false), false);
	TempDir out;
	const std::string data = world.dir.path(), keys = "return@1,return@2,return@3";
	const std::string png[] = {out.path() + "/0.png", out.path() + "/1.png", out.path() + "/2.png"};
	const std::vector<std::string> kForms[] = {
		{"render", data, "--frames", "4", "--keys", keys, "--half", png[0]},
		{"render", "--frames=4", "--keys=" + keys, "--half", data, png[1]},
		{"render", data, "--half", "--keys=" + keys, png[2], "--frames=4"},
	};
	for (int i = 0; i < 3; ++i) {
		std::vector<std::string> argv = {KVTOOL_BINARY};
		argv.insert(argv.end(), kForms[i].begin(), kForms[i].end());
		const ProcessResult r = runProcess(argv);
		ASSERT_EQ(r.exitCode, 0) << i << "\n" << r.err;
	}
	const Bytes first = readFileBytes(png[0]);
	ASSERT_FALSE(first.empty());
	EXPECT_TRUE(readFileBytes(png[1]) == first) << "--name=value rendered another picture";
	EXPECT_TRUE(readFileBytes(png[2]) == first) << "options after the operands rendered another picture";
	// Without --half the picture is the whole screen: another file.
	const ProcessResult full =
		runProcess({KVTOOL_BINARY, "render", data, "--frames=4", "--keys=" + keys, out.path() + "/full.png"});
	ASSERT_EQ(full.exitCode, 0) << full.err;
	EXPECT_FALSE(readFileBytes(out.path() + "/full.png") == first);
}

} // namespace
