// The sample game's build: made again into a fresh directory it gives the
// same files, byte for byte, as the build's own; and outside tools take
// its sounds, music and movies for what the game's files must be.

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// Keys are paths relative to root, so trees built in two different places can be compared name by
// name. A root that cannot be opened gives an empty map instead of an exception, which is why the
// tests also check how many files came back.
std::map<std::string, std::vector<unsigned char>> filesBelow(const std::string &root) {
	std::map<std::string, std::vector<unsigned char>> files;
	std::error_code ec;
	for (const fs::directory_entry &e : fs::recursive_directory_iterator(root, ec)) {
		if (e.is_regular_file()) {
			files[fs::relative(e.path(), root).string()] = readFileBytes(e.path().string());
		}
	}
	return files;
}

// With noprint_wrappers=1 ffprobe prints bare key=value lines, one stream after another, so
// callers can search for or compare plain text. The path stands in single quotes for the shell and
// must not hold one itself.
std::string probe(const std::string &file, const std::string &entries) {
	return runProcess({"/bin/sh", "-c",
					   "ffprobe -v error -show_entries " + entries + " -of default=noprint_wrappers=1 '" +
						   file + "'"})
		.out;
}

TEST(SampleBuild, TwoBuildsGiveTheSameFiles) {
	for (const char *tool : {"espeak-ng", "sox", "oggenc", "ffmpeg"}) {
		ASSERT_TRUE(haveTool(tool))
			<< tool << " is missing: install the Debian packages espeak-ng, sox, vorbis-tools, ffmpeg";
	}
	TempDir out;
	const ProcessResult r =
		runProcess({KV_SAMPLE_BUILD_BINARY, KV_SAMPLE_SOURCE_DIR, out.path()}, {}, 120000);
	ASSERT_EQ(r.exitCode, 0) << r.err;
	for (const char *dir : {"DATA", "MUSIC"}) {
		const auto ours = filesBelow(std::string(KV_SAMPLE_DIR) + "/" + dir);
		const auto again = filesBelow(out.path() + "/" + dir);
		// Two empty maps would compare as equal, so a missing or nearly empty folder has to fail
		// here.
		ASSERT_GT(ours.size(), 5u) << dir;
		// The loop below looks up only our names; with equal counts, a file that just the second
		// build made cannot slip through.
		ASSERT_EQ(ours.size(), again.size()) << dir;
		for (const auto &f : ours) {
			const auto it = again.find(f.first);
			// Stops the test before the next line would dereference the end iterator.
			ASSERT_NE(it, again.end()) << f.first;
			EXPECT_TRUE(it->second == f.second) << dir << "/" << f.first << " differs between two builds";
		}
	}
	EXPECT_FALSE(fs::exists(out.path() + "/work")) << "the scratch files were left";
}

TEST(SampleBuild, OutsideToolsReadItsSoundsMusicAndMovies) {
	REQUIRE_TOOL("ffprobe", "ffmpeg");
	const std::string data = std::string(KV_SAMPLE_DIR) + "/DATA";
	int wavs = 0;
	for (const auto &f : filesBelow(data + "/wav")) {
		// The game's own layout: PCM, one channel, the format chunk of 16
		// bytes right before "data".
		const std::vector<unsigned char> &b = f.second;
		// 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data header make 44, so "data"
		// stands at 36 to 39 and at least one byte of sound follows.
		ASSERT_GT(b.size(), 44u) << f.first;
		EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data") << f.first;
		const std::string info = probe(data + "/wav/" + f.first, "stream=codec_name,sample_rate,channels");
		EXPECT_NE(info.find("channels=1"), std::string::npos) << f.first << ": " << info;
		EXPECT_TRUE(info.find("sample_rate=22050") != std::string::npos ||
					info.find("sample_rate=11025") != std::string::npos ||
					info.find("sample_rate=44100") != std::string::npos)
			<< f.first << ": " << info;
		++wavs;
	}
	EXPECT_GE(wavs, 15);
	const auto tracks = filesBelow(std::string(KV_SAMPLE_DIR) + "/MUSIC");
	EXPECT_EQ(tracks.size(), 7u);
	for (const auto &t : tracks) {
		const std::string info =
			probe(std::string(KV_SAMPLE_DIR) + "/MUSIC/" + t.first, "stream=codec_name,sample_rate,channels");
		// Comparing the whole output also rules out a second stream in the track.
		EXPECT_EQ(info, "codec_name=vorbis\nsample_rate=22050\nchannels=2\n") << t.first;
	}
	for (const char *movie : {"LOGO.AVI", "INTRO.AVI", "FINAL.AVI"}) {
		const std::string info =
			probe(data + "/DATA/" + movie, "stream=codec_name,width,height,sample_rate,channels");
		// The match runs across line ends, so codec and size must belong to the same stream; the
		// sound is searched for separately, whichever stream comes first.
		EXPECT_NE(info.find("codec_name=cinepak\nwidth=320\nheight=200"), std::string::npos) << movie << info;
		EXPECT_NE(info.find("codec_name=pcm_u8\nsample_rate=44100\nchannels=1"), std::string::npos)
			<< movie << info;
	}
}

} // namespace
