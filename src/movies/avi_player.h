// The movie player: plays one of the game's AVI movies from start to end, or
// until the player presses Return or asks to quit.
//
// Frames are paced from the file's frame rate and decoded into the
// platform's YUV overlay; the sound goes to the audio device through the
// player's own callback (the mixer has closed it beforehand), starting once
// four sound chunks are queued. Between frames the input is polled every few
// milliseconds, so Return and a quit request act at once; a movie whose frame
// period exceeds five seconds is refused as damaged. play() takes a File the
// caller opened and closes afterwards; the player must outlive the audio
// device it opened, which play() closes before returning.
#pragma once

#include "movies/avi_demuxer.h"
#include "movies/cinepak_decoder.h"

#include <cstdint>

class File;
class SystemStub;

class AVI_Player {
public:
	static const int kDefaultFrameWidth = 320;
	static const int kDefaultFrameHeight = 200;
	// Sound chunks queued before the callback starts playing them.
	static const int kAudioPreRollChunks = 4;
	// Longest frame period a movie may have; a longer one is refused.
	static constexpr uint32_t kMaxFrameDurationUs = 5000000;
	// Longest sleep between two polls of the input while a frame is shown.
	static constexpr int kWaitStepMs = 10;

	explicit AVI_Player(SystemStub *stub);
	~AVI_Player();
	AVI_Player(const AVI_Player &) = delete;
	AVI_Player &operator=(const AVI_Player &) = delete;

	void play(File *f);
	static void mixCallback(void *param, uint8_t *stream, int len);
	void queueAudio(const AVI_Chunk &chunk);
	void decodeVideoFrame(const AVI_Chunk &chunk);

	struct AudioBuffer {
		uint8_t *data; // owned copy of one sound chunk
		int size;
		int readPos;
		AudioBuffer *next;
	};

	AVI_Demuxer _demux;
	AudioBuffer *_audioQueue = nullptr;
	int _audioQueueCount = 0;
	Cinepak_Decoder _cinepak;
	SystemStub *_stub;

private:
	void freeAudioQueue();
	void mix(uint8_t *out, int frames);
	uint32_t framePeriodMs() const;
	bool skipRequested();
	bool waitUntil(uint32_t deadline);
	void readFrameChunks();
};
