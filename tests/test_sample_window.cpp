// The sample game in a real window: kv under Xvfb on SDL's own X11 video
// driver and its disk audio driver, driven by xdotool. The last title
// picture, the quay and the keeper's talk must look in the window exactly as
// kvtool render shows them for the same keys; the recorded sound must hold
// the quay's music (as oggdec decodes the track, at the mixer's three
// quarters) and Tessa's first line (the WAV's own samples) on top of it.

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

const std::string kData = std::string(KV_SAMPLE_DIR) + "/DATA";
const std::string kMusic = std::string(KV_SAMPLE_DIR) + "/MUSIC";
const char *const kTitleKeys = "return@3,return@4,return@5"; // the quay is picture 6

typedef std::vector<unsigned char> Pixels;

// Where SDL's disk audio driver writes what kv plays.
std::string audioFile(const TempDir &dir) {
	return dir.path() + "/audio.raw";
}

// kvtool render's halved pictures after the titles and each count of
// frames, for the same keys; the renders run side by side.
std::vector<Pixels> rendered(const std::vector<int> &frames, const std::string &keys, const TempDir &dir) {
	std::vector<Pixels> pictures(frames.size());
	std::vector<std::string> errors(frames.size());
	std::vector<std::thread> renders;
	for (size_t i = 0; i < frames.size(); ++i) {
		renders.emplace_back([&, i] {
			const std::string name = dir.path() + "/render" + std::to_string(i);
			const ProcessResult r =
				runProcess({KVTOOL_BINARY, "render", kData, "--frames", std::to_string(frames[i]), "--keys",
							keys, "--half", name + ".png"},
						   {}, 120000);
			if (r.exitCode == 0) {
				pictures[i] = rgbPixelsVia(name + ".png", name + ".rgb");
			}
			errors[i] = r.err + (r.signal ? " (killed)" : "");
		});
	}
	for (std::thread &t : renders) {
		t.join();
	}
	for (size_t i = 0; i < frames.size(); ++i) {
		EXPECT_EQ(pictures[i].size(), 320u * 240 * 3)
			<< "kvtool render gave no picture of frame " << frames[i] << ": " << errors[i];
	}
	return pictures;
}

// The first stereo frame of a recording that is not silent.
size_t firstSound(const std::vector<int16_t> &rec) {
	size_t k = 0;
	while (2 * k + 1 < rec.size() && std::abs(rec[2 * k]) < 30 && std::abs(rec[2 * k + 1]) < 30) {
		++k;
	}
	return k;
}

void sleepMs(int ms) {
	std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// kv with the sample in a window of its own on a fresh Xvfb, its sound
// going to a file; killed when the object goes.
class SampleInAWindow {
public:
	explicit SampleInAWindow(const TempDir &dir) : _dir(dir), audio(audioFile(dir)) {}
	~SampleInAWindow() {
		if (!_pid.empty()) {
			runProcess({"/bin/sh", "-c", "kill " + _pid + " 2>/dev/null"});
		}
	}

	const TempDir &_dir;
	const std::string audio;
	XvfbDisplay display;

	// Starts kv and finds its window; false (with a failure) otherwise.
	bool start() {
		if (!display.ok()) {
			ADD_FAILURE() << "Xvfb did not start";
			return false;
		}
		// The test's folder is kv's home too, so that a save stays in there.
		const std::string run = "cd '" + _dir.path() + "' && HOME='" + _dir.path() + "' XDG_DATA_HOME='" +
								_dir.path() + "/data' DISPLAY=" + display.name() +
								" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + audio +
								"' " + std::string(KV_BINARY) + " --datapath='" + kData + "' --musicpath='" +
								kMusic + "' > '" + _dir.path() + "/kv.log' 2>&1 & echo $!";
		const std::string out = runProcess({"/bin/sh", "-c", run}).out;
		_pid = out.substr(0, out.find('\n'));
		const ProcessResult found =
			runProcess({"/bin/sh", "-c", xdotool() + "search --sync --onlyvisible --pid " + _pid}, {}, 20000);
		_window = found.out.substr(0, found.out.find('\n'));
		if (_pid.empty() || _window.empty()) {
			ADD_FAILURE() << "no window of kv appeared";
			return false;
		}
		return true;
	}
	// A key held for a moment, as a player presses it.
	void press(const char *key) {
		hold(key);
		sleepMs(150);
		release(key);
	}
	void hold(const std::string &keys) { run(xdotool() + "keydown --window " + _window + " " + keys); }
	void release(const std::string &keys) { run(xdotool() + "keyup --window " + _window + " " + keys); }
	Pixels shot() {
		const std::string png = _dir.path() + "/shot.png";
		run("DISPLAY=" + display.name() + " import -window " + _window + " '" + png + "'");
		return rgbPixelsVia(png, _dir.path() + "/shot.rgb");
	}
	// Takes pictures until one is among the wanted, for at most ms.
	bool shows(const std::vector<Pixels> &wanted, int ms) {
		const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
		while (std::chrono::steady_clock::now() < end) {
			if (std::find(wanted.begin(), wanted.end(), shot()) != wanted.end()) {
				return true;
			}
			sleepMs(100);
		}
		return false;
	}
	// Return skips what plays and passes the title pictures, each press
	// after a look, until the last title shows; one more enters the quay.
	bool toTheQuay(const Pixels &lastTitle) {
		for (int tries = 0; tries < 40; ++tries) {
			if (shot() == lastTitle) {
				press("Return");
				sleepMs(600);
				return true;
			}
			press("Return");
			sleepMs(400);
		}
		return false;
	}
	// Waits (for at most thrice as long) until the recording holds seconds
	// of 44100 Hz frames after the first sound: enough at 22050 Hz too. The
	// disk driver writes at its own pace, which a busy machine slows down.
	bool records(int seconds) {
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3 * seconds);
		while (std::chrono::steady_clock::now() < end) {
			const std::vector<int16_t> rec = readS16(audio);
			const size_t first = firstSound(rec);
			if (first < rec.size() / 2 && rec.size() / 2 - first >= size_t(seconds) * 44100) {
				return true;
			}
			sleepMs(500);
		}
		return false;
	}
	// q, and whether kv then ended within five seconds.
	bool quit() {
		press("q");
		const ProcessResult ended = runProcess(
			{"/bin/sh", "-c",
			 "for i in $(seq 50); do kill -0 " + _pid + " 2>/dev/null || exit 0; sleep 0.1; done; exit 1"});
		return ended.exitCode == 0;
	}

private:
	std::string xdotool() const { return "DISPLAY=" + display.name() + " xdotool "; }
	static void run(const std::string &cmd) { runProcess({"/bin/sh", "-c", cmd}); }
	std::string _pid, _window;
};

