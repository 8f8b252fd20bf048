// The game thread against the audio thread: on the SDL platform with SDL's
// dummy audio driver (its callback runs on SDL's own thread), the game
// thread starts, queries and stops WAV sounds and the music, stops all and
// closes and reopens the device, while short sounds end by themselves in
// the callback. Built with ThreadSanitizer (build-tsan, kv-tests-threads),
// any data race ends the run with a report.

#include "audio/mixer.h"
#include "common/file.h"
#include "platform/systemstub.h"
#include "temp_dir.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#ifdef __SANITIZE_THREAD__
// A race report ends the process at once, so the parent sees it fail.
extern "C" const char *__tsan_default_options() {
	return "halt_on_error=1";
}
#endif

namespace {

std::string writeWav(const TempDir &dir, const std::string &name, int channels, int frames) {
	std::vector<int16_t> samples;
	for (int i = 0; i < frames * channels; ++i) {
		samples.push_back(int16_t(8000 * std::sin(i * 0.07)));
	}
	WavFormat wavFormat;
	wavFormat.channels = channels;
	const std::vector<uint8_t> b = makeWav(wavFormat, pcm16Bytes(samples));
	return dir.write(name, std::vector<unsigned char>(b.begin(), b.end()));
}

// Child process: the game thread's side. Returns 0 when sounds also ended
// by themselves, that is when the callback really ran meanwhile.
int stress(const std::string &shortWav, const std::string &longWav, const std::string &music) {
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	SystemStub *stub = SystemStub_SDL_create();
	stub->init("kv", 640, 480);
	int endedByThemselves = 0;
	{
		Mixer mixer(stub);
		mixer.openAudio();
		int musicId = -1;
		std::vector<int> ids;
		for (int i = 0; i < 1500; ++i) {
			File f;
			f.open((i % 3 ? shortWav : longWav).c_str(), "rb");
			int id = -1;
			mixer.playSoundWav(&f, &id);
			if (id != -1) {
				ids.push_back(id);
			}
			if (i % 7 == 0 && !ids.empty()) {
				mixer.stopSound(ids[size_t(i) % ids.size()]);
			}
			if (i % 25 == 0) {
				mixer.stopSound(musicId);
				File *fm = new File;
				fm->open(music.c_str(), "rb");
				mixer.playSoundVorbis(fm, &musicId);
			}
			if (i % 97 == 0) {
				mixer.stopAll();
				ids.clear();
			}
			if (i % 200 == 199) {
				mixer.closeAudio();
				mixer.openAudio();
			}
			stub->sleepMs(1);
			for (size_t k = 0; k < ids.size();) {
				if (!mixer.isSoundPlaying(ids[k])) {
					++endedByThemselves;
					ids.erase(ids.begin() + k);
				} else {
					++k;
				}
			}
		}
		mixer.closeAudio();
	}
	stub->shutdown();
	delete stub;
	fprintf(stderr, "%d sounds ended in the callback\n", endedByThemselves);
	return endedByThemselves > 0 ? 0 : 1;
}

TEST(AudioThreads, GameThreadAndCallbackShareTheSlotsSafely) {
	ASSERT_EQ(system("command -v oggenc >/dev/null"), 0) << "oggenc is missing: install vorbis-tools";
	TempDir dir;
	const std::string shortWav = writeWav(dir, "short.wav", 1, 200);
	const std::string longWav = writeWav(dir, "long.wav", 2, 4000);
	const std::string musicWav = writeWav(dir, "music.wav", 2, 30000);
	const std::string music = dir.path() + "/music.ogg";
	ASSERT_EQ(system(("oggenc -Q -o " + music + " " + musicWav).c_str()), 0);
	// SDL keeps a few allocations until the process ends: the run happens in
	// a child that ends with _exit, out of the leak checker's way.
	const pid_t child = fork();
	ASSERT_NE(child, -1);
	if (child == 0) {
		_exit(stress(shortWav, longWav, music));
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
	EXPECT_EQ(WEXITSTATUS(status), 0) << "a race report, or the callback never ran";
}

} // namespace
