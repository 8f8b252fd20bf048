// The four-slot sound mixer.
//
// Each playing sound is a MixerChannel bound to a slot and known to the game
// only by its sound id: bits 0-3 the slot, bits 4-19 a 16-bit counter, -1 for
// no sound. The callback runs on the audio thread; every game-thread operation
// that reads or changes the slots does so between lockAudio and unlockAudio.
//
// The player's volumes (percent, music and sounds apart) scale a channel's
// output after the channel has mixed it; at 100 % the channel mixes straight
// into the output as ever, so the output is unchanged to the bit. While
// paused (the player's menu) the output is silence and no channel moves on.
#pragma once

#include <cstdint>

class File;
class SystemStub;

class MixerChannel {
public:
	int _id = -1;
	bool _isMusic = false; // the player's music volume applies, else the sound volume

	virtual ~MixerChannel() {}
	// Reads the sound from f for an output rate; false when it cannot play.
	virtual bool load(File *f, int outputRate) = 0;
	// Adds up to frames stereo frames into dst; returns how much it delivered
	// (WAV: frames, Vorbis: samples), 0 or less once it has ended.
	virtual int readSamples(int16_t *dst, int frames) = 0;
};

class Mixer {
public:
	static const int kMaxChannels = 4;

	SystemStub *_stub;
	int _soundIdCounter = 0; // a uint16 value
	bool _audioOpen = false;
	MixerChannel *_channels[kMaxChannels] = {};
	int _musicVolume = 100, _soundVolume = 100; // percent
	bool _paused = false;

	explicit Mixer(SystemStub *stub);
	~Mixer();
	Mixer(const Mixer &) = delete;
	Mixer &operator=(const Mixer &) = delete;

	void openAudio();
	void closeAudio();
	void playSoundWav(File *f, int *soundId);
	void playSoundVorbis(File *f, int *soundId);
	bool isSoundPlaying(int soundId);
	void stopSound(int soundId);
	void stopAll();
	// Both from 0 to 100, taken as they are.
	void setVolumes(int musicPercent, int soundPercent);
	void setPaused(bool paused);

	static void mixCallback(void *param, uint8_t *stream, int len);
	void mix(int16_t *buf, int len);

private:
	void playSound(File *f, int *soundId, MixerChannel *channel);
	bool bindChannel(MixerChannel *channel, int *soundId);
	int generateSoundId(int channel);
	void mixScaled(MixerChannel *&channel, int16_t *buf, int len, int percent);

	static const int kScratchSamples = 4096;
	int16_t _scratch[kScratchSamples];
};

// Adds a sample scaled by volume / 256 to *dst, saturating to 16 bits.
inline void mixSample(int16_t *dst, int sample, int volume) {
	const int s = *dst + ((sample * volume) >> 8);
	*dst = int16_t(s < -32768 ? -32768 : (s > 32767 ? 32767 : s));
}
