/*
 * Turns a thumbnail and its two texts into PNG bytes and back, in memory, and moves those bytes to
 * and from disk. Writing runs from writeSidecar through encodeSidecar to the atomic write; reading
 * runs from readSidecar through decodeSidecar, readSidecarPng and readSidecarBody. libpng reports
 * an error by a longjmp, so each direction has one setjmp, and its structs are freed after that
 * point whether or not the work succeeded.
 */
#include "ui/sidecar.h"

#include "common/file.h"
#include "saveload/atomic_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>

static const char *kSceneKey = "Scene";
static const char *kTimeKey = "Time";
// A sidecar is a few kilobytes; anything far larger is no sidecar of ours.
static const long kMaxSidecarSize = 1 << 20;

// snprintf returns the length it wanted, so a cut name shows as len >= size: "kavelto.auto"
// becomes 16 characters and needs a buffer of 17.
bool makeSidecarName(const char *saveName, char *out, size_t size) {
	const int len = snprintf(out, size, "%s.png", saveName);
	return len >= 0 && size_t(len) < size;
}

static void appendBytes(png_structp png, png_bytep data, png_size_t length) {
	std::vector<uint8_t> *out = (std::vector<uint8_t> *)png_get_io_ptr(png);
	out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but a null callback would make libpng use its own, which takes
// the io pointer for a FILE.
static void flushNothing(png_structp) {}

std::vector<uint8_t> encodeSidecar(const Sidecar &s) {
	std::vector<uint8_t> out;
	// The row loop below reads 160 * 120 * 3 = 57600 bytes without further checks.
	if (s.rgb.size() != size_t(kThumbnailW) * kThumbnailH * 3) {
		return out;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	// volatile: set between setjmp and a possible longjmp back.
	volatile bool ok = false;
	if (info && setjmp(png_jmpbuf(png)) == 0) {
		png_set_write_fn(png, &out, appendBytes, flushNothing);
		png_set_IHDR(png, info, kThumbnailW, kThumbnailH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
					 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_text text[2] = {};
		text[0].compression = text[1].compression = PNG_TEXT_COMPRESSION_NONE;
		text[0].key = (png_charp)kSceneKey;
		text[0].text = (png_charp)s.scene.c_str();
		text[1].key = (png_charp)kTimeKey;
		text[1].text = (png_charp)s.time.c_str();
		// Set before png_write_info so that the texts precede the picture data: the reader asks
		// for them before it reads a row.
		png_set_text(png, info, text, 2);
		png_write_info(png, info);
		for (int y = 0; y < kThumbnailH; ++y) {
			png_write_row(png, (png_const_bytep)(s.rgb.data() + size_t(y) * kThumbnailW * 3));
		}
		png_write_end(png, nullptr);
		ok = true;
	}
	png_destroy_write_struct(&png, &info);
	// An error may come after some bytes were appended; they are dropped, so that empty means
	// failure.
	if (!ok) {
		out.clear();
	}
	return out;
}

namespace {
struct ReadCursor {
	const uint8_t *data;
	size_t size, pos;
};
} // namespace

static void readBytes(png_structp png, png_bytep dst, png_size_t length) {
	ReadCursor *c = (ReadCursor *)png_get_io_ptr(png);
	// pos never passes size, so the subtraction cannot wrap as pos + length could. png_error does
	// not return.
	if (length > c->size - c->pos) {
		png_error(png, "short sidecar");
	}
	memcpy(dst, c->data + c->pos, length);
	c->pos += length;
}

static void ignoreWarning(png_structp, png_const_charp) {}
// An error handler must not return to libpng; the 1 is what setjmp then returns in readSidecarPng.
static void stopOnError(png_structp png, png_const_charp) {
	png_longjmp(png, 1);
}

// The picture's text chunks and rows, once its header said 160 x 120 RGB.
// Never inlined: its strings must not live in the frame that calls setjmp.
__attribute__((noinline)) static bool readSidecarBody(png_structp png, png_infop info, Sidecar *out) {
	png_read_info(png, info);
	// Checked before any row is read: png_read_row writes as many bytes as the header implies, and
	// each row has only 480 here.
	if (png_get_image_width(png, info) != png_uint_32(kThumbnailW) ||
		png_get_image_height(png, info) != png_uint_32(kThumbnailH) || png_get_bit_depth(png, info) != 8 ||
		png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB ||
		png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
		return false;
	}
	png_textp text = nullptr;
	const int count = png_get_text(png, info, &text, nullptr);
	for (int i = 0; i < count; ++i) {
		// A repeated key keeps its last text, a missing one leaves the string empty.
		if (strcmp(text[i].key, kSceneKey) == 0) {
			out->scene = text[i].text;
		} else if (strcmp(text[i].key, kTimeKey) == 0) {
			out->time = text[i].text;
		}
	}
	out->rgb.assign(size_t(kThumbnailW) * kThumbnailH * 3, 0);
	for (int y = 0; y < kThumbnailH; ++y) {
		png_read_row(png, out->rgb.data() + size_t(y) * kThumbnailW * 3, nullptr);
	}
	return true;
}

// libpng's errors jump back here: only pointers and a volatile flag live
// across the setjmp.
static bool readSidecarPng(png_structp png, png_infop info, ReadCursor *cursor, Sidecar *s) {
	volatile bool ok = false;
	if (setjmp(png_jmpbuf(png)) == 0) {
		png_set_read_fn(png, cursor, readBytes);
		ok = readSidecarBody(png, info, s);
	}
	return ok;
}

bool decodeSidecar(const uint8_t *data, size_t size, Sidecar *out) {
	// The size test comes first because png_sig_cmp looks at 8 bytes. The cursor still starts at
	// 0, as libpng reads the signature again itself.
	if (size < 8 || png_sig_cmp((png_const_bytep)data, 0, 8) != 0) {
		return false;
	}
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	ReadCursor cursor = {data, size, 0};
	// Decoded into a local, so out stays untouched when the picture fails halfway.
	Sidecar s;
	const bool ok = info && readSidecarPng(png, info, &cursor, &s);
	png_destroy_read_struct(&png, &info, nullptr);
	if (ok) {
		*out = std::move(s);
	}
	return ok;
}

bool writeSidecar(const char *path, const Sidecar &s) {
	const std::vector<uint8_t> bytes = encodeSidecar(s);
	return !bytes.empty() && writeFileAtomically(path, bytes.data(), uint32_t(bytes.size()));
}

bool readSidecar(const char *path, Sidecar *out) {
	FILE *f = fopen(path, "rb");
	if (!f) {
		return false;
	}
	std::vector<uint8_t> bytes;
	uint8_t buf[4096];
	size_t n;
	// Stops after 256 full blocks, 1 MiB; a file that long is then refused below without being
	// decoded.
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0 && long(bytes.size()) < kMaxSidecarSize) {
		bytes.insert(bytes.end(), buf, buf + n);
	}
	fclose(f);
	return long(bytes.size()) < kMaxSidecarSize && decodeSidecar(bytes.data(), bytes.size(), out);
}
