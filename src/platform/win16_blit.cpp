#include "game/game.h"

#include "common/util.h"
#include "platform/systemstub.h"

// Copies a rectangle of a bottom-up bitmap to the screen, as the 16-bit
// Windows call did, without scaling. srcY counts from the bitmap's bottom row.
void Game::win16_stretchBits(SceneBitmap *bitmap, int srcHeight, int srcWidth, int srcY, int srcX,
							 int dstHeight, int dstWidth, int dstY, int dstX) {
	debug(kDebugWin16, "win16_stretchBits() %d,%d %d,%d", srcX, srcY, srcWidth, srcHeight);
	KV_CHECK(srcWidth == dstWidth && srcHeight == dstHeight);
	if (dstX >= kScreenWidth || dstY >= kScreenHeight) {
		return;
	}
	int w = dstWidth, h = dstHeight;
	if (dstX + dstWidth > kScreenWidth) {
		w = kScreenWidth - dstX;
	}
	if (dstY + dstHeight > kScreenHeight) {
		h = kScreenHeight - dstY;
	}
	const uint16_t pitch = bitmap->pitch;
	_stub->copyRect(dstX, dstY, w, h, bitmap->bits + srcY * pitch + srcX, pitch, false);
}
