// The Cinepak decoder on the oracle movie (ffmpeg's encoder, a moving test
// picture, two strips), one frame per iteration in the movie's order, to be
// read beside ffmpeg -threads 1 decoding the same file
// (bench/cinepak_vs_ffmpeg.sh runs both in one go) and beside a plain copy
// of the overlay's bytes, the least any decoder writing it must do.
//
// The movie is the AVI file named by KV_BENCH_MOVIE, or one made with
// ffmpeg for the run when that is not set.

#include "avi.h"
#include "bytes.h"
#include "movies/cinepak_decoder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kMovieW = 320, kMovieH = 200, kPitch = kMovieW * 2;

std::vector<Bytes> loadMovie(std::string *why) {
	std::string path;
	if (const char *env = getenv("KV_BENCH_MOVIE")) {
		path = env;
	} else {
		char dir[] = "/tmp/kv-bench-movie-XXXXXX";
		if (!mkdtemp(dir)) {
			*why = "cannot make a temporary folder";
			return {};
		}
		path = std::string(dir) + "/movie.avi";
		const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=320x200:rate=15 "
								"-frames:v 48 -c:v cinepak -pix_fmt rgb24 -min_strips 2 -max_strips 2 '" +
								path + "' >/dev/null 2>&1";
		if (system(cmd.c_str()) != 0) {
			*why = "ffmpeg could not make the movie (install the Debian package ffmpeg)";
			return {};
		}
	}
	Bytes file;
	const bool read = readFileBytes(path, &file);
	if (!getenv("KV_BENCH_MOVIE")) {
		remove(path.c_str());
		rmdir(path.substr(0, path.rfind('/')).c_str());
	}
	AviStreams streams;
	if (!read || !readAviStreams(file, &streams) || streams.video.empty()) {
		*why = "no Cinepak frames in " + path;
		return {};
	}
	return streams.video;
}

const std::vector<Bytes> &movie(std::string *why) {
	static std::string error;
	static const std::vector<Bytes> frames = loadMovie(&error);
	*why = error;
	return frames;
}

void BM_cinepakDecode(benchmark::State &state) {
	std::string why;
	const std::vector<Bytes> &frames = movie(&why);
	if (frames.empty()) {
		state.SkipWithError(why.c_str());
		return;
	}
	std::vector<uint8_t> overlay(size_t(kPitch) * kMovieH);
	std::unique_ptr<Cinepak_Decoder> decoder(new Cinepak_Decoder);
	decoder->_yuvFrame = overlay.data();
	decoder->_yuvPitch = kPitch;
	size_t i = 0;
	for (auto _ : state) {
		const Bytes &f = frames[i];
		decoder->decode(f.data(), int(f.size()));
		benchmark::DoNotOptimize(overlay.data());
		benchmark::ClobberMemory();
		i = i + 1 == frames.size() ? 0 : i + 1;
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
	state.counters["frames"] = double(frames.size());
}
BENCHMARK(BM_cinepakDecode);

// The anchor inside this program: one overlay's worth of bytes copied.
void BM_cinepakOverlayCopy(benchmark::State &state) {
	std::vector<uint8_t> src(size_t(kPitch) * kMovieH, 0x80), dst(src.size());
	for (auto _ : state) {
		memcpy(dst.data(), src.data(), src.size());
		benchmark::DoNotOptimize(dst.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_cinepakOverlayCopy);

} // namespace
