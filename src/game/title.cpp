#include "game/game.h"

// The three title pictures shown before the first scene.
static const char *const kTitleBitmaps[] = {"..\\wgp\\title.bmp", "..\\wgp\\title1.bmp", "..\\wgp\\title2.bmp"};

// Backgrounds cannot be loaded yet: the title pictures are skipped.
void Game::displayTitleBitmaps() {
	(void)kTitleBitmaps;
}
