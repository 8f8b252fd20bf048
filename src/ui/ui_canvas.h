// The player's layer draws into a canvas of its own: 8-bit palette indices,
// stored bottom row first as the platform's copyRect takes them, so that a
// rectangle of it reaches the screen in one call and never passes through
// the game's bitmaps. Text is the built-in font doubled (each font pixel
// 2 x 2 on the 640 x 480 screen), so that the handheld's halved picture
// keeps every stroke and --scale=2 shows it sharp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SystemStub;

class UiCanvas {
public:
	static const int kTextScale = 2;
	static const int kLineHeight = 16 * kTextScale;

	UiCanvas(int w, int h) : _w(w), _h(h), _pixels(size_t(w) * h, 0) {}

	int width() const { return _w; }
	int height() const { return _h; }
	void clear(uint8_t color) { _pixels.assign(_pixels.size(), color); }
	// y counts rows from the top; pixels outside are dropped.
	void fill(int x, int y, int w, int h, uint8_t color);
	void put(int x, int y, uint8_t color) {
		if (x >= 0 && y >= 0 && x < _w && y < _h) {
			_pixels[size_t(_h - 1 - y) * _w + x] = color;
		}
	}
	// The text's top-left at (x, y), 8-bit Windows Western characters.
	void drawText(int x, int y, const char *text, uint8_t color);
	// The canvas rectangle onto the screen at the same place plus (dx, dy).
	void copyTo(SystemStub *stub, int x, int y, int w, int h, int dx, int dy, bool transparent) const;

	// The width of a text as drawText lays it out.
	static int textWidth(const char *text);
	// How many leading characters of text fit maxWidth, broken after a space
	// when the whole does not fit and a space is there.
	static int fitText(const char *text, int maxWidth);

private:
	int _w, _h;
	std::vector<uint8_t> _pixels;
};
