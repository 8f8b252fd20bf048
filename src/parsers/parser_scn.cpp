#include "game/game.h"

#include "shell/util.h"

// Scene descriptions are not read yet: a scene loads nothing.
void Game::parseSCN(const char *name) {
	debug(kDebugGame, "Game::parseSCN('%s')", name);
}
