// The mixer of the sound targets: a headless platform at the game's output
// rate, the mixer's audio opened on it, and the callback pumped on this
// thread while the sound plays, for at most a number of callbacks.
#pragma once

#include "audio/mixer.h"
#include "platform/systemstub_headless.h"

static const int kFuzzOutputRate = 22050;
static const int kFuzzCallbackFrames = 1024;

// start(mixer, &soundId) starts the sound; then up to callbacks callbacks.
template <typename Start> void mixSound(int callbacks, Start &&start) {
	SystemStub_Headless stub;
	stub._deviceRate = kFuzzOutputRate;
	Mixer mixer(&stub);
	mixer.openAudio();
	int soundId = -1;
	start(mixer, &soundId);
	for (int i = 0; i < callbacks && mixer.isSoundPlaying(soundId); ++i) {
		stub.pumpAudio(kFuzzCallbackFrames);
	}
	mixer.stopAll();
	mixer.closeAudio();
}
