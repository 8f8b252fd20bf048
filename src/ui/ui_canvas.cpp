/*
 * Draws rectangles and text into the canvas's palette pixels and hands parts of it to the
 * platform. Text goes through fill, which does the clipping and turns rows counted from the top
 * into the bottom-up storage. Drawing and measuring share one advance per character, so a measured
 * width agrees with what drawText lays out.
 */
#include "ui/ui_canvas.h"

#include "dialogue/font.h"
#include "platform/systemstub.h"

#include <algorithm>

void UiCanvas::fill(int x, int y, int w, int h, uint8_t color) {
	const int x0 = std::max(x, 0), x1 = std::min(x + w, _w);
	const int y0 = std::max(y, 0), y1 = std::min(y + h, _h);
	for (int row = y0; row < y1; ++row) {
		for (int col = x0; col < x1; ++col) {
			_pixels[size_t(_h - 1 - row) * _w + col] = color;
		}
	}
}

// Each character takes its advance and a gap of one font pixel, as in the
// dialogues.
static int advance(uint8_t c) {
	return (kFontWidths[c] + 1) * UiCanvas::kTextScale;
}

void UiCanvas::drawText(int x, int y, const char *text, uint8_t color) {
	for (const char *p = text; *p; ++p) {
		// Unsigned, so that characters from 0x80 up do not index the font tables with a negative
		// number.
		const uint8_t c = uint8_t(*p);
		for (int row = 0; row < kFontGlyphSize; ++row) {
			const uint16_t bits = kFontGlyphs[c][row];
			// The lowest bit is the leftmost pixel, and the loop ends once no set bit is left:
			// 0b101 draws columns 0 and 2.
			for (int col = 0; bits >> col; ++col) {
				if (bits & (1u << col)) {
					fill(x + col * kTextScale, y + row * kTextScale, kTextScale, kTextScale, color);
				}
			}
		}
		x += advance(c);
	}
}

// Includes the gap after the last character.
int UiCanvas::textWidth(const char *text) {
	int w = 0;
	for (const char *p = text; *p; ++p) {
		w += advance(uint8_t(*p));
	}
	return w;
}

int UiCanvas::fitText(const char *text, int maxWidth) {
	int w = 0, lastSpace = -1, i = 0;
	for (; text[i]; ++i) {
		w += advance(uint8_t(text[i]));
		if (w > maxWidth) {
			// With advances of 10 and maxWidth 35, "ab cd" overflows at 'c' and gives 3, the space
			// included. Without a space past the first character it cuts before the overflowing
			// one, but gives at least 1 so that a caller stepping through the text moves on.
			return lastSpace > 0 ? lastSpace + 1 : std::max(i, 1);
		}
		if (text[i] == ' ') {
			lastSpace = i;
		}
	}
	return i;
}

void UiCanvas::copyTo(SystemStub *stub, int x, int y, int w, int h, int dx, int dy, bool transparent) const {
	x = std::max(x, 0);
	y = std::max(y, 0);
	w = std::min(w, _w - x);
	h = std::min(h, _h - y);
	if (w <= 0 || h <= 0) {
		return;
	}
	// The rectangle's bottom row is its first in memory.
	const uint8_t *bottom = _pixels.data() + size_t(_h - (y + h)) * _w + x;
	stub->copyRect(x + dx, y + dy, w, h, bottom, _w, transparent);
}
