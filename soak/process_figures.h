// What a process holds at one moment, read from /proc/self and the heap
// allocator: the figures the soak compares between the start and the end
// of a long run, so that a leak of memory or of open files shows as growth.
#pragma once

#include <cstdint>

struct ProcessFigures {
	long rssKb = 0;         // VmRSS: resident memory now
	long peakRssKb = 0;     // VmHWM: the most resident memory so far
	long openFds = 0;       // entries of /proc/self/fd, the one reading it left out
	uint64_t heapBytes = 0; // bytes the program's allocations hold now
	double cpuSeconds = 0;  // user and system time of this process so far
};

ProcessFigures readProcessFigures();
// Open file descriptors alone, and the heap alone: cheap enough to sample
// while playing.
long countOpenFds();
uint64_t heapBytesInUse();
