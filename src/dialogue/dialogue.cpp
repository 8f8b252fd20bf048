#include "game/game.h"

#include "shell/util.h"

// Dialogues are not shown yet: a requested dialogue ends at once.
void Game::handleDialogue() {
	debug(kDebugDialogue, "Game::handleDialogue()");
}
