// The message band: up to kMaxLines lines of the message, broken at spaces,
// in the lightest colour of the game's palette on the picture darkened to a
// quarter, at the foot of the screen.

#include "ui/player_layer.h"

#include "game/game.h"
#include "platform/systemstub.h"
#include "ui/ui_canvas.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

static const int kMaxLines = 3;
static const int kMargin = 16; // around the text, inside the band
static const int kBandW = kScreenWidth;
static const int kBandH = kMaxLines * UiCanvas::kLineHeight + 2 * kMargin;

PlayerLayer::PlayerLayer(Game &g) : _g(g) {}

PlayerLayer::~PlayerLayer() {}

SystemStub *PlayerLayer::stub() const {
	return _g._stub;
}

void PlayerLayer::showMessage(const char *format, ...) {
	va_list va;
	va_start(va, format);
	vsnprintf(_message, sizeof(_message), format, va);
	va_end(va);
	_messageUntilMs = stub()->getTimeMs() + kMessageMs;
	_messageShown = true;
}

// The palette entry of the largest sum of red, green and blue among those
// the game has set (entry 0 is always black).
static uint8_t lightestEntry(const uint8_t *palette) {
	int best = 1, bestSum = -1;
	for (int i = 1; i < 256; ++i) {
		const uint8_t *e = palette + 4 * i;
		const int sum = e[0] + e[1] + e[2];
		if (sum > bestSum) {
			best = i;
			bestSum = sum;
		}
	}
	return uint8_t(best);
}

void PlayerLayer::drawMessage() {
	if (int32_t(stub()->getTimeMs() - _messageUntilMs) >= 0) {
		_messageShown = false; // the next frame is the game's alone again
		return;
	}
	const uint8_t colour = _g._bitmapBuffer0 ? lightestEntry(_g._bitmapBuffer0 + kBitmapPaletteOffset) : 255;
	if (!_band) {
		_band.reset(new UiCanvas(kBandW, kBandH));
	}
	_band->clear(0);
	const char *p = _message;
	int lines = 0;
	for (; *p && lines < kMaxLines; ++lines) {
		char line[sizeof(_message)];
		const int n = UiCanvas::fitText(p, kBandW - 2 * kMargin);
		snprintf(line, sizeof(line), "%.*s", n, p);
		_band->drawText(kMargin, kMargin + lines * UiCanvas::kLineHeight, line, colour);
		p += n;
	}
	const int h = lines * UiCanvas::kLineHeight + 2 * kMargin;
	const int y = kScreenHeight - h;
	stub()->darkenRect(0, y, kBandW, h);
	stub()->darkenRect(0, y, kBandW, h);
	_band->copyTo(stub(), 0, 0, kBandW, h, 0, y, true);
}
