// The sound of a dialogue through the real mixer of the headless platform:
// a line made by sox is found, sample for sample as sox itself decodes it,
// in the mixer's output while it is spoken, and silence after it; the
// dialogue's music replaces the scene's and the scene's comes back after it
// (or none, when the scene had none).

#include "test_dialogue_world.h"

#include "oracle_tools.h"
#include "temp_dir.h"

#include "common/util.h"

#include <cmath>

namespace {

TEST(DialogueSound, TheSpokenLineIsInTheMixedOutput) {
	REQUIRE_TOOL("sox", "sox");
	TempDir tmp;
	const std::string wav = tmp.path() + "/line.wav", raw = tmp.path() + "/line.raw";
	ASSERT_TRUE(runQuiet("sox -n -r 22050 -b 16 -c 1 '" + wav + "' synth 0.25 sine 300-900 vol 0.5"));
	// sox's own reading of the file, as the stereo output of a mixer that
	// plays it unscaled at 22050 Hz.
	ASSERT_TRUE(runQuiet("sox '" + wav + "' -t raw -e signed-integer -b 16 -c 2 '" + raw + "'"));
	const std::vector<int16_t> expected = readS16(raw);
	ASSERT_GT(expected.size(), 10000u);
	const std::vector<unsigned char> file = readFileBytes(wav);

	DialogueRig r(DialogueText().entry({"m1", true, "none", "..\\wav\\line.wav", "Listen to me."}),
				  [&](DataDir &d) { d.add("..\\wav\\line.wav", Bytes(file.begin(), file.end())); });
	std::vector<int16_t> mixed;
	std::function<void(SystemStub_Headless &)> pump = [&](SystemStub_Headless &s) {
		if (r.g->_dialogueDataState == kDialogueDataLoaded) {
			const std::vector<int16_t> out = s.pumpAudio(kDialogueAudioFramesPerPoll);
			mixed.insert(mixed.end(), out.begin(), out.end());
		}
		s.at(s._presentCount + 1, pump);
	};
	r.stub.at(1, pump);
	setDialogueNames(*r.g, "m1");
	testing::internal::CaptureStderr();
	r.g->handleDialogue();
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	ASSERT_GE(mixed.size(), expected.size()) << "the dialogue waited for the whole line";
	int loud = 0;
	for (size_t i = 0; i < expected.size(); ++i) {
		ASSERT_EQ(mixed[i], expected[i]) << "sample " << i / 2 << (i % 2 ? " right" : " left");
		loud += std::abs(expected[i]) > 8000;
	}
	EXPECT_GT(loud, 1000) << "the line is not silence";
	for (size_t i = expected.size(); i < mixed.size(); ++i) {
		ASSERT_EQ(mixed[i], 0) << "after the line, at " << i / 2;
	}
	EXPECT_FALSE(r.stub._quitRequested);
}

// One short stereo track, encoded by oggenc, under the track numbers given.
void addTracks(DataDir &dir, const std::vector<int> &tracks) {
	EXPECT_TRUE(haveTool("oggenc")) << "oggenc is missing: install the Debian package vorbis-tools";
	TempDir tmp;
	std::vector<int16_t> samples;
	for (int i = 0; i < 8000; ++i) {
		samples.push_back(int16_t(8000 * std::sin(i * 0.05)));
	}
	WavFormat wavFormat;
	wavFormat.channels = 2;
	const Bytes w = makeWav(wavFormat, pcm16Bytes(samples));
	const std::string wav = tmp.write("t.wav", std::vector<unsigned char>(w.begin(), w.end()));
	EXPECT_TRUE(runQuiet("oggenc -Q -o '" + tmp.path() + "/t.ogg' '" + wav + "'"));
	const std::vector<unsigned char> ogg = readFileBytes(tmp.path() + "/t.ogg");
	for (int t : tracks) {
		char name[32];
		snprintf(name, sizeof(name), "MUSIC/track%02d.ogg", t);
		dir.addFile(name, Bytes(ogg.begin(), ogg.end()));
	}
}

// The dialogue run with the game's debug lines, which tell each track
// played; those lines.
std::string runShowingMusic(DialogueRig &r, const char *entry) {
	g_debugMask = kDebugGame;
	testing::internal::CaptureStdout();
	r.run(entry);
	const std::string out = testing::internal::GetCapturedStdout();
	g_debugMask = 0;
	return out;
}

TEST(DialogueSound, TheDialogueMusicReplacesTheScenesWhileItLasts) {
	for (const char *sceneMusic : {"..\\midi\\jungle1.mid", ""}) {
		SCOPED_TRACE(sceneMusic);
		DialogueRig r(DialogueText()
						  .entry({"j1", false, "1", "..\\wav\\a.wav", "One"})
						  .entry({"j1", false, "2", "..\\wav\\b.wav", "Two"}),
					  [](DataDir &d) {
						  addTracks(d, {3, 4});
					  });
		snprintf(r.g->_currentMusic, sizeof(r.g->_currentMusic), "%s", sceneMusic);
		if (sceneMusic[0]) {
			r.g->playMusic(sceneMusic);
		}
		bool musicDuringDialogue = false;
		r.stub.at(1, [&](SystemStub_Headless &) {
			musicDuringDialogue = r.g->_mixer->isSoundPlaying(r.g->_mixerMusicId);
		});
		r.tap(2, DialogueRig::escape);
		const std::string out = runShowingMusic(r, "j1");
		const std::string dialogueTrack =
			"playMusic('..\\midi\\sadialog.mid') track " + r.musicPath + "/track04.ogg";
		const std::string sceneTrack =
			"playMusic('..\\midi\\jungle1.mid') track " + r.musicPath + "/track03.ogg";
		const size_t dialogueAt = out.find(dialogueTrack);
		ASSERT_NE(dialogueAt, std::string::npos) << out;
		EXPECT_TRUE(musicDuringDialogue);
		const bool playing = r.g->_mixer->isSoundPlaying(r.g->_mixerMusicId);
		if (sceneMusic[0]) {
			EXPECT_NE(out.find(sceneTrack, dialogueAt), std::string::npos) << out;
			EXPECT_TRUE(playing);
		} else {
			EXPECT_EQ(out.find("playMusic(", dialogueAt + dialogueTrack.size()), std::string::npos) << out;
			EXPECT_FALSE(playing) << "the dialogue's music does not go on in a scene without music";
		}
	}
}

// A scene whose music line is "Midi NULL", entered after one with music:
// after a dialogue there, the scene's music is none, not the previous one.
TEST(DialogueSound, NoMusicReturnsAfterADialogueInASceneWithoutMusic) {
	DialogueRig r(DialogueText().entry({"j1", false, "1", "..\\wav\\a.wav", "One"}), [](DataDir &d) {
		addTracks(d, {3, 4});
		d.add("A.SCN", textBytes(SceneText().midi("..\\midi\\jungle1.mid", 0).end().text()));
		d.add("N.SCN", textBytes(SceneText().midiNull().end().text()));
	});
	r.g->parseSCN("A.SCN");
	r.g->parseSCN("N.SCN");
	r.tap(2, DialogueRig::escape);
	const std::string out = runShowingMusic(r, "j1");
	EXPECT_EQ(out.find("playMusic('..\\midi\\jungle1.mid')"), std::string::npos) << out;
	EXPECT_FALSE(r.g->_mixer->isSoundPlaying(r.g->_mixerMusicId));
}

} // namespace
