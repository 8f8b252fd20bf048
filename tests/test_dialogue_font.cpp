// The built-in font: what the generator must have given every glyph (ink
// within its advance, none for the control codes and spaces, some for every
// printable character of the set that has room), and kvtool font's sheet as
// ImageMagick reads it: each glyph doubled in its cell, the advance shaded.

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"

#include "dialogue/font.h"

#include <gtest/gtest.h>

namespace {

bool hasInk(int code) {
	for (int r = 0; r < kFontGlyphSize; ++r) {
		if (kFontGlyphs[code][r]) {
			return true;
		}
	}
	return false;
}

TEST(DialogueFont, EveryGlyphStaysWithinItsAdvance) {
	for (int code = 0; code < kFontGlyphCount; ++code) {
		for (int r = 0; r < kFontGlyphSize; ++r) {
			EXPECT_EQ(kFontGlyphs[code][r] >> kFontWidths[code], 0) << "code " << code << " row " << r;
		}
	}
}

TEST(DialogueFont, PrintableCharactersHaveGlyphsAndControlCodesNone) {
	for (int code = 0; code < kFontGlyphCount; ++code) {
		const bool control = code < 32 || code == 127 || code == 129 || code == 141 || code == 143 ||
							 code == 144 || code == 157;
		const bool space = code == 32 || code == 160;
		const bool letterOrSign = (code > 32 && code < 127) || (code > 160 && code != 173);
		if (control || space) {
			EXPECT_FALSE(hasInk(code)) << code;
		} else if (letterOrSign) {
			EXPECT_TRUE(hasInk(code)) << code;
		}
	}
	// The quotes of the 128 .. 159 range fit their three or four columns.
	for (int code : {130, 132, 145, 146, 147, 148}) {
		EXPECT_TRUE(hasInk(code)) << code;
	}
	// A letter that descends reaches below the baseline, one that does not
	// stays above it; a capital with an accent reaches above the capital.
	auto lowestRow = [](int code) {
		int lowest = -1;
		for (int r = 0; r < kFontGlyphSize; ++r) {
			lowest = kFontGlyphs[code][r] ? r : lowest;
		}
		return lowest;
	};
	auto highestRow = [](int code) {
		for (int r = 0; r < kFontGlyphSize; ++r) {
			if (kFontGlyphs[code][r]) {
				return r;
			}
		}
		return kFontGlyphSize;
	};
	EXPECT_GT(lowestRow('g'), lowestRow('a'));
	EXPECT_EQ(lowestRow('a'), lowestRow('H'));
	EXPECT_LT(highestRow(0xC9), highestRow('E')); // E with acute
}

TEST(DialogueFont, KvtoolWritesTheSheet) {
	REQUIRE_TOOL("convert", "imagemagick");
	TempDir tmp;
	const std::string png = tmp.path() + "/font.png", raw = tmp.path() + "/font.rgb";
	const ProcessResult r = runProcess({KVTOOL_BINARY, "font", png});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	const ProcessResult size = runProcess({"/bin/sh", "-c", "identify -format '%w %h' '" + png + "'"});
	EXPECT_EQ(size.out, "576 576");
	ASSERT_TRUE(runQuiet("convert '" + png + "' -depth 8 rgb:'" + raw + "'"));
	const std::vector<unsigned char> rgb = readFileBytes(raw);
	ASSERT_EQ(rgb.size(), 576u * 576 * 3);
	const int cell = 36, margin = 2;
	auto colourAt = [&](int x, int y) {
		const unsigned char *p = &rgb[(size_t(y) * 576 + x) * 3];
		return (p[0] << 16) | (p[1] << 8) | p[2];
	};
	// The colours kvtool font draws with.
	const int ink = 0xFFF6CA, advance = 0x485068, ground = 0x282830;
	int mismatches = 0;
	for (int code = 0; code < kFontGlyphCount; ++code) {
		const int x0 = code % 16 * cell, y0 = code / 16 * cell;
		for (int y = 0; y < cell; ++y) {
			for (int x = 0; x < cell; ++x) {
				const int col = (x - margin) / 2, row = (y - margin) / 2;
				const bool inside = x >= margin && y >= margin && col < 16 && row < 16;
				const bool set = inside && (kFontGlyphs[code][row] >> col & 1);
				const int want = set ? ink : (inside && col < kFontWidths[code] ? advance : ground);
				mismatches += colourAt(x0 + x, y0 + y) != want;
			}
		}
	}
	EXPECT_EQ(mismatches, 0);
	EXPECT_EQ(runProcess({KVTOOL_BINARY, "font"}).exitCode, 2);
	EXPECT_EQ(runProcess({KVTOOL_BINARY, "font", "/nonexistent/dir/font.png"}).exitCode, 1);
}

} // namespace
