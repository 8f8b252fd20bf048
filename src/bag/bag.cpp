#include "game/game.h"

#include "shell/util.h"

// The bag screen does not exist yet: the bag key does nothing.
void Game::handleBag() {
	debug(kDebugGame, "Game::handleBag()");
}

// The scene view has no overlays yet.
void Game::drawSceneOverlays() {}
