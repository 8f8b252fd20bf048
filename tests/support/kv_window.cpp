#include "kv_window.h"
#include "oracle_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

// The pixels of a picture file as ImageMagick reads them, 3 bytes each.
std::vector<unsigned char> rgbPixels(const std::string &picture, const TempDir &dir) {
	return rgbPixelsVia(picture, dir.path() + "/pixels.rgb");
}

// The window's picture, 3 bytes a pixel.
std::vector<unsigned char> screenshot(const XvfbDisplay &display, const KvInWindow &kv, const TempDir &dir) {
	const std::string shot = dir.path() + "/shot.png";
	runProcess({"/bin/sh", "-c",
				"DISPLAY=" + display.name() + " import -window " + kv.window() + " '" + shot + "'"});
	return rgbPixels(shot, dir);
}

size_t differingBytes(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
	if (a.size() != b.size()) {
		return std::max(a.size(), b.size());
	}
	size_t n = 0;
	for (size_t i = 0; i < a.size(); ++i) {
		n += a[i] != b[i];
	}
	return n;
}

// Holds a key down long enough for several frames to see it.
void holdKey(const KvInWindow &kv, const char *key) {
	kv.xdotool("keydown --window " + kv.window() + " " + key);
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	kv.xdotool("keyup --window " + kv.window() + " " + key);
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The window's caption as xprop and xdotool read it.
void expectCaption(const XvfbDisplay &display, const KvInWindow &kv, const char *caption) {
	const ProcessResult name =
		runProcess({"/bin/sh", "-c", "DISPLAY=" + display.name() + " xprop -id " + kv.window() + " WM_NAME"});
	EXPECT_EQ(name.out, std::string("WM_NAME(STRING) = \"") + caption + "\"\n") << name.err;
	EXPECT_EQ(kv.xdotool("getwindowname " + kv.window()).out, std::string(caption) + "\n");
}

// The window's picture once it is neither blank nor `before`; `before`
// itself when nothing else appears within a few seconds.
std::vector<unsigned char> waitForPicture(const XvfbDisplay &display, const KvInWindow &kv,
										  const TempDir &dir, const std::vector<unsigned char> &wanted) {
	std::vector<unsigned char> seen;
	for (int attempt = 0; attempt < 50; ++attempt) {
		seen = screenshot(display, kv, dir);
		if (seen == wanted) {
			break;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return seen;
}

std::vector<unsigned char> waitForPictureOtherThan(const XvfbDisplay &display, const KvInWindow &kv,
												   const TempDir &dir,
												   const std::vector<unsigned char> &before) {
	for (int attempt = 0; attempt < 50; ++attempt) {
		const std::vector<unsigned char> seen = screenshot(display, kv, dir);
		const bool blank = std::all_of(seen.begin(), seen.end(), [](unsigned char c) { return c == 0; });
		if (!blank && seen != before) {
			return seen;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return before;
}
