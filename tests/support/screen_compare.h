// Pictures of the screen compared in the tests: on a difference the
// message says how many pixels differ and the rectangle around them, and
// both pictures are written out as PPM files into the test's temporary
// folder (kv-NAME-ours.ppm, kv-NAME-expected.ppm).
#pragma once

#include "platform/systemstub_headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes a 640 x 480 picture of 0x00RRGGBB pixels as a PPM file.
inline void writePpm(const std::string &path, const std::vector<uint32_t> &rgb) {
	if (FILE *f = fopen(path.c_str(), "wb")) {
		fprintf(f, "P6\n640 480\n255\n");
		for (uint32_t p : rgb) {
			const uint8_t b[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
			fwrite(b, 1, 3, f);
		}
		fclose(f);
	}
}

// 640 x 480 screen pixels against the expected ones.
inline ::testing::AssertionResult samePixels(const std::vector<uint32_t> &ours,
											 const std::vector<uint32_t> &expected, const std::string &name) {
	if (ours.size() != expected.size()) {
		return ::testing::AssertionFailure() << name << ": " << ours.size() << " pixels";
	}
	int count = 0, x0 = 640, y0 = 480, x1 = -1, y1 = -1;
	for (int i = 0; i < 640 * 480; ++i) {
		if (ours[i] != expected[i]) {
			++count;
			x0 = std::min(x0, i % 640);
			x1 = std::max(x1, i % 640);
			y0 = std::min(y0, i / 640);
			y1 = std::max(y1, i / 640);
		}
	}
	if (count == 0) {
		return ::testing::AssertionSuccess();
	}
	const std::string base = ::testing::TempDir() + "kv-" + name;
	writePpm(base + "-ours.ppm", ours);
	writePpm(base + "-expected.ppm", expected);
	return ::testing::AssertionFailure()
		   << name << ": " << count << " pixels differ within (" << x0 << ", " << y0 << ") - (" << x1 << ", "
		   << y1 << "); pictures in " << base << "-{ours,expected}.ppm";
}

// The headless platform's screen against the expected pixels (samePixels).
inline ::testing::AssertionResult sameScreen(const SystemStub_Headless &stub,
											 const std::vector<uint32_t> &expected, const std::string &name) {
	return samePixels(stub.screenPixels(), expected, name);
}
