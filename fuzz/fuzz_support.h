// What every fuzz target shares.
//
// fuzzInit (called once, from LLVMFuzzerInitialize) installs the fatal-check
// handler of the fuzz builds: a fatal check is the engine's defined end on
// bad data, so it throws FatalCheckReached, which runGuarded catches; the
// stack unwinds, so what the target built is freed as on a normal return and
// only memory errors, undefined behaviour, hangs, memory blow-ups and leaks
// are findings. It also silences the engine's diagnostics (KV_FUZZ_VERBOSE=1
// keeps them). When KV_FUZZ_CHECK_REPORT names a file, the fatal checks
// reached are counted and the file rewritten with the counts (at most once a
// second while checks are reached, and when the process ends), one line
// each: count, function, condition, separated by tabs.
#pragma once

#include <cstddef>
#include <cstdint>

class File;

struct FatalCheckReached {
	const char *condition;
	const char *function;
};

void fuzzInit();
// KV_FUZZ_VERBOSE=1: the diagnostics are kept, and targets print the reasons
// that readers give without printing them.
bool fuzzVerbose();

// Runs f; false when it ended at a fatal check.
template <typename F> bool runGuarded(F &&f) {
	try {
		f();
		return true;
	} catch (const FatalCheckReached &) {
		return false;
	}
}

// Opens f on a copy of the bytes, for the readers that take a File: the
// bytes go into one memory file of the process (rewritten by every call),
// which f opens through /proc/self/fd as a file of its own, with its own
// position. False when the memory file cannot be made.
bool openBytes(File *f, const uint8_t *data, size_t size);

// A buffer reused from input to input (a fresh allocation of a megabyte for
// each would cost more than the decoding). take(n) gives its first n bytes,
// not cleared, with the rest poisoned for AddressSanitizer, so that a write
// past the n bytes is reported as if they were an allocation of their own.
class ScratchBuffer {
public:
	explicit ScratchBuffer(size_t capacity);
	~ScratchBuffer();
	ScratchBuffer(const ScratchBuffer &) = delete;
	ScratchBuffer &operator=(const ScratchBuffer &) = delete;

	uint8_t *take(size_t n); // null when n is above the capacity
	size_t capacity() const { return _capacity; }

private:
	uint8_t *_data;
	size_t _capacity;
};
