// The sample game's build: made again into a fresh directory it gives the
// same files, byte for byte, as the build's own; outside tools take its
// sounds, music and movies for what the game's files must be; the
// lettering of its pictures keeps the same gap between every two letters;
// and its scripts and scenes use every opcode and scene keyword of the
// engine, as sample/opcode_table.sh tells.

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"

#include "resources/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A picture of palette indices, top row first.
struct Indexed {
	int width = 0, height = 0;
	std::vector<uint8_t> pixels;
};

// Rows stored bottom row first, as both a bitmap and a raw sprite keep them.
Indexed fromBottomUp(const uint8_t *rows, int w, int h, int pitch) {
	Indexed p;
	p.width = w;
	p.height = h;
	for (int y = h - 1; y >= 0; --y) {
		p.pixels.insert(p.pixels.end(), rows + size_t(y) * pitch, rows + size_t(y) * pitch + w);
	}
	return p;
}

// A "BM" background of the sample (8 bits, a 1078-byte head).
Indexed readBitmap(const std::string &path) {
	const std::vector<unsigned char> f = readFileBytes(path);
	if (f.size() < 1078) {
		return Indexed();
	}
	const int w = f[18] | f[19] << 8, h = f[22] | f[23] << 8, pitch = (w + 3) & ~3;
	return f.size() >= 1078 + size_t(pitch) * h ? fromBottomUp(f.data() + 1078, w, h, pitch) : Indexed();
}

// The game-over picture: two bytes, then one packed raw sprite.
Indexed readOverlay(const std::string &path) {
	const std::vector<unsigned char> f = readFileBytes(path);
	std::vector<uint8_t> raw(65536);
	const char *why = nullptr;
	if (f.size() < 2 || !unpackRawSprite(f.data() + 2, f.size() - 2, raw.data(), raw.size(), &why)) {
		return Indexed();
	}
	const int w = (raw[0] | raw[1] << 8) + 1, h = (raw[2] | raw[3] << 8) + 1;
	return fromBottomUp(raw.data() + 4, w, h, w);
}

// The gaps, in columns, between the runs of columns that hold the ink
// colour somewhere in rows y0 to y1.
std::vector<int> inkGaps(const Indexed &p, int y0, int y1, uint8_t ink) {
	std::vector<int> gaps;
	int lastInk = -1;
	for (int x = 0; x < p.width; ++x) {
		bool any = false;
		for (int y = y0; y <= y1 && !any; ++y) {
			any = p.pixels[size_t(y) * p.width + x] == ink;
		}
		if (any) {
			if (lastInk >= 0 && x > lastInk + 1) {
				gaps.push_back(x - lastInk - 1);
			}
			lastInk = x;
		}
	}
	return gaps;
}

TEST(SampleBuild, LetteredPicturesKeepTheSameGapBetweenLetters) {
	// Each title's capitals (9 font pixels high at its scale, in the
	// lettering's full paper or red), the letters it has and its words.
	struct Title {
		const char *file, *text;
		bool overlay;
		int y0, y1;
		uint8_t ink;
		int letters, words;
	};
	const Title titles[] = {
		{"kavelto.ovr", "GAME OVER", true, 22, 62, 190, 8, 2},
		{"wgp/theend.wgp", "THE END", false, 110, 154, 255, 6, 2},
		{"wgp/title1.bmp", "KEYS", false, 24, 64, 255, 4, 1},
		{"wgp/title.bmp", "HARBOUR", false, 120, 173, 255, 7, 1},
	};
	for (const Title &t : titles) {
		SCOPED_TRACE(t.text);
		const std::string path = std::string(KV_SAMPLE_DIR) + "/DATA/" + t.file;
		const Indexed p = t.overlay ? readOverlay(path) : readBitmap(path);
		ASSERT_GT(p.height, t.y1) << path;
		const std::vector<int> gaps = inkGaps(p, t.y0, t.y1, t.ink);
		ASSERT_EQ(int(gaps.size()), t.letters - 1);
		const int letterGap = *std::min_element(gaps.begin(), gaps.end());
		int between = 0;
		for (int g : gaps) {
			EXPECT_TRUE(g == letterGap || g >= 3 * letterGap)
				<< "a gap of " << g << " beside gaps of " << letterGap;
			between += g != letterGap;
		}
		EXPECT_EQ(between, t.words - 1);
	}
}

const std::string kOpcodeTable = std::string(KV_SAMPLE_SOURCE_DIR) + "/opcode_table.sh";

TEST(SampleBuild, EveryOpcodeAndSceneKeywordIsUsed) {
	const ProcessResult r = runProcess({"/bin/sh", kOpcodeTable, KVTOOL_BINARY,
										std::string(KV_SAMPLE_DIR) + "/DATA", KV_SAMPLE_SOURCE_DIR "/.."});
	EXPECT_EQ(r.exitCode, 0) << r.err;
	EXPECT_NE(r.out.find(", 0 missing."), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("| operator | 30010 | `oop_switchSceneCopyBoxes` | tessa.mov "), std::string::npos)
		<< r.out;
	EXPECT_NE(r.out.find("| keyword | 16 | \"IfNewObject:\" | CLIFF.SCN:"), std::string::npos) << r.out;
}

// Without the gull's object file the table names what only the gull used.
TEST(SampleBuild, TheOpcodeTableNamesWhatIsMissing) {
	TempDir copy;
	std::error_code ec;
	const std::string data = std::string(KV_SAMPLE_DIR) + "/DATA";
	fs::copy(data + "/mov", copy.path() + "/mov", ec);
	fs::copy(data + "/SCN", copy.path() + "/SCN", ec);
	ASSERT_TRUE(fs::remove(copy.path() + "/mov/gull.mov", ec)) << ec.message();
	const ProcessResult r =
		runProcess({"/bin/sh", kOpcodeTable, KVTOOL_BINARY, copy.path(), KV_SAMPLE_SOURCE_DIR "/.."});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_NE(r.err.find("do not use condition 10 cop_true"), std::string::npos) << r.err;
	EXPECT_NE(r.out.find("| `oop_setupObjectPos_022` | NOT USED |"), std::string::npos) << r.out;
	EXPECT_EQ(r.err.find("oop_startDialogue"), std::string::npos) << r.err;
}

} // namespace
