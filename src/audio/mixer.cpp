#include "audio/mixer.h"

#include "audio/mixer_channel_vorbis.h"
#include "audio/mixer_channel_wav.h"

#include "common/file.h"
#include "common/util.h"
#include "platform/systemstub.h"

#include <cstring>

Mixer::Mixer(SystemStub *stub) : _stub(stub) {}

Mixer::~Mixer() {
	closeAudio();
	for (int i = 0; i < kMaxChannels; ++i) {
		delete _channels[i];
		_channels[i] = nullptr;
	}
}

void Mixer::openAudio() {
	if (!_audioOpen) {
		_stub->startAudio(mixCallback, this);
		_audioOpen = true;
	}
}

void Mixer::closeAudio() {
	if (_audioOpen) {
		_stub->stopAudio();
		_audioOpen = false;
	}
}

// The whole WAV is read here, under the lock; the caller closes f.
void Mixer::playSoundWav(File *f, int *soundId) {
	debug(kDebugMixer, "Mixer::playSoundWav()");
	_stub->lockAudio();
	playSound(f, soundId, new MixerChannel_Wav);
	_stub->unlockAudio();
}

// f passes to the channel, which destroys it with itself (also when the
// sound is refused).
void Mixer::playSoundVorbis(File *f, int *soundId) {
	debug(kDebugMixer, "Mixer::playSoundVorbis()");
	_stub->lockAudio();
	MixerChannel_Vorbis *channel = new MixerChannel_Vorbis;
	channel->_loop = true;
	channel->_isMusic = true;
	playSound(f, soundId, channel);
	_stub->unlockAudio();
}

void Mixer::playSound(File *f, int *soundId, MixerChannel *channel) {
	if (channel->load(f, _stub->getOutputRate()) && bindChannel(channel, soundId)) {
		return;
	}
	*soundId = -1;
	delete channel;
}

bool Mixer::bindChannel(MixerChannel *channel, int *soundId) {
	for (int i = 0; i < kMaxChannels; ++i) {
		if (!_channels[i]) {
			_channels[i] = channel;
			channel->_id = *soundId = generateSoundId(i);
			return true;
		}
	}
	return false;
}

int Mixer::generateSoundId(int channel) {
	_soundIdCounter = (_soundIdCounter + 1) & 0xFFFF;
	KV_CHECK(channel >= 0 && channel < 16);
	return channel | (_soundIdCounter << 4);
}

// Every id handed in was made by this mixer (none is stored in a file), so a
// slot beyond the four is a broken invariant: both queries check it before
// taking the lock rather than treat it as a sound that has ended.
bool Mixer::isSoundPlaying(int soundId) {
	debug(kDebugMixer, "Mixer::isSoundPlaying() 0x%X", soundId);
	if (soundId == -1) {
		return false;
	}
	const int channel = soundId & 15;
	KV_CHECK(channel >= 0 && channel < kMaxChannels);
	_stub->lockAudio();
	const bool playing = _channels[channel] && _channels[channel]->_id == soundId;
	_stub->unlockAudio();
	return playing;
}

void Mixer::stopSound(int soundId) {
	debug(kDebugMixer, "Mixer::stopSound() 0x%X", soundId);
	if (soundId == -1) {
		return;
	}
	const int channel = soundId & 15;
	KV_CHECK(channel >= 0 && channel < kMaxChannels);
	_stub->lockAudio();
	if (_channels[channel] && _channels[channel]->_id == soundId) {
		delete _channels[channel];
		_channels[channel] = nullptr;
	}
	_stub->unlockAudio();
}

void Mixer::stopAll() {
	debug(kDebugMixer, "Mixer::stopAll()");
	_stub->lockAudio();
	for (int i = 0; i < kMaxChannels; ++i) {
		delete _channels[i];
		_channels[i] = nullptr;
	}
	_stub->unlockAudio();
}

void Mixer::mixCallback(void *param, uint8_t *stream, int len) {
	KV_CHECK((len & 1) == 0);
	((Mixer *)param)->mix((int16_t *)stream, len / 2);
}

void Mixer::mix(int16_t *buf, int len) {
	KV_CHECK((len & 1) == 0);
	memset(buf, 0, len * sizeof(int16_t));
	if (_paused) {
		return;
	}
	for (int i = 0; i < kMaxChannels; ++i) {
		if (!_channels[i]) {
			continue;
		}
		const int percent = _channels[i]->_isMusic ? _musicVolume : _soundVolume;
		if (percent != 100) {
			mixScaled(_channels[i], buf, len, percent);
		} else if (_channels[i]->readSamples(buf, len / 2) <= 0) {
			delete _channels[i];
			_channels[i] = nullptr;
		}
	}
}

// The channel alone into the scratch buffer, then added at the player's
// volume, in pieces of the scratch buffer's size.
void Mixer::mixScaled(MixerChannel *&channel, int16_t *buf, int len, int percent) {
	const int volume = percent * 256 / 100;
	for (int done = 0; done < len && channel;) {
		const int n = (len - done < kScratchSamples) ? len - done : kScratchSamples;
		memset(_scratch, 0, n * sizeof(int16_t));
		if (channel->readSamples(_scratch, n / 2) <= 0) {
			delete channel;
			channel = nullptr;
			return;
		}
		for (int j = 0; j < n; ++j) {
			mixSample(&buf[done + j], _scratch[j], volume);
		}
		done += n;
	}
}

void Mixer::setVolumes(int musicPercent, int soundPercent) {
	_stub->lockAudio();
	_musicVolume = musicPercent;
	_soundVolume = soundPercent;
	_stub->unlockAudio();
}

void Mixer::setPaused(bool paused) {
	_stub->lockAudio();
	_paused = paused;
	_stub->unlockAudio();
}
