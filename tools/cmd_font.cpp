// kvtool font OUT.png: the built-in dialogue font as a sheet of its 256
// glyphs, sixteen codes a row (row r holds the codes 16 r to 16 r + 15), each
// drawn at twice its size as the dialogue draws it. A cell shows the glyph's
// advance as a lighter band, so that the width table can be checked by eye
// against the glyph inside it.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"
#include "png_image.h"

#include "dialogue/font.h"

#include <cstdio>

namespace {

const int kScale = 2;
const int kMargin = 2;
const int kCell = kFontGlyphSize * kScale + 2 * kMargin;
const int kColumns = 16;

const uint8_t kGround[3] = {40, 40, 48};   // outside the advance
const uint8_t kAdvance[3] = {72, 80, 104}; // inside the advance
const uint8_t kInk[3] = {255, 246, 202};   // a set bit

void putPixel(RgbaImage &img, int x, int y, const uint8_t *rgb) {
	uint8_t *p = &img.pixels[(size_t(y) * img.width + x) * 4];
	p[0] = rgb[0];
	p[1] = rgb[1];
	p[2] = rgb[2];
	p[3] = 255;
}

void drawCell(RgbaImage &img, int code) {
	const int x0 = (code % kColumns) * kCell, y0 = (code / kColumns) * kCell;
	for (int y = 0; y < kCell; ++y) {
		for (int x = 0; x < kCell; ++x) {
			const int col = (x - kMargin) / kScale, row = (y - kMargin) / kScale;
			const bool inside = x >= kMargin && y >= kMargin && col < kFontGlyphSize && row < kFontGlyphSize;
			const bool ink = inside && (kFontGlyphs[code][row] >> col & 1);
			const bool advance = inside && col < kFontWidths[code];
			putPixel(img, x0 + x, y0 + y, ink ? kInk : (advance ? kAdvance : kGround));
		}
	}
}

} // namespace

int cmdFont(int argc, char *argv[]) {
	CommandLine line;
	const int status = parseCommandLine("font", argc, argv, {}, 1, 1, &line);
	if (status != kRunCommand) {
		return status;
	}
	RgbaImage img;
	img.width = kColumns * kCell;
	img.height = (kFontGlyphCount / kColumns) * kCell;
	img.pixels.assign(size_t(img.width) * img.height * 4, 0);
	for (int code = 0; code < kFontGlyphCount; ++code) {
		drawCell(img, code);
	}
	if (!writePng(line.operands[0], img)) {
		return reportFailure("font", line.operands[0], "cannot write");
	}
	return 0;
}
