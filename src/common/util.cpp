/*
 * Formats each diagnostic into a fixed buffer, prints it and counts errors and warnings for the
 * whole process. A warning also keeps its text for the thread that gave it. Files being read sit
 * in a small per-thread list, added by beginReadingFile and removed by key; fatalCheckFailed walks
 * that list from its end before it exits.
 */
#include "common/util.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

uint16_t g_debugMask = 0;

#ifdef KV_FUZZ_HOOKS
static FatalCheckHandler s_fatalCheckHandler = nullptr;
static bool s_diagnosticsQuiet = false;

void setFatalCheckHandler(FatalCheckHandler handler) {
	s_fatalCheckHandler = handler;
}

void setDiagnosticsQuiet(bool quiet) {
	s_diagnosticsQuiet = quiet;
}
#endif

// The mixer's thread may report too.
static std::atomic<int> s_errorCount(0);
static std::atomic<int> s_warningCount(0);

namespace {

struct ReadingFile {
	const void *key;
	const char *path;
};

// Innermost last.
thread_local ReadingFile t_readingFiles[kMaxReadingFiles];
thread_local int t_readingFilesCount = 0;

thread_local char t_lastWarning[kDiagnosticBufferSize] = "";

} // namespace

// Formats one diagnostic line. vsnprintf never writes past the buffer: an
// over-long text is cut at kDiagnosticBufferSize - 1 characters.
__attribute__((format(printf, 4, 0))) static void report(FILE *out, const char *prefix, const char *suffix,
														 const char *msg, va_list va) {
#ifdef KV_FUZZ_HOOKS
	// Only the printing is skipped: error() and warning() still raise their counts.
	if (s_diagnosticsQuiet) {
		return;
	}
#endif
	char buf[kDiagnosticBufferSize];
	vsnprintf(buf, sizeof(buf), msg, va);
	fprintf(out, "%s%s%s\n", prefix, buf, suffix);
	fflush(out);
}

__attribute__((format(printf, 2, 0))) static void keepText(char (&out)[kDiagnosticBufferSize],
														   const char *msg, va_list va) {
	vsnprintf(out, sizeof(out), msg, va);
}

void error(const char *msg, ...) {
	va_list va;
	va_start(va, msg);
	report(stderr, "ERROR: ", "!", msg, va);
	va_end(va);
	++s_errorCount;
}

void warning(const char *msg, ...) {
	va_list va;
	va_start(va, msg);
	// Formatting uses up a va_list and the text is formatted twice, so the first pass takes a
	// copy. This pass is outside report(), so the text is kept even when nothing is printed.
	va_list copy;
	va_copy(copy, va);
	keepText(t_lastWarning, msg, copy);
	va_end(copy);
	report(stderr, "WARNING: ", "!", msg, va);
	va_end(va);
	++s_warningCount;
}

// The name in brackets is the function itself, not the macro of the header.
void(debug)(int mask, const char *msg, ...) {
	// The macro has already tested the mask; this covers calls that go round it.
	if ((mask & g_debugMask) == 0) {
		return;
	}
	va_list va;
	va_start(va, msg);
	report(stdout, "", "", msg, va);
	va_end(va);
}

int diagnosticErrorCount() {
	return s_errorCount;
}

int diagnosticWarningCount() {
	return s_warningCount;
}

const char *lastWarningText() {
	return t_lastWarning;
}

void beginReadingFile(const void *key, const char *path) {
	if (t_readingFilesCount < kMaxReadingFiles) {
		t_readingFiles[t_readingFilesCount++] = {key, path};
	}
}

// A key never recorded (it came beyond the limit) ends nothing.
void endReadingFile(const void *key) {
	// The search starts at the innermost entry, so a key recorded twice loses its latest one.
	// Later entries move down a place to keep the order: ending B in A, B, C leaves A, C.
	for (int i = t_readingFilesCount - 1; i >= 0; --i) {
		if (t_readingFiles[i].key == key) {
			for (int j = i + 1; j < t_readingFilesCount; ++j) {
				t_readingFiles[j - 1] = t_readingFiles[j];
			}
			--t_readingFilesCount;
			return;
		}
	}
}

void fatalCheckFailed(const char *condition, const char *function) {
#ifdef KV_FUZZ_HOOKS
	// A handler that did return would fall through to the printing and exit, so this function
	// still never returns.
	if (s_fatalCheckHandler) {
		s_fatalCheckHandler(condition, function);
	}
#endif
	fprintf(stderr, "Assertion failed: '%s' in %s\n", condition, function);
	for (int i = t_readingFilesCount - 1; i >= 0; --i) {
		fprintf(stderr, "while reading '%s'\n", t_readingFiles[i].path);
	}
	fflush(stderr);
	exit(EXIT_FAILURE);
}
