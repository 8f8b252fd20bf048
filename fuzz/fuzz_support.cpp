#include "fuzz_support.h"

#include "shell/util.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace {

using CheckKey = std::pair<std::string, std::string>; // function, condition

std::map<CheckKey, uint64_t> &checksReached() {
	static std::map<CheckKey, uint64_t> counts;
	return counts;
}

const char *reportPath() {
	const char *path = getenv("KV_FUZZ_CHECK_REPORT");
	return (path && *path) ? path : nullptr;
}

void writeCheckReport() {
	FILE *f = fopen(reportPath(), "a");
	if (!f) {
		return;
	}
	for (const auto &entry : checksReached()) {
		fprintf(f, "%llu\t%s\t%s\n", (unsigned long long)entry.second, entry.first.first.c_str(),
				entry.first.second.c_str());
	}
	fclose(f);
}

[[noreturn]] void throwFatalCheck(const char *condition, const char *function) {
	if (reportPath()) {
		++checksReached()[CheckKey(function, condition)];
	}
	throw FatalCheckReached{condition, function};
}

} // namespace

void fuzzInit() {
	setFatalCheckHandler(throwFatalCheck);
	const char *verbose = getenv("KV_FUZZ_VERBOSE");
	setDiagnosticsQuiet(!(verbose && *verbose == '1'));
	if (reportPath()) {
		// The counts are made first, so that they are destroyed after the
		// report is written (exit handlers run in reverse order).
		checksReached();
		atexit(writeCheckReport);
	}
}
