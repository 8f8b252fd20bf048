// Runs a program as a child process and collects what it printed, its exit
// status and how long it ran.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
	int exitCode = -1; // -1 when it did not exit normally
	int signal = 0;    // the signal that ended it, or 0
	std::string out, err;
	long elapsedMs = 0;
};

// argv[0] is the program path. env entries ("NAME=value") are added to the
// child's environment. The child is killed after timeoutMs.
ProcessResult runProcess(const std::vector<std::string> &argv, const std::vector<std::string> &env = {},
						 long timeoutMs = 30000);

// For a child just forked by a test: it is killed when the test process (the
// thread that forked it) ends, so a test that dies at a timeout or a crash
// leaves no kv, kvtool or Xvfb behind.
void killWithParent();
