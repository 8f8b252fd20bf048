// What every fuzz target shares.
//
// fuzzInit (called once, from LLVMFuzzerInitialize) installs the fatal-check
// handler of the fuzz builds: a fatal check is the engine's defined end on
// bad data, so it throws FatalCheckReached, which runGuarded catches; the
// stack unwinds, so what the target built is freed as on a normal return and
// only memory errors, undefined behaviour, hangs, memory blow-ups and leaks
// are findings. It also silences the engine's diagnostics (KV_FUZZ_VERBOSE=1
// keeps them). When KV_FUZZ_CHECK_REPORT names a file, the fatal checks
// reached are counted and appended to it when the process ends, one line
// each: count, function, condition, separated by tabs.
#pragma once

#include <cstddef>
#include <cstdint>

struct FatalCheckReached {
	const char *condition;
	const char *function;
};

void fuzzInit();

// Runs f; false when it ended at a fatal check.
template <typename F> bool runGuarded(F &&f) {
	try {
		f();
		return true;
	} catch (const FatalCheckReached &) {
		return false;
	}
}
