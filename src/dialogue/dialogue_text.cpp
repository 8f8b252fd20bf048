// The choices of the current node as text: broken into lines at spaces to
// fit half the text area's width in font pixels, then drawn with the font
// doubled, the selected choice in a light colour and the others in a darker
// one, both the nearest entries of the background's palette.

#include "dialogue/dialogue.h"
#include "dialogue/font.h"
#include "game/game.h"

#include "common/util.h"
#include "platform/systemstub.h"

#include <climits>
#include <cstdlib>
#include <vector>

static const int kMaxLineBreaks = 8;
static const uint8_t kSelectedColour[3] = {255, 246, 202}; // red, green, blue
static const uint8_t kOtherColour[3] = {250, 198, 109};

// The first palette entry (4 bytes: blue, green, red, reserved) with the
// smallest sum of squared differences to the colour.
static uint8_t nearestPaletteEntry(const uint8_t *palette, const uint8_t *rgb) {
	int best = 0, bestDistance = INT_MAX;
	for (int i = 0; i < 256; ++i) {
		const uint8_t *e = palette + 4 * i;
		const int dr = e[2] - rgb[0], dg = e[1] - rgb[1], db = e[0] - rgb[2];
		const int d = dr * dr + dg * dg + db * db;
		if (d < bestDistance) {
			best = i;
			bestDistance = d;
		}
	}
	return uint8_t(best);
}

// The positions of the spaces the text breaks at, in order; returns their
// count. Each character takes its width and a gap of one; when a line grows
// wider than maxWidth it breaks at the last space seen, which may still be
// one an earlier break used: a word wider than the whole line asks for a
// break at every further character.
static int findLineBreaks(const char *text, int maxWidth, int breaks[kMaxLineBreaks]) {
	int substringCount = 0;
	int width = 0, lastSpace = -1, widthAfterSpace = 0;
	for (int i = 0; text[i]; ++i) {
		width += kFontWidths[uint8_t(text[i])] + 1;
		if (text[i] == ' ') {
			lastSpace = i;
			widthAfterSpace = width;
		}
		if (width > maxWidth) {
			static_assert(kMaxLineBreaks == 8, "the check below gives the limit as the game names it");
			KV_CHECK(substringCount < 8);
			breaks[substringCount++] = lastSpace;
			width -= widthAfterSpace;
			widthAfterSpace = 0;
		}
	}
	return substringCount;
}

// A picture of palette indices, stored bottom row first as copyRect takes it.
struct TextPicture {
	uint8_t *pixels;
	int w, h;
};

// Every set bit of the glyph becomes a 2 x 2 block at (x, y) (y counted from
// the top); the columns beyond the picture's right edge are cut off.
static void drawGlyph(const TextPicture &pic, int x, int y, uint8_t c, uint8_t colour) {
	for (int r = 0; r < kFontGlyphSize; ++r) {
		const uint16_t bits = kFontGlyphs[c][r];
		for (int col = 0; bits >> col; ++col) {
			if (!(bits >> col & 1)) {
				continue;
			}
			for (int d = 0; d < kDialogueTextScale * kDialogueTextScale; ++d) {
				const int px = x + col * kDialogueTextScale + d % kDialogueTextScale;
				const int py = y + r * kDialogueTextScale + d / kDialogueTextScale;
				if (px < pic.w) {
					pic.pixels[(pic.h - 1 - py) * pic.w + px] = colour;
				}
			}
		}
	}
}

// Draws one choice from row y on; returns the row the next one starts at.
static int drawChoice(const TextPicture &pic, const char *text, int maxWidth, int y, uint8_t colour) {
	int breaks[kMaxLineBreaks];
	const int count = findLineBreaks(text, maxWidth, breaks);
	int x = 0, next = 0;
	for (int i = 0; text[i]; ++i) {
		while (next < count && breaks[next] < i) {
			++next;
		}
		if (next < count && breaks[next] == i) {
			y += kDialogueLineHeight;
			x = 0;
			continue;
		}
		if (y + kDialogueLineHeight >= pic.h) {
			break;
		}
		const uint8_t c = uint8_t(text[i]);
		drawGlyph(pic, kDialogueTextScale * x, y, c, colour);
		x += kFontWidths[c] + 1;
	}
	return y + kDialogueLineHeight;
}

void Game::redrawDialogueTexts() {
	debug(kDebugDialogue, "Game::redrawDialogueTexts()");
	if (_dialogueTextW <= 0 || _dialogueTextH <= 0 || !_bitmapBuffer0) {
		return;
	}
	// Held by a vector: a choice that needs too many line breaks ends at a
	// fatal check in the middle of the drawing, which the fuzz builds unwind.
	std::vector<uint8_t> pixels(size_t(_dialogueTextW) * _dialogueTextH, 0);
	const TextPicture pic = {pixels.data(), _dialogueTextW, _dialogueTextH};
	const uint8_t *palette = _bitmapBuffer0 + kBitmapPaletteOffset;
	const uint8_t selected = nearestPaletteEntry(palette, kSelectedColour);
	const uint8_t other = nearestPaletteEntry(palette, kOtherColour);
	int y = 0;
	for (int i = 0; i < _dialogueChoiceCounter; ++i) {
		const char *text = _dialogueChoicesTable[i].text;
		y = drawChoice(pic, text ? text : "", _dialogueTextW / kDialogueTextScale, y,
					   i == _dialogueChoiceNum ? selected : other);
	}
	_stub->copyRect(_dialogueTextX, _dialogueTextY, pic.w, pic.h, pic.pixels, pic.w, true);
}
