// Reader of the game's movie files: AVI with one Cinepak video stream of
// 320 x 200 and one 8-bit mono 44100 Hz PCM sound stream, in record lists.
//
// open() walks the header chunks up to the "movi" list and refuses anything
// outside that subset. readNextChunk() then hands out one audio or video
// chunk at a time, read into the one chunk buffer; it returns false for any
// other chunk (the separator after each frame's chunks) and, from then on
// for good, once the file has ended or proved damaged (streamEnded()). The
// File is the caller's; nothing is ever read outside the chunk buffer.
#pragma once

#include <cstdint>

class File;

struct AVI_Chunk {
	int type;            // kChunkAudio or kChunkVideo
	const uint8_t *data; // into the demuxer's buffer, valid until the next read
	int dataSize;        // the chunk's length rounded up to even
};

enum {
	kChunkAudio = 0,
	kChunkVideo = 1,
};

class AVI_Demuxer {
public:
	static const int kRequiredStreams = 2;
	static const int kRequiredWidth = 320;
	static const int kRequiredHeight = 200;

	AVI_Demuxer() {}
	~AVI_Demuxer() { close(); }
	AVI_Demuxer(const AVI_Demuxer &) = delete;
	AVI_Demuxer &operator=(const AVI_Demuxer &) = delete;

	bool open(File *f);
	bool readHeader();
	bool readNextChunk(AVI_Chunk &chunk);
	void close();
	// The file ended or broke one of the conditions of a well-formed movie.
	bool streamEnded() const { return _streamEnded; }

	int _framesCount = 0;
	int _width = 0, _height = 0;
	int _streamsCount = 0;
	int _frameRate = 0;
	File *_f = nullptr;
	int _recordsListSize = 0;
	uint8_t *_chunkData = nullptr;
	int _chunkDataSize = 0;
	int _audioBufferSize = 0, _videoBufferSize = 0;
	// Microseconds per frame as the main header gives them: the frame period
	// of movies slower than one frame per second, whose _frameRate is 0.
	uint32_t _frameDurationUs = 0;

private:
	bool readChunkHeader(uint32_t *tag, uint32_t *len);
	bool skipBytes(uint32_t len);
	bool readHeaderChunk(uint32_t tag, uint32_t len, bool *moviFound);
	bool readMainHeader(const uint8_t *p);
	bool readStreamHeader(const uint8_t *p);
	bool readAudioFormat(const uint8_t *p);
	bool readVideoFormat(const uint8_t *p);
	bool allocateChunkData();
	bool endStream(const char *why);

	uint32_t _fileSize = 0;
	bool _streamEnded = false;
};
