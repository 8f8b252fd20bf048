// kvtool png FILE OUT.png [PALETTE.WGP]: a background with its palette, or
// a sheet of a sprite file's frames (one row per motion; index 0 is
// transparent), of a global sprite file's sprites (sixteen a row), or of one
// packed or raw sprite, in the palette of PALETTE.WGP or a grey ramp.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"
#include "png_image.h"

#include "bytes.h"
#include "spr.h"

#include "common/file.h"
#include "common/util.h"
#include "resources/raw_sprite.h"
#include "resources/resource.h"
#include "resources/unpack.h"
#include "resources/wgp.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns a picture file into a PNG by one of two paths. A background is converted straight to RGBA
// with its own palette. Other accepted kinds are unpacked into a sheet, rows of raw sprites that
// are drawn through a separate palette. Palette and sheet must both load before anything is drawn,
// so a damaged sprite or palette file leaves no picture written. The loaders report their own
// failures and return false, and their callers only pass on status 1.
typedef uint8_t Palette[256][3];

int fail(const char *name, const std::string &what) {
	return reportFailure("png", name, what);
}

// The whole background file as the engine loads it; false (reported) when
// it is not one.
bool loadBackground(const char *name, std::vector<uint8_t> *buf, WgpInfo *info) {
	ReadingFileScope reading(name);
	File f;
	if (!f.open(name, "rb")) {
		fail(name, "cannot open");
		return false;
	}
	// The caller gets the whole buffer and not just the pixels, because the palette and info's
	// pixel offset are both positions in it.
	buf->assign(kBitmapBufferSize, 0);
	std::vector<uint8_t> chunk(kTempDecodeBufferSize);
	if (!readWGP(&f, name, buf->data(), kBitmapBufferSize, chunk.data(), info)) {
		fail(name, "not a usable background");
		return false;
	}
	return true;
}

// An entry is four bytes in the order blue, green, red and one that is ignored: 10, 20, 30, 0
// becomes red 30, green 20, blue 10.
void takePalette(const std::vector<uint8_t> &buf, Palette pal) {
	for (int i = 0; i < 256; ++i) {
		const uint8_t *e = &buf[kWgpPaletteOffset + 4 * i];
		pal[i][0] = e[2];
		pal[i][1] = e[1];
		pal[i][2] = e[0];
	}
}

int pngBackground(const char *name, const char *out) {
	std::vector<uint8_t> buf;
	WgpInfo info;
	if (!loadBackground(name, &buf, &info)) {
		return 1;
	}
	Palette pal;
	takePalette(buf, pal);
	RgbaImage img;
	img.width = int(info.width);
	img.height = int(info.height);
	img.pixels.resize(size_t(img.width) * img.height * 4);
	for (int y = 0; y < img.height; ++y) {
		// Rows are stored bottom up: in a picture 200 high, y = 0 reads stored row 199. Stored
		// rows are pitch bytes apart, which need not equal the width.
		const uint8_t *row = &buf[info.pixelOffset + size_t(img.height - 1 - y) * info.pitch];
		for (int x = 0; x < img.width; ++x) {
			uint8_t *p = &img.pixels[(size_t(y) * img.width + x) * 4];
			p[0] = pal[row[x]][0];
			p[1] = pal[row[x]][1];
			p[2] = pal[row[x]][2];
			// Index 0 is opaque in a background, unlike in a sheet.
			p[3] = 255;
		}
	}
	return writePng(out, img) ? 0 : fail(out, "cannot write");
}

// The unpacked raw sprites of a sheet, in rows.
struct Sheet {
	// Each entry is a whole raw sprite, a 4-byte size header and then width x height indices. The
	// drawing trusts that size, so a sprite must be complete before it is added.
	std::vector<std::vector<Bytes>> rows;

