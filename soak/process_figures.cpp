#include "process_figures.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The value in kB of a "Name:   123 kB" line of /proc/self/status.
long statusKb(const char *name) {
	FILE *f = fopen("/proc/self/status", "r");
	if (!f) {
		return -1;
	}
	char line[256];
	long kb = -1;
	const size_t len = strlen(name);
	while (fgets(line, sizeof(line), f)) {
		if (strncmp(line, name, len) == 0 && line[len] == ':') {
			kb = strtol(line + len + 1, nullptr, 10);
			break;
		}
	}
	fclose(f);
	return kb;
}

} // namespace

// Under AddressSanitizer its allocator serves every allocation; otherwise
// glibc's malloc does.
uint64_t heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
	return __sanitizer_get_current_allocated_bytes();
#else
	const struct mallinfo2 m = mallinfo2();
	return m.uordblks + m.hblkhd;
#endif
}

long countOpenFds() {
	DIR *d = opendir("/proc/self/fd");
	if (!d) {
		return -1;
	}
	long n = 0;
	while (const dirent *e = readdir(d)) {
		n += e->d_name[0] != '.';
	}
	closedir(d);
	return n - 1; // the directory being read
}

ProcessFigures readProcessFigures() {
	ProcessFigures p;
	p.rssKb = statusKb("VmRSS");
	p.peakRssKb = statusKb("VmHWM");
	p.openFds = countOpenFds();
	p.heapBytes = heapBytesInUse();
	struct rusage u;
	if (getrusage(RUSAGE_SELF, &u) == 0) {
		p.cpuSeconds = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
					   double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
	}
	return p;
}
