/*
 * Turns play, stop and is-done requests into mixer calls, with _mixerSoundId linking a started
 * sound to the later ones.
 */
#include "game/game.h"

#include "audio/mixer.h"
#include "common/fs.h"
#include "common/load_observer.h"
#include "common/util.h"

int Game::win16_sndPlaySound(unsigned op, const char *name) {
	debug(kDebugWin16, "win16_sndPlaySound() %d", op);
	switch (op) {
	case kSndPlay:
		noteLoad(kLoadSound, name);
		// Checked first because open() with its second argument true calls error() for a missing
		// name.
		if (!_fs->exists(name)) {
			warning("Unable to open wav file '%s'", name);
			return 0;
		}
		if (File *f = _fs->open(name, true)) {
			_mixer->playSoundWav(f, &_mixerSoundId);
			_fs->close(f);
		}
		return 0;
	case kSndStop:
	case kSndStopAlt: _mixer->stopSound(_mixerSoundId); return 0;
	case kSndIsDone: return _mixer->isSoundPlaying(_mixerSoundId) ? 0 : 1;
	default: warning("Unhandled op %d in win16_sndPlaySound", op); return 0;
	}
}