void requireWindowTools() {
	for (const char *tool : {"Xvfb", "xdotool", "import", "convert", "oggdec"}) {
		ASSERT_TRUE(haveTool(tool))
			<< tool << " is missing: install the Debian packages xvfb, xdotool, imagemagick, vorbis-tools";
	}
}

// Right and Space held from the quay's first frame: Tessa walks to the
// market, on to the keeper, and the first frame that finds her beside him
// starts the talk. The frames it takes do not depend on when the walk began,
// so the talk's picture is the same whenever the keys went down.
std::string walkToTheKeeperKeys(int until) {
	std::string keys = kTitleKeys;
	for (int n = 6; n <= until; ++n) {
		keys += ",right@" + std::to_string(n) + ",space@" + std::to_string(n);
	}
	return keys;
}

TEST(SampleWindow, TitleQuayAndTheKeepersTalkAsKvtoolRendersThem) {
	requireWindowTools();
	TempDir dir;
	const std::vector<Pixels> still = rendered({0, 1, 7}, kTitleKeys, dir);
	ASSERT_NE(still[1], still[2]) << "the boat should bob";
	// kvtool render has no sound, so the keeper's first line lasts for
	// good: its four face pictures, three frames each, are the candidates.
	const int talk = 160;
	const std::vector<Pixels> greeting =
		rendered({talk, talk + 3, talk + 6, talk + 9}, walkToTheKeeperKeys(talk), dir);
	ASSERT_NE(greeting[0], greeting[1]) << "the keeper's face should move";

	SampleInAWindow kv(dir);
	ASSERT_TRUE(kv.start());
	ASSERT_TRUE(kv.toTheQuay(still[0])) << "the window never showed kvtool render's last title picture";
	EXPECT_TRUE(kv.shows({still[1], still[2]}, 2000))
		<< "the quay in the window differs from kvtool render's";
	kv.hold("Right space");
	// The walk takes some seven seconds, the greeting five: a slow machine
	// may take longer for the walk, not for the greeting.
	EXPECT_TRUE(kv.shows(greeting, 30000))
		<< "the keeper's greeting in the window differs from kvtool render's";
	kv.release("Right space");
	EXPECT_TRUE(kv.quit()) << "kv did not quit on q";
}

// The recording as the mixer's own 22050 Hz frames, stereo: the device's
// frames, or, when SDL 1.2 on top of SDL2 opened the disk driver at 44100
// Hz, every other one from phase on, which SDL's upsampling kept (up to its
// rounding).
std::vector<float> mixerFrames(const std::vector<int16_t> &rec, int factor, int phase) {
	std::vector<float> out;
	for (size_t k = size_t(phase); 2 * k + 1 < rec.size(); k += size_t(factor)) {
		out.push_back(rec[2 * k]);
		out.push_back(rec[2 * k + 1]);
	}
	return out;
}

