#include "fuzz_support.h"

#include "common/file.h"
#include "common/util.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>

namespace {

using CheckKey = std::pair<std::string, std::string>; // function, condition

// Never destroyed: the report is written from an exit handler, which may run
// after the static objects are gone.
std::map<CheckKey, uint64_t> &checksReached() {
	static auto *counts = new std::map<CheckKey, uint64_t>;
	return *counts;
}

const char *reportPath() {
	const char *path = getenv("KV_FUZZ_CHECK_REPORT");
	return (path && *path) ? path : nullptr;
}

// Rewrites the whole report with the counts so far.
void writeCheckReport() {
	FILE *f = fopen(reportPath(), "w");
	if (!f) {
		return;
	}
	for (const auto &entry : checksReached()) {
		fprintf(f, "%llu\t%s\t%s\n", (unsigned long long)entry.second, entry.first.first.c_str(),
				entry.first.second.c_str());
	}
	fclose(f);
}

// libFuzzer leaves with _Exit on a crash, a timeout or running out of memory,
// which skips the exit handlers: the report is also rewritten at most once a
// second while checks are being reached, so it holds all but the last second.
[[noreturn]] void throwFatalCheck(const char *condition, const char *function) {
	if (reportPath()) {
		++checksReached()[CheckKey(function, condition)];
		static time_t lastWrite = 0;
		const time_t now = time(nullptr);
		if (now != lastWrite) {
			lastWrite = now;
			writeCheckReport();
		}
	}
	throw FatalCheckReached{condition, function};
}

} // namespace

bool fuzzVerbose() {
	const char *verbose = getenv("KV_FUZZ_VERBOSE");
	return verbose && *verbose == '1';
}

void fuzzInit() {
	setFatalCheckHandler(throwFatalCheck);
	setDiagnosticsQuiet(!fuzzVerbose());
	if (reportPath()) {
		atexit(writeCheckReport);
	}
}

bool openBytes(File *f, const uint8_t *data, size_t size) {
	static int fd = -1;
	static char path[64];
	if (fd < 0) {
		fd = memfd_create("kv-fuzz-input", 0);
		if (fd < 0) {
			return false;
		}
		snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
	}
	if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != (ssize_t)size)) {
		return false;
	}
	return f->open(path, "rb");
}

ScratchBuffer::ScratchBuffer(size_t capacity) : _data((uint8_t *)malloc(capacity)), _capacity(capacity) {
	if (!_data) {
		abort();
	}
}

ScratchBuffer::~ScratchBuffer() {
	ASAN_UNPOISON_MEMORY_REGION(_data, _capacity);
	free(_data);
}

uint8_t *ScratchBuffer::take(size_t n) {
	if (n > _capacity) {
		return nullptr;
	}
	ASAN_UNPOISON_MEMORY_REGION(_data, n);
	ASAN_POISON_MEMORY_REGION(_data + n, _capacity - n);
	return _data;
}

// Leaks that are not the engine's. libvorbisfile 1.3.7 forgets the list of
// stream serial numbers it gathered when ov_open_callbacks refuses a stream
// whose first header packet it took (8 bytes, in its own ov_open1; the same
// happens with ov_fopen and no engine code). Its allocations only are
// exempt: a decoder the engine does not clear still leaks through libvorbis
// and libogg, which stay checked.
extern "C" const char *__lsan_default_suppressions() {
	return "leak:libvorbisfile.so\n";
}

// Without the table of suppressions used that every leak check would print.
extern "C" const char *__lsan_default_options() {
	return "print_suppressions=0";
}
