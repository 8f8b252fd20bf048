// The three movies: frames drawn by code, a sound from the work folder,
// both encoded by ffmpeg (Cinepak in two strips, 8-bit mono sound at
// 44100 Hz, one 4410-byte sound chunk a frame at 10 frames a second), then
// rewritten by the kit into the game's record layout.

#include "sample_build.h"

#include "art.h"
#include "avi.h"
#include "wav.h"

#include <algorithm>
#include <thread>

namespace {

const int kMovieRate = 44100, kFramesPerSecond = 10, kSamplesPerFrame = kMovieRate / kFramesPerSecond;

struct Movie {
	const char *file; // under DATA/
	Picture (*draw)(int i, int n);
	const char *sound; // in the work folder
	int minFrames;
};

// The picture's palette colours as the rows of an RGB24 frame.
void appendRgb(const Picture &p, Bytes *rgb) {
	for (uint8_t c : p.pixels) {
		rgb->insert(rgb->end(), {p.palette[c][0], p.palette[c][1], p.palette[c][2]});
	}
}

// The 22050 Hz sound at the movie's rate (each sample twice), as 8-bit
// unsigned samples, padded with silence to the whole movie.
Bytes movieSound(const std::vector<int16_t> &samples, int frames) {
	Bytes out(size_t(frames) * kSamplesPerFrame, 128);
	for (size_t i = 0; i < samples.size() && 2 * i + 1 < out.size(); ++i) {
		out[2 * i] = out[2 * i + 1] = uint8_t((samples[i] >> 8) + 128);
	}
	return out;
}

void buildMovie(BuildContext &ctx, const Movie &m) {
	std::vector<int16_t> samples;
	int rate = 0, channels = 0;
	const std::string soundPath = ctx.work + "/" + m.sound + ".wav";
	if (!readWavSamples(soundPath, &samples, &rate, &channels) || rate != 22050 || channels != 1) {
		ctx.fail("no 22050 Hz mono sound in " + soundPath);
		return;
	}
	const int byLength = int(samples.size() * 2 / kSamplesPerFrame) + 4;
	const int frames = std::max(m.minFrames, byLength);
	Bytes rgb;
	for (int i = 0; i < frames; ++i) {
		appendRgb(m.draw(i, frames), &rgb);
	}
	const std::string base = ctx.work + "/" + m.file;
	WavFormat wavFormat;
	wavFormat.rate = kMovieRate;
	wavFormat.bits = 8;
	if (!writeFileBytes(base + ".rgb", rgb) ||
		!writeFileBytes(base + ".wav", makeWav(wavFormat, movieSound(samples, frames)))) {
		ctx.fail(std::string("cannot write the frames of ") + m.file);
		return;
	}
	const std::string avi = base + ".ffmpeg.avi";
	if (!runTool(ctx,
				 "ffmpeg -nostdin -y -loglevel error -threads 1 -f rawvideo -pix_fmt rgb24 -s 320x200 -r " +
					 std::to_string(kFramesPerSecond) + " -i " + quoted(base + ".rgb") + " -i " +
					 quoted(base + ".wav") +
					 " -c:v cinepak -pix_fmt rgb24 -min_strips 2 -max_strips 2 -c:a pcm_u8 -ar 44100 -ac 1"
					 " -af asetnsamples=n=" +
					 std::to_string(kSamplesPerFrame) +
					 ":p=0 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact " + quoted(avi))) {
		return;
	}
	Bytes in, out;
	if (!readFileBytes(avi, &in) || !rewriteAviToGameLayout(in, &out)) {
		ctx.fail(std::string("ffmpeg's movie for ") + m.file + " cannot be rewritten");
		return;
	}
	ctx.add(std::string("..\\DATA\\") + m.file, out);
}

} // namespace

void buildMovies(BuildContext &ctx) {
	const Movie movies[] = {
		{"LOGO.AVI", drawLogoFrame, "chime.movie", 12},
		{"INTRO.AVI", drawIntroFrame, "intro.movie", 30},
		{"FINAL.AVI", drawFinalFrame, "final.movie", 30},
	};
	std::vector<std::thread> threads;
	for (const Movie &m : movies) {
		threads.emplace_back(buildMovie, std::ref(ctx), std::cref(m));
	}
	for (std::thread &t : threads) {
		t.join();
	}
}
