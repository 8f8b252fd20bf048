// The sample game in a real window: kv under Xvfb on SDL's own X11 video
// driver and its disk audio driver, driven by xdotool. The last title
// picture and the quay must look in the window exactly as kvtool render
// shows them for the same keys; the recorded sound must hold the quay's
// music (as oggdec decodes the track, at the mixer's three quarters) and
// Tessa's first line (the WAV's own samples) on top of it (staged).

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

const std::string kData = std::string(KV_SAMPLE_DIR) + "/DATA";
const std::string kMusic = std::string(KV_SAMPLE_DIR) + "/MUSIC";

std::vector<unsigned char> rgbPixels(const std::string &picture, const TempDir &dir) {
	const std::string raw = dir.path() + "/pixels.rgb";
	const ProcessResult r =
		runProcess({"/bin/sh", "-c", "convert '" + picture + "' -depth 8 rgb:'" + raw + "'"});
	return r.exitCode == 0 ? readFileBytes(raw) : std::vector<unsigned char>();
}

// kvtool render's halved picture after the titles and frames frames.
std::vector<unsigned char> rendered(int frames, const TempDir &dir) {
	const std::string png = dir.path() + "/render" + std::to_string(frames) + ".png";
	const ProcessResult r = runProcess({KVTOOL_BINARY, "render", kData, "--frames", std::to_string(frames),
										"--keys", "return@3,return@4,return@5", "--half", png});
	EXPECT_EQ(r.exitCode, 0) << r.err;
	return rgbPixels(png, dir);
}

class Window {
public:
	Window(const XvfbDisplay &display, const std::string &window, const TempDir &dir)
		: _x("DISPLAY=" + display.name() + " xdotool "), _display(display.name()), _window(window),
		  _dir(dir) {}
	void press(const char *key) {
		run(_x + "keydown --window " + _window + " " + key);
		std::this_thread::sleep_for(std::chrono::milliseconds(150));
		run(_x + "keyup --window " + _window + " " + key);
	}
	std::vector<unsigned char> shot() {
		const std::string png = _dir.path() + "/shot.png";
		run("DISPLAY=" + _display + " import -window " + _window + " '" + png + "'");
		return rgbPixels(png, _dir);
	}

private:
	static void run(const std::string &cmd) { runProcess({"/bin/sh", "-c", cmd}); }
	std::string _x, _display, _window;
	const TempDir &_dir;
};

// The recording holds the mixer's frames exactly (a device at 22050 Hz),
// or, when SDL 1.2 on top of SDL2 opens the driver at 44100 Hz, in every
// other frame, scaled by SDL's resampler by less than half a percent.
struct Recording {
	std::vector<int16_t> samples;
	int factor = 1;
	double tolerance = 0;

	size_t frames() const { return samples.size() / 2; }
	// Whether the mixer's frame k after device frame start (channel c) is v.
	bool holds(size_t start, size_t k, int c, int v) const {
		const size_t i = (start + size_t(factor) * k) * 2 + c;
		return i < samples.size() &&
			   std::abs(samples[i] - v) <= tolerance * std::abs(v) + (factor > 1 ? 3 : 0);
	}
	// Whether the n frames of want(k, c) follow from device frame start.
	bool matches(size_t start, size_t n, const std::function<int(size_t, int)> &want) const {
		size_t k = 0;
		while (k < n && holds(start, k, 0, want(k, 0)) && holds(start, k, 1, want(k, 1))) {
			++k;
		}
		return k == n;
	}
};

