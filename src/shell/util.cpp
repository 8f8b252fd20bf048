#include "shell/util.h"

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

// Formats one diagnostic line. vsnprintf never writes past the buffer: an
// over-long text is cut at kDiagnosticBufferSize - 1 characters.
__attribute__((format(printf, 4, 0))) static void report(FILE *out, const char *prefix, const char *suffix,
														 const char *msg, va_list va) {
#ifdef KV_FUZZ_HOOKS
	if (s_diagnosticsQuiet) {
		return;
	}
#endif
	char buf[kDiagnosticBufferSize];
	vsnprintf(buf, sizeof(buf), msg, va);
	fprintf(out, "%s%s%s\n", prefix, buf, suffix);
	fflush(out);
}

void error(const char *msg, ...) {
	va_list va;
	va_start(va, msg);
	report(stderr, "ERROR: ", "!", msg, va);
	va_end(va);
}

void warning(const char *msg, ...) {
	va_list va;
	va_start(va, msg);
	report(stderr, "WARNING: ", "!", msg, va);
	va_end(va);
}

// The name in brackets is the function itself, not the macro of the header.
void(debug)(int mask, const char *msg, ...) {
	if ((mask & g_debugMask) == 0) {
		return;
	}
	va_list va;
	va_start(va, msg);
	report(stdout, "", "", msg, va);
	va_end(va);
}

void fatalCheckFailed(const char *condition, const char *function) {
#ifdef KV_FUZZ_HOOKS
	if (s_fatalCheckHandler) {
		s_fatalCheckHandler(condition, function);
	}
#endif
	fprintf(stderr, "Assertion failed: '%s' in %s\n", condition, function);
	fflush(stderr);
	exit(EXIT_FAILURE);
}