	// Measures the rows first, then copies the sprites with the same steps. Each sprite takes one
	// pixel more than its width and height as a gap: 10 x 8 and 5 x 12 in one row need 11 + 6 = 17
	// by 13.
	RgbaImage draw(const Palette pal) const {
		RgbaImage img;
		for (const auto &row : rows) {
			int w = 0, h = 0;
			for (const Bytes &s : row) {
				w += rawSpriteWidth(s.data()) + 1;
				h = std::max(h, rawSpriteHeight(s.data()) + 1);
			}
			img.width = std::max(img.width, w);
			img.height += h;
		}
		// A sheet without sprites still becomes a picture, of one transparent pixel.
		img.width = std::max(img.width, 1);
		img.height = std::max(img.height, 1);
		// The zero fill leaves the gaps and the space beside short rows transparent.
		img.pixels.assign(size_t(img.width) * img.height * 4, 0);
		int top = 0;
		for (const auto &row : rows) {
			int left = 0, h = 0;
			for (const Bytes &s : row) {
				const int sw = rawSpriteWidth(s.data()), sh = rawSpriteHeight(s.data());
				for (int y = 0; y < sh; ++y) {
					for (int x = 0; x < sw; ++x) {
						// Skips the header and flips the rows: in a 3 x 2 sprite the top left
						// pixel is s[4 + 1 * 3 + 0], byte 7.
						const uint8_t c = s[4 + size_t(sh - 1 - y) * sw + x];
						uint8_t *p = &img.pixels[(size_t(top + y) * img.width + left + x) * 4];
						p[0] = pal[c][0];
						p[1] = pal[c][1];
						p[2] = pal[c][2];
						p[3] = c ? 255 : 0;
					}
				}
				left += sw + 1;
				h = std::max(h, sh + 1);
			}
			top += h;
		}
		return img;
	}
};

bool addSprite(const uint8_t *data, size_t size, std::vector<Bytes> *row, std::string *why) {
	std::vector<uint8_t> out(kTempDecodeBufferSize);
	const char *reason = nullptr;
	if (!unpackRawSprite(data, size, out.data(), out.size(), &reason)) {
		*why = reason;
		return false;
	}
	uint32_t spriteSize = 0;
	rawSpriteFits(out.data(), out.size(), &spriteSize);
	// The scratch buffer is larger than the sprite, so only the sprite's own bytes are kept.
	row->push_back(Bytes(out.begin(), out.begin() + spriteSize));
	return true;
}

bool readSprSheet(const char *name, const Bytes &file, Sheet *sheet) {
	ByteReader r(file);
	r.u16();
	for (;;) {
		const uint16_t n = r.u16();
		if (!r.ok()) {
			fail(name, "cut short");
			return false;
		}
		if (n == 0) {
			return true;
		}
		// The row is opened before its frames are read, so the last row's index is the number of
		// the current motion in the message below.
		sheet->rows.emplace_back();
		for (int i = 0; i < n; ++i) {
			const uint16_t size = r.u16();
			const uint8_t *data = r.take(size);
			// Passes over the five 16-bit values after the packed bytes; the sheet takes its sizes
			// from the unpacked sprites.
			r.skip(10);
			std::string why;
			if (!r.ok()) {
				fail(name, "cut short");
				return false;
			}
			if (!addSprite(data, size, &sheet->rows.back(), &why)) {
				// The first damaged frame ends the whole sheet. The frame number here counts
				// within its motion.
				fail(name, "frame " + std::to_string(i) + " of motion " +
							   std::to_string(sheet->rows.size() - 1) + ": " + why);
				return false;
			}
		}
	}
}

// The palette of PALETTE.WGP, or a grey ramp without one; false (reported)
// when the file is no usable background.
bool loadPalette(const char *name, Palette pal) {
	// The ramp is filled in even when a file follows, whose palette then replaces all 256 entries.
	for (int i = 0; i < 256; ++i) {
		pal[i][0] = pal[i][1] = pal[i][2] = uint8_t(i);
	}
	if (!name) {
		return true;
	}
	Bytes file;
	if (!readInputFile("png", name, &file)) {
		return false;
	}
	if (fileKind(file) != kFileWgp) {
		refuseKind("png", name, fileKind(file), "a WGP picture");
		return false;
	}
	std::vector<uint8_t> buf;
	WgpInfo info;
	if (!loadBackground(name, &buf, &info)) {
		return false;
	}
	takePalette(buf, pal);
	return true;
}

