#include "game/game.h"

#include "audio/mixer.h"
#include "shell/util.h"

// Music tracks are not played yet.
void Game::playMusic(const char *name) {
	debug(kDebugGame, "Game::playMusic('%s')", name);
}

void Game::stopMusic() {
	debug(kDebugGame, "Game::stopMusic()");
	_mixer->stopSound(_mixerMusicId);
}
