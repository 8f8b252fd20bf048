#include "game/game.h"

#include "shell/util.h"

// Scripts do not run yet: a pass only logs itself.
void Game::runObjectsScript() {
	debug(kDebugGame, "Game::runObjectsScript()");
	_nextSceneIndex = -1;
}
