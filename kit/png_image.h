// An RGBA picture and its PNG file, for the commands that write pictures.
#pragma once

#include <cstdint>
#include <vector>

struct RgbaImage {
	int width = 0, height = 0;
	std::vector<uint8_t> pixels; // 4 bytes a pixel (red, green, blue, alpha), top row first
};

// False when the file cannot be written.
bool writePng(const char *path, const RgbaImage &img);
// The same for width x height pixels of 3 bytes (red, green, blue), top row first.
bool writeRgbPng(const char *path, const uint8_t *rgb, int width, int height);

// A picture of 0x00RRGGBB screen pixels, rows one after another, opaque.
RgbaImage imageFromScreen(const uint32_t *pixels, int width, int height);