void playInAWindow(bool checkAudio) {
	for (const char *tool : {"Xvfb", "xdotool", "import", "convert", "oggdec"}) {
		ASSERT_TRUE(haveTool(tool))
			<< tool << " is missing: install the Debian packages xvfb, xdotool, imagemagick, vorbis-tools";
	}
	TempDir dir;
	const std::vector<unsigned char> title = rendered(0, dir);
	const std::vector<unsigned char> quayA = rendered(1, dir), quayB = rendered(7, dir);
	ASSERT_EQ(title.size(), 320u * 240 * 3);
	ASSERT_NE(quayA, quayB) << "the boat should bob";

	XvfbDisplay display;
	ASSERT_TRUE(display.ok()) << "Xvfb did not start";
	const std::string audio = dir.path() + "/audio.raw", log = dir.path() + "/kv.log";
	const std::string run = "cd '" + dir.path() + "' && DISPLAY=" + display.name() +
							" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + audio + "' " +
							std::string(KV_BINARY) + " --datapath='" + kData + "' --musicpath='" + kMusic +
							"' > '" + log + "' 2>&1 & echo $!";
	const std::string pid = runProcess({"/bin/sh", "-c", run}).out;
	ASSERT_FALSE(pid.empty());
	struct KillOnExit {
		std::string pid;
		~KillOnExit() { runProcess({"/bin/sh", "-c", "kill " + pid + " 2>/dev/null"}); }
	} killer{pid.substr(0, pid.find('\n'))};
	const ProcessResult found =
		runProcess({"/bin/sh", "-c",
					"DISPLAY=" + display.name() + " xdotool search --sync --onlyvisible --pid " + killer.pid},
				   {}, 20000);
	const std::string id = found.out.substr(0, found.out.find('\n'));
	ASSERT_FALSE(id.empty()) << "no window of kv appeared";
	Window w(display, id, dir);

	// Return skips what plays and passes the title pictures, looked at
	// before each press, until the last title shows.
	bool sawTitle = false;
	for (int tries = 0; tries < 40 && !(sawTitle = w.shot() == title); ++tries) {
		w.press("Return");
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}
	ASSERT_TRUE(sawTitle) << "the window never showed kvtool render's last title picture";
	w.press("Return");
	std::this_thread::sleep_for(std::chrono::milliseconds(600));
	const std::vector<unsigned char> quay = w.shot();
	EXPECT_TRUE(quay == quayA || quay == quayB) << "the quay in the window differs from kvtool render's";
	// Tessa's first line lasts a few seconds; then q.
	std::this_thread::sleep_for(std::chrono::milliseconds(8000));
	w.press("q");
	const ProcessResult ended = runProcess(
		{"/bin/sh", "-c",
		 "for i in $(seq 50); do kill -0 " + killer.pid + " 2>/dev/null || exit 0; sleep 0.1; done; exit 1"});
	EXPECT_EQ(ended.exitCode, 0) << "kv did not quit on q";

	if (!checkAudio) {
		return;
	}
	// The music, as the mixer adds it, from the recording's start of it.
	ASSERT_TRUE(runQuiet("oggdec -Q -R -b 16 -e 0 -s 1 -o '" + dir.path() + "/music.raw' '" + kMusic +
						 "/track03.ogg'"));
	std::vector<int16_t> music = readS16(dir.path() + "/music.raw");
	for (int16_t &v : music) {
		v = int16_t((v * 192) >> 8);
	}
	Recording rec;
	rec.samples = readS16(audio);
	ASSERT_GT(music.size(), 4000u);
	const auto musicAt = [&music](size_t k, int c) { return int(music[(2 * k + c) % music.size()]); };
	// Near the end only the music plays: find where in the track those
	// frames are, and so where the track began (a whole number of loops
	// earlier does as well).
	long start = -1;
	for (int factor = 1; factor <= 2 && start < 0; ++factor) {
		rec.factor = factor;
		rec.tolerance = factor == 1 ? 0 : 0.005;
		const size_t tail = rec.frames() - size_t(factor) * 22050;
		for (size_t m = 0; m < music.size() / 2 && start < 0; ++m) {
			size_t k = 0;
			while (k < 500 && rec.holds(tail, k, 0, musicAt(m + k, 0)) &&
				   rec.holds(tail, k, 1, musicAt(m + k, 1))) {
				++k;
			}
			if (k == 500) {
				const long loops = long(tail / size_t(factor) / (music.size() / 2)) + 1;
				start = long(tail) - long(factor) * (long(m) - loops * long(music.size() / 2));
				while (start - long(factor) * long(music.size() / 2) >= 0) {
					start -= long(factor) * long(music.size() / 2);
				}
			}
		}
	}
	ASSERT_GE(start, 0) << "the quay's music is not in the " << rec.frames() << " recorded frames";

	// Over the music, at full volume on both sides, Tessa's first line.
	const std::vector<unsigned char> wav = readFileBytes(kData + "/wav/hello.wav");
	ASSERT_GT(wav.size(), 44u + 8000);
	std::vector<int16_t> speech;
	for (size_t i = 44; i + 1 < wav.size(); i += 2) {
		speech.push_back(int16_t(wav[i] | wav[i + 1] << 8));
	}
	size_t voiced = 0;
	while (voiced < speech.size() && std::abs(speech[voiced]) < 200) {
		++voiced;
	}
	bool heard = false;
	for (size_t j = 0; size_t(start) + size_t(rec.factor) * (j + 400) < rec.frames() && !heard; ++j) {
		const auto mixed = [&](size_t k, int c) {
			return std::max(-32768, std::min(32767, musicAt(j + k, c) + speech[voiced + k]));
		};
		heard = rec.matches(size_t(start) + size_t(rec.factor) * j, 400, mixed);
	}
	EXPECT_TRUE(heard) << "Tessa's first line is not in the recording over the music";
}

TEST(SampleWindow, TitleAndQuayAsKvtoolRendersThem) {
	playInAWindow(false);
}

// Not reliable yet: the music is found in the recording on most runs but
// not all, and Tessa's line over it not yet (the tolerance of SDL's
// resampling when the disk driver runs at 44100 Hz is still to be settled).
TEST(SampleWindow, DISABLED_MusicAndSpeechInTheRecording) {
	playInAWindow(true);
}

} // namespace
