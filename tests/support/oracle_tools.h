// The outside programs the oracle tests lean on: whether one is installed,
// running a command quietly, and reading the raw samples they write.
#pragma once

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

inline bool haveTool(const char *tool) {
	const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
	return system(cmd.c_str()) == 0;
}

// A test that needs a missing tool fails and says what to install.
#define REQUIRE_TOOL(tool, package)                                                                          \
	ASSERT_TRUE(haveTool(tool)) << tool << " is missing: install the Debian package " << package

#define REQUIRE_FFMPEG() REQUIRE_TOOL("ffmpeg", "ffmpeg")

// True when the shell command succeeded; its output is dropped.
inline bool runQuiet(const std::string &cmd) {
	return system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

// The pixels of a picture file as ImageMagick reads them, 3 bytes each, by
// way of the raw file at raw; none when it cannot read the picture.
inline std::vector<unsigned char> rgbPixelsVia(const std::string &picture, const std::string &raw) {
	return runQuiet("convert '" + picture + "' -depth 8 rgb:'" + raw + "'") ? readFileBytes(raw)
																			: std::vector<unsigned char>();
}

// Signed 16-bit little-endian samples of a raw file.
inline std::vector<int16_t> readS16(const std::string &path) {
	const std::vector<unsigned char> b = readFileBytes(path);
	std::vector<int16_t> out(b.size() / 2);
	for (size_t i = 0; i < out.size(); ++i) {
		out[i] = int16_t(b[2 * i] | (b[2 * i + 1] << 8));
	}
	return out;
}
