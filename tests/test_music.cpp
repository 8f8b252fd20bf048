// playMusic and stopMusic: the twelve MIDI names and their tracks (ignoring
// case), the track path under the music folder (a plain path, exact case),
// the unknown name, the empty name, a missing track, a restart, and the
// fatal check on _musicTrack.

#include "audio/mixer.h"
#include "common/util.h"
#include "game/game.h"
#include "game_rig.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a game over a temporary folder whose music is one synthetic tone, then drives playMusic
// and stopMusic and checks the printed debug text, the mixer's channels and the pumped samples.
// The rig's constructor encodes the tone, copies it under the requested track numbers and only
// then starts the game and opens the audio. As the copies sound alike, tests tell tracks apart by
// the printed path, not by the samples. A failed shell command is reported here but ends only this
// helper, so its caller goes on.
void run(const std::string &cmd) {
	ASSERT_EQ(system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
}

// One short stereo 22050 Hz track, encoded once and copied under each name.
struct MusicRig : GameRig {
	explicit MusicRig(const std::vector<int> &tracks) {
		// A non-fatal check, because gtest's fatal assertions return from the function and cannot
		// be used in a constructor.
		EXPECT_EQ(system("command -v oggenc >/dev/null 2>&1"), 0)
			<< "oggenc is missing: install vorbis-tools";
		dir.write("DATA/SCN/-01.SCN", "");
		musicPath = dir.mkdirs("MUSIC");
		std::vector<int16_t> samples;
		// 4000 stereo frames last about 0.18 seconds at 22050 Hz. The two sides step by different
		// angles, so they carry different tones.
		for (int i = 0; i < 4000; ++i) {
			samples.push_back(int16_t(12000 * std::sin(i * 0.05)));
			samples.push_back(int16_t(12000 * std::sin(i * 0.08)));
		}
		WavFormat wavFormat;
		wavFormat.channels = 2;
		const std::vector<uint8_t> b = makeWav(wavFormat, pcm16Bytes(samples));
		const std::string wav = dir.write("src.wav", std::vector<unsigned char>(b.begin(), b.end()));
		run("oggenc -Q -o " + dir.path() + "/src.ogg " + wav);
		for (int t : tracks) {
			char name[32];
			snprintf(name, sizeof(name), "/track%02d.ogg", t);
			run("cp " + dir.path() + "/src.ogg " + musicPath + name);
		}
		useDataFolder("DATA");
		savePath = dir.path();
		start()._mixer->openAudio();
	}
	// Runs playMusic with the game channel on; returns what it printed on
	// both streams.
	std::string play(const char *name) {
		// The game channel is on only for this one call, so the rig's other calls do not depend on
		// it. The result puts all of stdout before stderr, whatever order they were printed in,
		// which is why expected warnings come last.
		g_debugMask = kDebugGame;
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		g->playMusic(name);
		const std::string err = testing::internal::GetCapturedStderr();
		const std::string out = testing::internal::GetCapturedStdout();
		g_debugMask = 0;
		return out + err;
	}
	std::string trackLine(const char *name, int track) const {
		char buf[600];
		snprintf(buf, sizeof(buf), "playMusic('%s') track %s/track%02d.ogg\n", name, musicPath.c_str(),
				 track);
		return buf;
	}
	// Asks about the last id the game stored, so it cannot reveal an older sound left running on
	// another channel.
	bool musicPlaying() { return g->_mixer->isSoundPlaying(g->_mixerMusicId); }
};

TEST(Music, EveryNameMapsToItsTrack) {
	const struct {
		const char *name;
		int track;
	} table[] = {
		{"..\\midi\\flyaway.mid", 2},   {"..\\midi\\jungle1.mid", 3},   {"..\\midi\\sadialog.mid", 4},
		{"..\\midi\\caves.mid", 5},     {"..\\midi\\jungle2.mid", 6},   {"..\\midi\\darkcave.mid", 7},
		{"..\\midi\\waterdiv.mid", 8},  {"..\\midi\\merian1.mid", 9},   {"..\\midi\\telquad.mid", 10},
		{"..\\midi\\gameover.mid", 11}, {"..\\midi\\complete.mid", 12}, {"..\\midi\\musik.mid", 3},
		{"..\\MIDI\\CAVES.MID", 5},     {"..\\Midi\\Musik.Mid", 3},
	};
	// Eleven files serve twelve names, since jungle1 and musik share track 3.
	MusicRig rig({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
	for (const auto &m : table) {
		SCOPED_TRACE(m.name);
		const std::string printed = rig.play(m.name);
		// The whole text must match, so an extra warning fails too, and the name must be echoed in
		// the case it was given.
		EXPECT_EQ(printed, "Game::playMusic('" + std::string(m.name) + "')\nGame::stopMusic()\n" +
							   rig.trackLine(m.name, m.track));
		EXPECT_TRUE(rig.musicPlaying());
	}
	// The music stream is one: every start stopped the one before.
	int channels = 0;
	for (MixerChannel *c : rig.g->_mixer->_channels) {
		channels += c != nullptr;
	}
	EXPECT_EQ(channels, 1);
}

TEST(Music, UnknownNameStopsTheMusicAndWarns) {
	MusicRig rig({3});
	rig.play("..\\midi\\jungle1.mid");
	ASSERT_TRUE(rig.musicPlaying());
	// Near misses: an unlisted file, a name without its folder and one with a trailing space. Only
	// the first finds music to stop; the others start from silence.
	for (const char *name : {"..\\midi\\track1.mid", "jungle1.mid", "..\\midi\\jungle1.mid "}) {
		EXPECT_EQ(rig.play(name), "Game::playMusic('" + std::string(name) + "')\nGame::stopMusic()\n" +
									  "WARNING: Unable to find mapping for midi music '" + name + "'!\n");
		EXPECT_FALSE(rig.musicPlaying());
	}
}

TEST(Music, EmptyNameLeavesTheMusicAlone) {
	MusicRig rig({3});
	rig.play("..\\midi\\jungle1.mid");
	const int id = rig.g->_mixerMusicId;
	// No text at all means the call returned before its debug line and before stopMusic.
	EXPECT_EQ(rig.play(""), "");
	EXPECT_EQ(rig.g->_mixerMusicId, id);
	EXPECT_TRUE(rig.musicPlaying());
	// With the music stopped, an empty name must not start it again either.
	rig.g->stopMusic();
	rig.play("");
	EXPECT_FALSE(rig.musicPlaying());
}

TEST(Music, MissingTrackPlaysNothingQuietly) {
	MusicRig rig({3, 5});
	rig.play("..\\midi\\caves.mid");
	ASSERT_TRUE(rig.musicPlaying());
	const std::string printed = rig.play("..\\midi\\jungle2.mid"); // track06.ogg is not there
	EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
	EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
	EXPECT_FALSE(rig.musicPlaying());
}

TEST(Music, TrackPathIsPlainAndCaseExact) {
	MusicRig rig({});
	// The first half needs a case-sensitive file system; elsewhere the upper-case copy would be
	// found.
	run("cp " + rig.dir.path() + "/src.ogg " + rig.musicPath + "/TRACK05.OGG");
	rig.play("..\\midi\\caves.mid");
	EXPECT_FALSE(rig.musicPlaying());
	run("cp " + rig.dir.path() + "/src.ogg " + rig.musicPath + "/track05.ogg");
	rig.play("..\\midi\\caves.mid");
	EXPECT_TRUE(rig.musicPlaying());
}

TEST(Music, SameMusicAgainRestartsFromTheBeginning) {
	MusicRig rig({3});
	rig.play("..\\midi\\musik.mid");
	const std::vector<int16_t> start = rig.stub.pumpAudio(256);
	const int first = rig.g->_mixerMusicId;
	// Moves the stream well past its opening, so that matching samples after the second play show
	// a restart rather than a continuation.
	for (int i = 0; i < 5; ++i) {
		rig.stub.pumpAudio(256);
	}
	rig.play("..\\midi\\jungle1.mid"); // the same track under its other name
	EXPECT_NE(rig.g->_mixerMusicId, first);
	EXPECT_FALSE(rig.g->_mixer->isSoundPlaying(first));
	EXPECT_EQ(rig.stub.pumpAudio(256), start);
}

TEST(Music, StopMusicStopsOnlyTheMusic) {
	MusicRig rig({3});
	rig.play("..\\midi\\jungle1.mid");
	const int music = rig.g->_mixerMusicId;
	rig.g->stopMusic();
	EXPECT_FALSE(rig.g->_mixer->isSoundPlaying(music));
	rig.g->stopMusic(); // a stale id: nothing happens
	rig.g->_mixerMusicId = -1;
	rig.g->stopMusic();
}

using MusicDeathTest = testing::Test;

TEST_F(MusicDeathTest, StartingWithATrackNumberSetIsFatal) {
	MusicRig rig({3});
	rig.g->_musicTrack = 2;
	// The death check runs in a child process, so _musicTrack is still 2 here for the next one.
	EXPECT_DEATH(rig.g->playMusic("..\\midi\\jungle1.mid"), "'_musicTrack == 0'");
	// The empty name dies too, so the check comes before the early return for empty names.
	EXPECT_DEATH(rig.g->playMusic(""), "'_musicTrack == 0'");
}

} // namespace
