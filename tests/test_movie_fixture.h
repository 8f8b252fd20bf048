// Movies for the tests of the movie subsystem: ffmpeg's Cinepak encoder
// makes them from a moving test picture with a tone, the kit rewrites them
// into the game's layout, and our demuxer and decoder turn them back into
// RGB pictures the way kvtool frames does.
#pragma once

#include "avi.h"
#include "common/file.h"
#include "movies/avi_demuxer.h"
#include "movies/cinepak_decoder.h"
#include "oracle_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// ffmpeg's Cinepak and 8-bit PCM file of the given frames at 15 per second:
// two strips, one 2940-byte sound chunk per frame.
inline bool encodeWithFfmpeg(const std::string &path, int frames, const std::string &source = "testsrc") {
	const std::string cmd =
		"ffmpeg -nostdin -y -f lavfi -i " + source +
		"=size=320x200:rate=15 -f lavfi -i sine=frequency=440:sample_rate=44100 -frames:v " +
		std::to_string(frames) +
		" -c:v cinepak -pix_fmt rgb24 -min_strips 2 -max_strips 2 -c:a pcm_u8 -ar 44100 -ac 1"
		" -af asetnsamples=n=2940:p=0 -shortest '" +
		path + "'";
	return runQuiet(cmd);
}

// ffmpeg's file and its rewrite into the game's layout, side by side in dir.
inline bool makeOracleMovie(const std::string &dir, int frames, std::string *gamePath,
							std::string *ffmpegPath = nullptr) {
	const std::string ff = dir + "/ffmpeg.avi";
	if (!encodeWithFfmpeg(ff, frames)) {
		return false;
	}
	Bytes in, out;
	if (!readFileBytes(ff, &in) || !rewriteAviToGameLayout(in, &out)) {
		return false;
	}
	*gamePath = dir + "/MOVIE.AVI";
	if (ffmpegPath) {
		*ffmpegPath = ff;
	}
	return writeFileBytes(*gamePath, out);
}

// ffmpeg's decode of a movie, one RGB24 picture of 320 x 200 per frame.
inline std::vector<Bytes> ffmpegFrames(const std::string &path, const std::string &dir) {
	const std::string raw = dir + "/ffmpeg.rgb";
	std::vector<Bytes> frames;
	if (!runQuiet("ffmpeg -nostdin -y -i '" + path + "' -f rawvideo -pix_fmt rgb24 '" + raw + "'")) {
		return frames;
	}
	Bytes all;
	readFileBytes(raw, &all);
	const size_t frameSize = 320 * 200 * 3;
	for (size_t pos = 0; pos + frameSize <= all.size(); pos += frameSize) {
		frames.push_back(Bytes(all.begin() + pos, all.begin() + pos + frameSize));
	}
	return frames;
}

// Our decode: every video chunk of the movie, as RGB after it was decoded.
inline std::vector<Bytes> ourFrames(const std::string &path, bool *opened = nullptr) {
	std::vector<Bytes> frames;
	File f;
	AVI_Demuxer demux;
	const bool ok = f.open(path.c_str(), "rb") && demux.open(&f);
	if (opened) {
		*opened = ok;
	}
	if (!ok) {
		return frames;
	}
	std::vector<uint8_t> overlay(320 * 200 * 2, 0);
	Cinepak_Decoder *dec = new Cinepak_Decoder;
	dec->_yuvFrame = overlay.data();
	dec->_yuvPitch = 640;
	AVI_Chunk chunk;
	for (int i = 0; i < demux._framesCount && !demux.streamEnded(); ++i) {
		while (demux.readNextChunk(chunk)) {
			if (chunk.type == kChunkVideo) {
				dec->decode(chunk.data, chunk.dataSize);
				frames.push_back(uyvyToRgb24(overlay.data(), 320, 200, 640));
			}
		}
	}
	delete dec;
	return frames;
}

// The first differing pixel of two RGB24 pictures of 320 x 200, as text.
inline std::string firstDifference(const Bytes &a, const Bytes &b) {
	if (a.size() != b.size()) {
		return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (a[i] != b[i]) {
			const size_t px = i / 3;
			return "pixel (" + std::to_string(px % 320) + ", " + std::to_string(px / 320) + ") channel " +
				   std::to_string(i % 3) + ": " + std::to_string(a[i]) + " against " + std::to_string(b[i]);
		}
	}
	return "none";
}
