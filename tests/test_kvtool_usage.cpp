// kvtool's usage texts: the list kvtool prints without a command, and what
// each command prints when its arguments are missing, are the same lines.

#include "run_process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(KvtoolUsage, EachCommandPrintsItsLineOfTheList) {
	const ProcessResult all = runProcess({KVTOOL_BINARY});
	EXPECT_EQ(all.exitCode, 2);
	std::istringstream lines(all.err);
	std::string line;
	ASSERT_TRUE(std::getline(lines, line));
	EXPECT_EQ(line, "Usage: kvtool COMMAND [ARGS]...");
	int commands = 0;
	while (std::getline(lines, line)) {
		const std::string prefix = "  kvtool ";
		ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
		const std::string rest = line.substr(prefix.size());
		const std::string name = rest.substr(0, rest.find(' '));
		const ProcessResult one = runProcess({KVTOOL_BINARY, name});
		EXPECT_EQ(one.exitCode, 2) << name;
		EXPECT_EQ(one.err, "Usage: kvtool " + rest + "\n") << name;
		++commands;
	}
	EXPECT_GT(commands, 0) << all.err;
}

} // namespace
