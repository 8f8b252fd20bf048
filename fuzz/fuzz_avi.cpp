// A movie on any bytes: first the demuxer with the Cinepak decoder, every
// chunk read and every picture chunk decoded into a picture of exactly the
// overlay's size; then one pass of the movie player on a headless platform,
// its sound callback pumped while it waits, ended by a quit request after a
// fixed number of input polls (a damaged movie may claim hours of frames).
#include "fuzz_support.h"

#include "common/file.h"
#include "movies/avi_demuxer.h"
#include "movies/avi_player.h"
#include "movies/cinepak_decoder.h"
#include "platform/systemstub_headless.h"

static const int kPictureBytes = AVI_Player::kDefaultFrameWidth * AVI_Player::kDefaultFrameHeight * 2;
static const int kMaxPolls = 2000;
static const int kSleepsPerPump = 4;

class CappedPlatform : public SystemStub_Headless {
public:
	void handleEvents() override {
		SystemStub_Headless::handleEvents();
		if (_handleEventsCount >= kMaxPolls) {
			_quitRequested = true;
		}
	}
	void sleepMs(int ms) override {
		SystemStub_Headless::sleepMs(ms);
		if (_sleepCount % kSleepsPerPump == 0) {
			pumpAudio(256);
		}
	}
};

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzzInit();
	return 0;
}

static void demuxAndDecode(const uint8_t *data, size_t size, ScratchBuffer &picture) {
	File f;
	if (!openBytes(&f, data, size)) {
		return;
	}
	AVI_Demuxer demux;
	if (!demux.open(&f)) {
		return;
	}
	Cinepak_Decoder cinepak;
	AVI_Chunk chunk;
	for (int frame = 0; frame < demux._framesCount && !demux.streamEnded(); ++frame) {
		while (demux.readNextChunk(chunk)) {
			if (chunk.type == kChunkVideo) {
				cinepak._yuvFrame = picture.take(kPictureBytes);
				cinepak._yuvPitch = AVI_Player::kDefaultFrameWidth * 2;
				cinepak.decode(chunk.data, chunk.dataSize);
			}
		}
	}
}

static void play(const uint8_t *data, size_t size) {
	File f;
	if (!openBytes(&f, data, size)) {
		return;
	}
	CappedPlatform stub;
	AVI_Player player(&stub);
	player.play(&f);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	static ScratchBuffer picture(kPictureBytes);
	runGuarded([&] { demuxAndDecode(data, size, picture); });
	runGuarded([&] { play(data, size); });
	return 0;
}
