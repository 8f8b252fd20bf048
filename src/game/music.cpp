#include "game/game.h"
#include "game/music_tracks.h"

#include "audio/mixer.h"
#include "common/file.h"
#include "common/load_observer.h"
#include "common/util.h"

#include <cstdio>
#include <strings.h>

// The game's MIDI music names and the Ogg Vorbis track that replaces each,
// searched in this order. Track 3 serves two names; none maps to track 1.
static const struct {
	const char *name;
	int track;
} kMusicTracks[] = {
	{"..\\midi\\flyaway.mid", 2},   {"..\\midi\\jungle1.mid", 3},   {"..\\midi\\sadialog.mid", 4},
	{"..\\midi\\caves.mid", 5},     {"..\\midi\\jungle2.mid", 6},   {"..\\midi\\darkcave.mid", 7},
	{"..\\midi\\waterdiv.mid", 8},  {"..\\midi\\merian1.mid", 9},   {"..\\midi\\telquad.mid", 10},
	{"..\\midi\\gameover.mid", 11}, {"..\\midi\\complete.mid", 12}, {"..\\midi\\musik.mid", 3},
};

int findMusicTrack(const char *name) {
	for (const auto &m : kMusicTracks) {
		if (strcasecmp(m.name, name) == 0) {
			return m.track;
		}
	}
	return 0;
}

bool musicTrackPath(const char *musicPath, int track, char *path, size_t size) {
	const int len = snprintf(path, size, "%s/track%02d.ogg", musicPath, track);
	return len >= 0 && size_t(len) < size; // a cut path would name another file
}

void Game::playMusic(const char *name) {
	KV_CHECK(_musicTrack == 0);
	if (name[0] == 0) {
		return;
	}
	debug(kDebugGame, "Game::playMusic('%s')", name);
	noteLoad(kLoadMusic, name);
	stopMusic();
	const int track = findMusicTrack(name);
	if (track == 0) {
		warning("Unable to find mapping for midi music '%s'", name);
		return;
	}
	char path[kMusicTrackPathSize];
	if (!musicTrackPath(_musicPath, track, path, sizeof(path))) {
		return;
	}
	debug(kDebugGame, "playMusic('%s') track %s", name, path);
	// A plain path, not a game file name: the music folder is not indexed.
	File *f = new File;
	if (f->open(path, "rb")) {
		_mixer->playSoundVorbis(f, &_mixerMusicId);
	} else {
		delete f;
	}
}

void Game::stopMusic() {
	debug(kDebugGame, "Game::stopMusic()");
	_mixer->stopSound(_mixerMusicId);
}

// As the scene's music line does it: the music starts, then the line's
// number is set, which playMusic must not see (the number a saved game
// brings back).
void Game::playSceneMusic() {
	const int track = _musicTrack;
	_musicTrack = 0;
	playMusic(_currentMusic);
	_musicTrack = track;
}
