// The kit's AVI writer against ffmpeg: a file ffmpeg made, rewritten into
// the game's layout, decodes in ffmpeg exactly as the original does, picture
// and sound, and ffprobe reads the stream parameters the game's movies have.

#include "temp_dir.h"
#include "test_movie_fixture.h"

namespace {

// Runs the kit's AVI output through two checks. One hands a rewritten movie and its source to the
// ffmpeg tools and compares decoded pictures, decoded sound and stream parameters; the other
// builds a tiny movie in memory, checks the order of its chunk tags and reads its streams back.
// The helpers leave their output files beside the movie, inside the test's temporary directory.
std::string probe(const std::string &path, const std::string &stream, const std::string &entries) {
	const std::string out = path + ".probe";
	const std::string cmd = "ffprobe -v error -select_streams " + stream +
							" -show_entries stream=" + entries + " -of default=noprint_wrappers=1 '" + path +
							"' > '" + out + "' 2>/dev/null";
	EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
	Bytes b;
	readFileBytes(out, &b);
	return std::string(b.begin(), b.end());
}

Bytes decodeSound(const std::string &path, const std::string &dir) {
	const std::string raw = dir + "/sound.raw";
	Bytes b;
	// A failed decode yields empty bytes rather than a test failure, so callers must check the
	// size.
	if (runQuiet("ffmpeg -nostdin -y -i '" + path + "' -map 0:a -f u8 -acodec pcm_u8 '" + raw + "'")) {
		readFileBytes(raw, &b);
	}
	return b;
}

TEST(AviWriter, RewrittenFfmpegMovieDecodesAsTheOriginal) {
	REQUIRE_FFMPEG();
	TempDir dir;
	std::string game, original;
	ASSERT_TRUE(makeOracleMovie(dir.path(), 12, &game, &original));
	const std::vector<Bytes> a = ffmpegFrames(original, dir.path());
	const std::vector<Bytes> b = ffmpegFrames(game, dir.path());
	// Checked before the comparison, since two empty lists would also be equal.
	ASSERT_EQ(a.size(), 12u);
	EXPECT_TRUE(a == b) << "pictures differ after the rewrite";
	const Bytes soundA = decodeSound(original, dir.path());
	const Bytes soundB = decodeSound(game, dir.path());
	// One picture lasts 44100 / 15 = 2940 one-byte mono samples, so this asks for at least ten of
	// the twelve pictures' worth.
	EXPECT_GE(soundA.size(), 10u * 2940);
	EXPECT_TRUE(soundA == soundB) << "sound differs after the rewrite";

	EXPECT_EQ(probe(game, "v:0", "codec_name,width,height,r_frame_rate"),
			  "codec_name=cinepak\nwidth=320\nheight=200\nr_frame_rate=15/1\n");
	EXPECT_EQ(probe(game, "a:0", "codec_name,sample_rate,channels"),
			  "codec_name=pcm_u8\nsample_rate=44100\nchannels=1\n");
}

TEST(AviWriter, GameLayoutHasRecordListsSeparatorsAndAnIndex) {
	std::vector<AviFrame> frames(2);
	// RIFF pads odd-sized chunks to even length; the exact comparisons at the end show that no pad
	// byte is returned as data.
	frames[0].audio.push_back(Bytes(3, 1));
	frames[0].video.push_back(Bytes(5, 2));
	frames[1].video.push_back(Bytes(4, 3));
	const Bytes avi = makeAvi(AviLayout(), frames);
	const std::string text(avi.begin(), avi.end());
	// Two record lists, each ending with its separator, then the index.
	size_t pos = text.find("movi");
	ASSERT_NE(pos, std::string::npos);
	for (const char *tag : {"rec ", "01wb", "00dc", "JUNK", "rec ", "00dc", "JUNK", "idx1"}) {
		// Starting one past the last match enforces the order and lets repeated tags match anew.
		const size_t next = text.find(tag, pos + 1);
		ASSERT_NE(next, std::string::npos) << tag;
		pos = next;
	}
	AviStreams back;
	ASSERT_TRUE(readAviStreams(avi, &back));
	// 1000000 / 15 microseconds, rounded down.
	EXPECT_EQ(back.usPerFrame, 66666u);
	ASSERT_EQ(back.video.size(), 2u);
	EXPECT_EQ(back.video[0], Bytes(5, 2));
	ASSERT_EQ(back.audio.size(), 1u);
	EXPECT_EQ(back.audio[0], Bytes(3, 1));
}

} // namespace
