#include "movies/avi_player.h"

#include "common/file.h"
#include "common/util.h"
#include "platform/systemstub.h"

#include <cstdlib>
#include <cstring>

AVI_Player::AVI_Player(SystemStub *stub) : _stub(stub) {}

AVI_Player::~AVI_Player() {
	freeAudioQueue();
}

void AVI_Player::freeAudioQueue() {
	while (_audioQueue) {
		AudioBuffer *next = _audioQueue->next;
		free(_audioQueue->data);
		free(_audioQueue);
		_audioQueue = next;
	}
}

// Movies slower than one frame a second have a _frameRate of 0: their period
// comes from the header's microseconds per frame instead.
uint32_t AVI_Player::framePeriodMs() const {
	if (_demux._frameRate > 0) {
		return uint32_t(1000 / _demux._frameRate);
	}
	return _demux._frameDurationUs / 1000;
}

void AVI_Player::play(File *f) {
	freeAudioQueue();
	_audioQueueCount = 0;
	if (!_demux.open(f)) {
		_demux.close();
		return;
	}
	// No movie of the game holds a picture for seconds: a longer period is a
	// damaged header, which would otherwise keep the screen still for hours.
	if (_demux._frameDurationUs > kMaxFrameDurationUs) {
		warning("Damaged movie header: %u microseconds per frame", _demux._frameDurationUs);
		_demux.close();
		return;
	}
	_stub->setYuvOverlay(true, _demux._width, _demux._height);
	// The sound is not resampled: a device that did not obtain 22050 Hz plays
	// it at another pitch, as the game always did.
	_stub->startAudio(mixCallback, this);
	for (int frame = 0; frame < _demux._framesCount; ++frame) {
		const uint32_t start = _stub->getTimeMs();
		if (skipRequested()) {
			break;
		}
		readFrameChunks();
		if (_demux.streamEnded() || !waitUntil(start + framePeriodMs())) {
			break;
		}
	}
	_stub->stopAudio();
	_stub->setYuvOverlay(false, 0, 0);
	_demux.close();
}

// Polls the input: Return skips the movie (and is used up), a quit request
// ends it and stays set.
bool AVI_Player::skipRequested() {
	_stub->handleEvents();
	const bool skip = _stub->_quitRequested || _stub->_input.returnPressed;
	_stub->_input.returnPressed = false;
	_stub->consumeTaps();
	return skip;
}

// Sleeps until the deadline in short steps, polling between them, so that a
// skip or a quit acts at once however long the frame lasts; false when one
// came. A frame that took longer than its period is not made up for later.
bool AVI_Player::waitUntil(uint32_t deadline) {
	for (;;) {
		const int32_t left = int32_t(deadline - _stub->getTimeMs());
		if (left <= 0) {
			return true;
		}
		_stub->sleepMs(left < kWaitStepMs ? left : kWaitStepMs);
		if (skipRequested()) {
			return false;
		}
	}
}

// The chunks of one frame: everything up to the next chunk that is neither
// sound nor picture.
void AVI_Player::readFrameChunks() {
	AVI_Chunk chunk;
	while (_demux.readNextChunk(chunk)) {
		if (chunk.type == kChunkAudio) {
			queueAudio(chunk);
		} else {
			decodeVideoFrame(chunk);
		}
	}
}

void AVI_Player::decodeVideoFrame(const AVI_Chunk &chunk) {
	_cinepak._yuvFrame = _stub->lockYuvOverlay(&_cinepak._yuvPitch);
	if (_cinepak._yuvFrame) {
		_cinepak.decode(chunk.data, chunk.dataSize);
	}
	_stub->unlockYuvOverlay();
}

void AVI_Player::queueAudio(const AVI_Chunk &chunk) {
	_stub->lockAudio();
	AudioBuffer *node = (AudioBuffer *)malloc(sizeof(AudioBuffer));
	uint8_t *copy = (uint8_t *)malloc(chunk.dataSize > 0 ? chunk.dataSize : 1);
	if (node && copy) {
		memcpy(copy, chunk.data, chunk.dataSize);
		node->data = copy;
		node->size = chunk.dataSize;
		node->readPos = 0;
		node->next = nullptr;
		AudioBuffer **tail = &_audioQueue;
		while (*tail) {
			tail = &(*tail)->next;
		}
		*tail = node;
		if (_audioQueueCount < kAudioPreRollChunks) {
			++_audioQueueCount;
		}
	} else {
		free(node);
		free(copy);
	}
	_stub->unlockAudio();
}

void AVI_Player::mixCallback(void *param, uint8_t *stream, int len) {
	KV_CHECK((len & 3) == 0);
	memset(stream, 0, len);
	AVI_Player *player = (AVI_Player *)param;
	if (player->_audioQueueCount < kAudioPreRollChunks) {
		return;
	}
	player->mix(stream, len / 4);
}

// Every second byte of the 44100 Hz mono sound, as signed 16 bits on both
// sides: 22050 Hz stereo, int16_t samples like the mixer's.
void AVI_Player::mix(uint8_t *stream, int frames) {
	int16_t *out = (int16_t *)stream;
	int i = 0;
	while (i < frames && _audioQueue) {
		AudioBuffer *b = _audioQueue;
		if (b->readPos < b->size) {
			const int16_t sample = int16_t((b->data[b->readPos] - 128) * 256);
			out[2 * i] = out[2 * i + 1] = sample;
			b->readPos += 2;
			++i;
		}
		// An empty chunk yields nothing and is dropped at once.
		if (b->readPos >= b->size) {
			_audioQueue = b->next;
			free(b->data);
			free(b);
		}
	}
}
