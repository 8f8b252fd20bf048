#include "game/game.h"

#include "shell/util.h"

// Saved games are not written or read yet.
void Game::saveState(int slot) {
	warning("Saving is not available (slot %d)", slot);
}

void Game::loadState(int slot, bool firstPass) {
	if (firstPass) {
		warning("Loading is not available (slot %d)", slot);
	}
}
