/*
 * Both PNG writers pass their rows to one libpng routine, which differs between them only in the
 * channel count, and imageFromScreen unpacks screen words into the RGBA form that writePng takes.
 * Pixel buffers are borrowed and must hold width x height x channels bytes with no padding between
 * rows.
 */
#include "png_image.h"

#include <png.h>

#include <cstdio>

// rows: height rows of width pixels of `channels` bytes (3 RGB, 4 RGBA).
static bool writePngRows(const char *path, const uint8_t *rows, int width, int height, int channels) {
	FILE *fp = fopen(path, "wb");
	if (!fp) {
		return false;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	bool ok = false;
	// libpng reports an error by jumping back here with a nonzero value; ok is then still false
	// and control falls through to the shared cleanup.
	if (info && setjmp(png_jmpbuf(png)) == 0) {
		png_init_io(png, fp);
		png_set_IHDR(png, info, width, height, 8,
					 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
					 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		for (int y = 0; y < height; ++y) {
			png_write_row(png, (png_const_bytep)(rows + size_t(y) * width * channels));
		}
		png_write_end(png, nullptr);
		ok = true;
	}
	png_destroy_write_struct(&png, &info);
	// fclose stands first so that the file is closed even when ok is false.
	return fclose(fp) == 0 && ok;
}

bool writePng(const char *path, const RgbaImage &img) {
	return writePngRows(path, img.pixels.data(), img.width, img.height, 4);
}

bool writeRgbPng(const char *path, const uint8_t *rgb, int width, int height) {
	return writePngRows(path, rgb, width, height, 3);
}

RgbaImage imageFromScreen(const uint32_t *pixels, int width, int height) {
	RgbaImage img;
	img.width = width;
	img.height = height;
	img.pixels.resize(size_t(width) * height * 4);
	for (size_t i = 0; i < size_t(width) * height; ++i) {
		img.pixels[4 * i] = uint8_t(pixels[i] >> 16);
		img.pixels[4 * i + 1] = uint8_t(pixels[i] >> 8);
		img.pixels[4 * i + 2] = uint8_t(pixels[i]);
		img.pixels[4 * i + 3] = 255;
	}
	return img;
}
