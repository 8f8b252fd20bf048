// An Ogg Vorbis track on any bytes through the mixer: opened by the music
// channel, which owns the file from then on, and decoded for two seconds of
// output, long enough for the short seed tracks to loop.
#include "fuzz_audio.h"
#include "fuzz_support.h"

#include "shell/file.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	runGuarded([&] {
		mixSound(2 * kFuzzOutputRate / kFuzzCallbackFrames, [&](Mixer &mixer, int *soundId) {
			File *f = new File;
			if (!openBytes(f, data, size)) {
				delete f;
				return;
			}
			mixer.playSoundVorbis(f, soundId);
		});
	});
	return 0;
}
