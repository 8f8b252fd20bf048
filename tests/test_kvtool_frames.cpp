// kvtool frames as a process: the PNG pictures it writes hold, once read by
// ImageMagick, exactly what ffmpeg decodes from the same movie, and its
// WAV file holds the movie's sound as sox reads it; refused and damaged
// movies give status 1 and a message naming the file.

#include "run_process.h"
#include "temp_dir.h"
#include "test_movie_fixture.h"

#include <cstdio>

namespace {

// Compares the tool's output with that of independent decoders and checks how it reports movies it
// cannot use. The first test makes a movie, lets the tool unpack it, then compares pictures and
// sound byte by byte with what the other programs read. The remaining tests assemble small movies
// in memory from a layout and a list of frames, write them to a temporary folder and look at exit
// status and message. Their bad movies differ from good ones in one respect, either two sound
// channels or a missing tail.
TEST(KvtoolFrames, WritesEveryFrameAsFfmpegDecodesItAndTheSound) {
	REQUIRE_FFMPEG();
	ASSERT_TRUE(haveTool("convert")) << "ImageMagick is missing: install the Debian package imagemagick";
	ASSERT_TRUE(haveTool("sox")) << "sox is missing: install the Debian package sox";
	TempDir dir;
	std::string movie;
	ASSERT_TRUE(makeOracleMovie(dir.path(), 10, &movie));
	const std::string out = dir.path() + "/frames";
	const ProcessResult r = runProcess({KVTOOL_BINARY, "frames", movie, out});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	const std::vector<Bytes> theirs = ffmpegFrames(movie, dir.path());
	// Must hold before the loop, which indexes theirs up to 9.
	ASSERT_EQ(theirs.size(), 10u);
	for (int i = 0; i < 10; ++i) {
		char name[32];
		snprintf(name, sizeof(name), "/frame%04d.png", i);
		const Bytes ours = rgbPixelsVia(out + name, dir.path() + "/png.rgb");
		ASSERT_TRUE(ours == theirs[i]) << name << ": " << firstDifference(ours, theirs[i]);
	}
	// Pictures are numbered from 0, so ten frames end at frame0009.png; an eleventh would be one
	// too many.
	EXPECT_TRUE(readFileBytes(out + "/frame0010.png").empty());

	const std::string raw = dir.path() + "/sox.raw";
	// Raw output drops the WAV header and leaves only the samples to compare.
	ASSERT_TRUE(runQuiet("sox '" + out + "/sound.wav' -t raw '" + raw + "'"));
	Bytes soxSound, ffSound;
	readFileBytes(raw, &soxSound);
	ASSERT_TRUE(runQuiet("ffmpeg -nostdin -y -i '" + movie + "' -map 0:a -f u8 '" + dir.path() + "/ff.raw'"));
	readFileBytes(dir.path() + "/ff.raw", &ffSound);
	// Sets a floor of 26460 bytes, so that two empty or very short sounds cannot pass as equal.
	EXPECT_GE(ffSound.size(), 9u * 2940);
	EXPECT_TRUE(soxSound == ffSound);
	EXPECT_EQ(r.out, "10 frames, 10 pictures, " + std::to_string(ffSound.size()) + " sound bytes\n");
}

TEST(KvtoolFrames, RefusedAndDamagedMoviesFailNamingTheFile) {
	TempDir dir;
	AviLayout stereo;
	// The one departure from the default layout, and so the reason for the refusal.
	stereo.channels = 2;
	std::vector<AviFrame> frames(2);
	for (AviFrame &f : frames) {
		f.video.push_back(makeCinepakFrame({CinepakStrip(), CinepakStrip()}));
	}
	const std::string refused = dir.write("STEREO.AVI", makeAvi(stereo, frames));
	ProcessResult r = runProcess({KVTOOL_BINARY, "frames", refused, dir.path() + "/a"});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_NE(r.err.find("STEREO.AVI"), std::string::npos) << r.err;

	Bytes cut = makeAvi(AviLayout(), frames);
	// The first frame stays whole, hence "after 1 of its 2 frames" in the message.
	cut.resize(cut.size() - 60); // into the second frame's record
	const std::string damaged = dir.write("CUT.AVI", cut);
	r = runProcess({KVTOOL_BINARY, "frames", damaged, dir.path() + "/b"});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_NE(r.err.find("ends after 1 of its 2 frames"), std::string::npos) << r.err;

	// The output folder is left out. This movie would give status 1 if it were opened, so 2 shows
	// that the arguments are judged first.
	r = runProcess({KVTOOL_BINARY, "frames", refused});
	EXPECT_EQ(r.exitCode, 2);
}

TEST(KvtoolInfo, DescribesAMovie) {
	TempDir dir;
	std::vector<AviFrame> frames(3);
	for (AviFrame &f : frames) {
		f.video.push_back(makeCinepakFrame({CinepakStrip(), CinepakStrip()}));
	}
	// Kept in a variable because the cut version below starts from the same bytes.
	const Bytes movie = makeAvi(AviLayout(), frames);
	ProcessResult r = runProcess({KVTOOL_BINARY, "info", dir.write("LOGO.AVI", movie)});
	EXPECT_EQ(r.exitCode, 0) << r.err;
	EXPECT_NE(r.out.find("AVI movie: 320 x 200 Cinepak, 3 frames"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("3 video chunks"), std::string::npos) << r.out;

	AviLayout stereo;
	stereo.channels = 2;
	r = runProcess({KVTOOL_BINARY, "info", dir.write("STEREO.AVI", makeAvi(stereo, frames))});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_NE(r.err.find("'" + dir.path() + "/STEREO.AVI': not a movie the engine plays"), std::string::npos)
		<< r.err;

	Bytes cut = movie;
	// The same cut of 60 bytes as for the frames command, here on three frames, so two remain
	// whole.
	cut.resize(cut.size() - 60);
	r = runProcess({KVTOOL_BINARY, "info", dir.write("CUT.AVI", cut)});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_NE(r.err.find("ends after 2 of its 3 frames"), std::string::npos) << r.err;
}

} // namespace
