// kvtool frames MOVIE.AVI OUT_DIR: every picture of a movie, as the engine
// decodes it, in OUT_DIR/frame0000.png, frame0001.png, ... (320 x 200 RGB,
// the overlay's UYVY turned into RGB), and its sound as OUT_DIR/sound.wav
// (8-bit mono 44100 Hz, as stored). A movie the engine refuses writes
// nothing; one that ends early or damaged keeps the frames decoded so far
// and exits with status 1.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"
#include "png_image.h"

#include "avi.h"
#include "wav.h"

#include "common/file.h"
#include "common/util.h"
#include "movies/avi_demuxer.h"
#include "movies/cinepak_decoder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

static const int kMovieW = 320, kMovieH = 200;

static int fail(const char *name, const char *what) {
	return reportFailure("frames", name, what);
}

static int runFrames(const CommandInput &input) {
	const char *name = input.name;
	const std::string outDir = input.line.operands[1];
	const FileKind kind = input.kind;
	if (kind != kFileAvi && kind != kFileUnknown) {
		return refuseKind("frames", name, kind, "an AVI movie");
	}
	ReadingFileScope reading(name);
	File f;
	if (!f.open(name, "rb")) {
		return fail(name, "cannot open");
	}
	AVI_Demuxer demux;
	if (!demux.open(&f)) {
		return fail(name, "not a movie the engine plays");
	}
	if (mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST) {
		return fail(outDir.c_str(), "cannot create the folder");
	}
	std::vector<uint8_t> overlay(size_t(kMovieW) * kMovieH * 2, 0);
	std::unique_ptr<Cinepak_Decoder> decoder(new Cinepak_Decoder);
	decoder->_yuvFrame = overlay.data();
	decoder->_yuvPitch = kMovieW * 2;
	Bytes sound;
	int pictures = 0, frame = 0;
	// A frame counts once its chunks end with a separator, not with the end
	// of the stream.
	for (; frame < demux._framesCount; ++frame) {
		AVI_Chunk chunk;
		while (demux.readNextChunk(chunk)) {
			if (chunk.type == kChunkAudio) {
				sound.insert(sound.end(), chunk.data, chunk.data + chunk.dataSize);
				continue;
			}
			decoder->decode(chunk.data, chunk.dataSize);
			char file[32];
			snprintf(file, sizeof(file), "/frame%04d.png", pictures++);
			const Bytes rgb = uyvyToRgb24(overlay.data(), kMovieW, kMovieH, kMovieW * 2);
			if (!writeRgbPng((outDir + file).c_str(), rgb.data(), kMovieW, kMovieH)) {
				return fail((outDir + file).c_str(), "cannot write");
			}
		}
		if (demux.streamEnded()) {
			break;
		}
	}
	WavFormat format;
	format.rate = 44100;
	format.bits = 8;
	format.channels = 1;
	if (!writeFileBytes(outDir + "/sound.wav", makeWav(format, sound))) {
		return fail((outDir + "/sound.wav").c_str(), "cannot write");
	}
	printf("%d frames, %d pictures, %zu sound bytes\n", frame, pictures, sound.size());
	if (frame < demux._framesCount) {
		fprintf(stderr, "kvtool frames: '%s': the movie ends after %d of its %d frames\n", name, frame,
				demux._framesCount);
		return 1;
	}
	return 0;
}

int cmdFrames(int argc, char *argv[]) {
	return runOnInput("frames", argc, argv, 2, 2, runFrames);
}
