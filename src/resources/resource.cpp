#include "game/game.h"

#include "shell/util.h"

#include <cstdlib>

static const int kTempDecodeBufferSize = 65535;
static const int kBitmapBufferSize = 309288; // header, palette and a 640 x 480 picture

void Game::allocateBuffers() {
	_tempDecodeBuffer = (uint8_t *)malloc(kTempDecodeBufferSize);
	if (!_tempDecodeBuffer) {
		error("Unable to allocate temporary decode buffer (65535 bytes)");
	}
	_bitmapBuffer0 = (uint8_t *)calloc(1, kBitmapBufferSize);
	if (!_bitmapBuffer0) {
		error("Unable to allocate bitmap buffer 0 (%d bytes)", kBitmapBufferSize);
	}
	_bitmapBuffer2 = (uint8_t *)calloc(1, kBitmapBufferSize);
	if (!_bitmapBuffer2) {
		error("Unable to allocate bitmap buffer 2 (%d bytes)", kBitmapBufferSize);
	}
}

void Game::freeBuffers() {
	free(_tempDecodeBuffer);
	_tempDecodeBuffer = nullptr;
	free(_bitmapBuffer0);
	_bitmapBuffer0 = nullptr;
	free(_bitmapBuffer2);
	_bitmapBuffer2 = nullptr;
}

// The global resource files are not read yet.
void Game::loadGlobalResources() {}

void Game::freeGlobalResources() {
	free(_ovrData);
	_ovrData = nullptr;
	free(_bagBackgroundImage.bits);
	_bagBackgroundImage.bits = nullptr;
	free(_sprData);
	_sprData = nullptr;
}

// Object files are not read yet: an object file adds nothing.
void Game::loadMOV(const char *name) {
	debug(kDebugResource, "Game::loadMOV('%s')", name);
}

// Packed streams are not unpacked yet: nothing comes out.
uint32_t Game::decompressData(const uint8_t *, uint8_t *) {
	return 0;
}
