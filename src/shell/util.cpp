#include "shell/util.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

uint16_t g_debugMask = 0;

// vsnprintf never writes past the buffer: an over-long text is cut at
// kDiagnosticBufferSize - 1 characters.
__attribute__((format(printf, 2, 0))) static void formatMessage(char (&buf)[kDiagnosticBufferSize],
                                                                const char *msg, va_list va) {
	vsnprintf(buf, sizeof(buf), msg, va);
}

void error(const char *msg, ...) {
	char buf[kDiagnosticBufferSize];
	va_list va;
	va_start(va, msg);
	formatMessage(buf, msg, va);
	va_end(va);
	fprintf(stderr, "ERROR: %s!\n", buf);
	fflush(stderr);
}

void warning(const char *msg, ...) {
	char buf[kDiagnosticBufferSize];
	va_list va;
	va_start(va, msg);
	formatMessage(buf, msg, va);
	va_end(va);
	fprintf(stderr, "WARNING: %s!\n", buf);
	fflush(stderr);
}

// The name in brackets is the function itself, not the macro of the header.
void(debug)(int mask, const char *msg, ...) {
	if ((mask & g_debugMask) == 0) {
		return;
	}
	char buf[kDiagnosticBufferSize];
	va_list va;
	va_start(va, msg);
	formatMessage(buf, msg, va);
	va_end(va);
	fprintf(stdout, "%s\n", buf);
	fflush(stdout);
}

void fatalCheckFailed(const char *condition, const char *function) {
	fprintf(stderr, "Assertion failed: '%s' in %s\n", condition, function);
	fflush(stderr);
	exit(EXIT_FAILURE);
}
