// A WAV sound on any bytes through the mixer: loaded by its channel, then
// mixed until it ends (at most three seconds of output).
#include "fuzz_audio.h"
#include "fuzz_support.h"

#include "common/file.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	runGuarded([&] {
		mixSound(3 * kFuzzOutputRate / kFuzzCallbackFrames, [&](Mixer &mixer, int *soundId) {
			File f;
			if (openBytes(&f, data, size)) {
				mixer.playSoundWav(&f, soundId);
			}
		});
	});
	return 0;
}