// A global sprite file's stream holds raw sprites back to back: sixteen a
// row.
bool readGlobalSheet(const char *name, const Bytes &file, Sheet *sheet) {
	// The subtraction below needs a file at least as long as the offset, so this may run only for
	// the global sprite kind.
	const uint8_t *stream = file.data() + kGlobalFileStreamOffset;
	const size_t size = file.size() - kGlobalFileStreamOffset;
	PackedStreamHeader hdr;
	readPackedStreamHeader(stream, size, &hdr); // the kind says the header is there and believable
	Bytes sprites(hdr.unpackedSize);
	const UnpackResult r = unpackStream(stream, size, sprites.data(), sprites.size(), 0, kChecksumReport);
	if (r.status != kUnpackOk) {
		fail(name, unpackStatusText(r.status));
		return false;
	}
	// Each sprite's size tells where the next one starts, and the fit test sees only the bytes
	// still left.
	for (size_t at = 0, n = 0; at < r.written; ++n) {
		uint32_t spriteSize = 0;
		if (!rawSpriteFits(&sprites[at], r.written - at, &spriteSize)) {
			fail(name, "sprite " + std::to_string(n) + " is cut short");
			return false;
		}
		// A row opens at sprites 0, 16, 32 and so on, so back() always has one to add to; 40
		// sprites make rows of 16, 16 and 8.
		if (n % 16 == 0) {
			sheet->rows.emplace_back();
		}
		sheet->rows.back().push_back(Bytes(sprites.begin() + at, sprites.begin() + at + spriteSize));
		at += spriteSize;
	}
	return true;
}

// A sprite file, a global sprite file, a raw sprite or a packed one as a
// sheet.
bool readSheet(const char *name, const Bytes &file, FileKind kind, Sheet *sheet) {
	ReadingFileScope reading(name);
	switch (kind) {
	case kFileSpr: return readSprSheet(name, file, sheet);
	case kFileGlobalSprite: return readGlobalSheet(name, file, sheet);
	case kFileRawSprite: sheet->rows.push_back({file}); return true;
	default: break;
	}
	// Packed and unknown files both end up here, as a sheet of a single sprite.
	sheet->rows.emplace_back();
	std::string why;
	if (!addSprite(file.data(), file.size(), &sheet->rows.back(), &why)) {
		fail(name, "neither a background, a sprite file nor a packed sprite: " + why);
		return false;
	}
	return true;
}

} // namespace

static int runPng(const CommandInput &input) {
	const char *name = input.name, *out = input.line.operands[1];
	const char *paletteFile = input.line.operands.size() > 2 ? input.line.operands[2] : nullptr;
	const Bytes &file = input.bytes;
	const FileKind kind = input.kind;
	// A background brings its own palette, so a palette operand has no effect on it.
	if (kind == kFileWgp) {
		return pngBackground(name, out);
	}
	if (kind != kFileSpr && kind != kFilePacked && kind != kFileGlobalSprite && kind != kFileRawSprite &&
		kind != kFileUnknown) {
		return refuseKind("png", name, kind, "a WGP picture, an SPR sprite file or a packed sprite");
	}
	Palette pal;
	Sheet sheet;
	// The palette is loaded first, and when that fails the sprite file is not unpacked.
	if (!loadPalette(paletteFile, pal) || !readSheet(name, file, kind, &sheet)) {
		return 1;
	}
	return writePng(out, sheet.draw(pal)) ? 0 : fail(out, "cannot write");
}

int cmdPng(int argc, char *argv[]) {
	return runOnInput("png", argc, argv, 2, 3, runPng);
}
