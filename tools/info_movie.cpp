// kvtool info for AVI movies: the header as the engine reads it and what the
// "movi" list holds, walked the way the player walks it. A refused movie, or
// one that ends before its header's frame count, gives status 1.

#include "commands.h"

#include "common/file.h"
#include "movies/avi_demuxer.h"

#include <cstdio>

int infoMovie(const char *path) {
	File f;
	if (!f.open(path, "rb")) {
		fprintf(stderr, "kvtool info: '%s': cannot open\n", path);
		return 1;
	}
	AVI_Demuxer demux;
	if (!demux.open(&f)) {
		fprintf(stderr,
				"kvtool info: '%s': not a movie the engine plays (AVI of Cinepak 320 x 200 and 8-bit mono "
				"44100 Hz PCM)\n",
				path);
		return 1;
	}
	printf(
		"AVI movie: %d x %d Cinepak, %d frames, %d frames per second (%u us per frame), 8-bit mono 44100 Hz "
		"sound\n",
		demux._width, demux._height, demux._framesCount, demux._frameRate, demux._frameDurationUs);
	printf("suggested buffers: video %d bytes, audio %d bytes; chunk buffer %d bytes\n",
		   demux._videoBufferSize, demux._audioBufferSize, demux._chunkDataSize);
	int frame = 0, videoChunks = 0, audioChunks = 0;
	long videoBytes = 0, audioBytes = 0;
	for (; frame < demux._framesCount; ++frame) {
		AVI_Chunk chunk;
		while (demux.readNextChunk(chunk)) {
			if (chunk.type == kChunkAudio) {
				++audioChunks;
				audioBytes += chunk.dataSize;
			} else {
				++videoChunks;
				videoBytes += chunk.dataSize;
			}
		}
		if (demux.streamEnded()) {
			break;
		}
	}
	printf("%d video chunks (%ld bytes), %d audio chunks (%ld bytes, %.2f s of sound)\n", videoChunks,
		   videoBytes, audioChunks, audioBytes, audioBytes / 44100.0);
	if (frame < demux._framesCount) {
		fprintf(stderr, "kvtool info: '%s': the movie ends after %d of its %d frames\n", path, frame,
				demux._framesCount);
		return 1;
	}
	return 0;
}