// The normalised correlation of n stereo frames of a with b (stereo, or
// mono on both sides when bChannels is 1), and the gain that takes b
// closest to a.
struct Fit {
	double correlation = -1, gain = 0;
};
Fit fit(const float *a, const float *b, size_t n, int bChannels, size_t step = 1) {
	double ab = 0, aa = 0, bb = 0;
	for (size_t k = 0; k < n; k += step) {
		for (int c = 0; c < 2; ++c) {
			const double x = a[2 * k + c], y = b[bChannels * k + (bChannels == 2 ? c : 0)];
			ab += x * y;
			aa += x * x;
			bb += y * y;
		}
	}
	Fit f;
	if (aa > 0 && bb > 0) {
		f.correlation = ab / std::sqrt(aa * bb);
		f.gain = ab / bb;
	}
	return f;
}

TEST(SampleWindow, MusicAndSpeechInTheRecording) {
	requireWindowTools();
	TempDir dir;
	const std::vector<Pixels> title = rendered({0}, kTitleKeys, dir);
	{
		SampleInAWindow kv(dir);
		ASSERT_TRUE(kv.start());
		ASSERT_TRUE(kv.toTheQuay(title[0])) << "the window never showed kvtool render's last title picture";
		// Tessa's first line lasts six and a half seconds; then a second of
		// the music alone.
		EXPECT_TRUE(kv.records(9)) << "the recording did not go on for nine seconds";
		EXPECT_TRUE(kv.quit()) << "kv did not quit on q";
	}

	// The references: the track as oggdec decodes it, repeated as the
	// mixer loops it, and the line as the WAV holds it.
	ASSERT_TRUE(runQuiet("oggdec -Q -R -b 16 -e 0 -s 1 -o '" + dir.path() + "/music.raw' '" + kMusic +
						 "/track03.ogg'"));
	const std::vector<int16_t> track = readS16(dir.path() + "/music.raw");
	ASSERT_GT(track.size(), 44100u);
	std::vector<float> music;
	while (music.size() < 30 * 44100) {
		music.insert(music.end(), track.begin(), track.end());
	}
	const std::vector<unsigned char> wav = readFileBytes(kData + "/wav/hello.wav");
	ASSERT_GT(wav.size(), 44u + 44100);
	std::vector<float> speech;
	for (size_t i = 44; i + 1 < wav.size(); i += 2) {
		speech.push_back(int16_t(wav[i] | wav[i + 1] << 8));
	}
	size_t voiced = 0;
	while (voiced < speech.size() && std::abs(speech[voiced]) < 200) {
		++voiced;
	}

	// The titles are silent: the quay's music begins with the first sound.
	const std::vector<int16_t> rec = readS16(audioFile(dir));
	const size_t first = firstSound(rec);
	ASSERT_LT(first, rec.size() / 2) << "the recording is silent";

	// After the line, only the music plays: a second of it against the
	// track, each way of reading the recording and a few frames either way
	// of the first sound; the best says where the music began.
	const size_t span = 22050, after = speech.size() + 4410;
	std::vector<float> frames;
	Fit best;
	size_t musicStart = 0;
	static const struct { int factor, phase; } kReadings[] = {{1, 0}, {2, 0}, {2, 1}};
	for (const auto &read : kReadings) {
		const std::vector<float> d = mixerFrames(rec, read.factor, read.phase);
		const size_t t = first / size_t(read.factor);
		for (size_t start = t > 300 ? t - 300 : 0; start <= t + 300; ++start) {
			if (2 * (start + after + span) > d.size()) {
				break;
			}
			const Fit f = fit(&d[2 * (start + after)], &music[2 * after], span, 2);
			if (f.correlation > best.correlation) {
				best = f;
				musicStart = start;
				frames = d;
			}
		}
	}
	ASSERT_GT(best.correlation, 0.99)
		<< "the quay's music is not in the " << rec.size() / 2 << " recorded frames";
	EXPECT_NEAR(best.gain, 0.75, 0.02) << "the music is not at three quarters";

	// Less the music, the recording holds the line at full volume on both
	// sides, begun with the music or a frame or two later.
	std::vector<float> rest(frames.size() - 2 * musicStart);
	for (size_t i = 0; i < rest.size(); ++i) {
		rest[i] = float(frames[2 * musicStart + i] - best.gain * music[i]);
	}
	const size_t line = speech.size() - voiced;
	ASSERT_GT(rest.size() / 2, 4410 + speech.size());
	Fit heard;
	size_t lineStart = 0;
	for (size_t start = 0; start < 4410; ++start) {
		const Fit f = fit(&rest[2 * (start + voiced)], &speech[voiced], 8192, 1, 2);
		if (f.correlation > heard.correlation) {
			heard = f;
			lineStart = start;
		}
	}
	heard = fit(&rest[2 * (lineStart + voiced)], &speech[voiced], line, 1);
	EXPECT_GT(heard.correlation, 0.95) << "Tessa's first line is not in the recording over the music";
	EXPECT_NEAR(heard.gain, 1.0, 0.1) << "the line is not at full volume";
}

} // namespace
