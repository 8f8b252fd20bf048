// Our Cinepak decoder against ffmpeg's, a decoder nobody here wrote: every
// frame of movies made by ffmpeg's encoder, and of frames the kit makes
// with the chunk kinds that encoder never emits, converted to RGB by the
// rule of ffmpeg's decoder, equals ffmpeg's decode byte for byte.

#include "temp_dir.h"
#include "test_movie_fixture.h"

#include <random>

namespace {

void expectSameFrames(const std::string &movie, const std::string &dir, size_t expectedFrames) {
	const std::vector<Bytes> theirs = ffmpegFrames(movie, dir);
	bool opened = false;
	const std::vector<Bytes> ours = ourFrames(movie, &opened);
	ASSERT_TRUE(opened) << "the demuxer refused " << movie;
	ASSERT_EQ(theirs.size(), expectedFrames) << "ffmpeg decoded another number of frames";
	ASSERT_EQ(ours.size(), expectedFrames);
	for (size_t i = 0; i < ours.size(); ++i) {
		ASSERT_TRUE(ours[i] == theirs[i])
			<< "frame " << i << ": first difference at " << firstDifference(ours[i], theirs[i]);
	}
}

TEST(CinepakOracle, FfmpegEncodedMovieDecodesAsFfmpegDecodesIt) {
	REQUIRE_FFMPEG();
	TempDir dir;
	std::string movie;
	ASSERT_TRUE(makeOracleMovie(dir.path(), 24, &movie));
	expectSameFrames(movie, dir.path(), 24);
}

std::vector<CinepakEntry> randomBook(std::mt19937 &rng, int n) {
	std::vector<CinepakEntry> book(n);
	for (CinepakEntry &e : book) {
		for (uint8_t &y : e.y) {
			y = uint8_t(rng());
		}
		e.u = int8_t(rng());
		e.v = int8_t(rng());
	}
	return book;
}

// Blocks of one 100-row strip: 2000 of them.
std::vector<CinepakBlock> randomBlocks(std::mt19937 &rng, bool withSkips, int books) {
	std::vector<CinepakBlock> blocks(2000);
	for (CinepakBlock &b : blocks) {
		b.skip = withSkips && rng() % 3 == 0;
		b.v4 = rng() % 2 == 0;
		for (uint8_t &i : b.index) {
			i = uint8_t(rng() % books);
		}
	}
	return blocks;
}

std::vector<std::pair<int, CinepakEntry>> randomSelection(std::mt19937 &rng) {
	std::vector<std::pair<int, CinepakEntry>> sel;
	for (int i = 0; i < 256; ++i) {
		if (rng() % 5 == 0) {
			sel.push_back({i, randomBook(rng, 1)[0]});
		}
	}
	return sel;
}

// Frames of every chunk kind: full codebooks with intra blocks, selective
// codebooks with inter blocks that skip, V1-only strips, and strips with
// codebooks of their own (flags bit 0).
std::vector<Bytes> kitFrames() {
	std::mt19937 rng(8);
	std::vector<Bytes> frames;
	auto fullStrip = [&](bool skips) {
		CinepakStrip s;
		s.chunks.push_back({kCinepakV4Full, cinepakFullCodebook(randomBook(rng, 256))});
		s.chunks.push_back({kCinepakV1Full, cinepakFullCodebook(randomBook(rng, 256))});
		s.chunks.push_back({uint16_t(skips ? kCinepakInter : kCinepakIntra),
							skips ? cinepakInterBlocks(randomBlocks(rng, true, 256))
								  : cinepakIntraBlocks(randomBlocks(rng, false, 256))});
		return s;
	};
	frames.push_back(makeCinepakFrame({fullStrip(false), fullStrip(false)}, 1));
	for (int f = 0; f < 2; ++f) {
		CinepakStrip a, b;
		a.chunks.push_back({kCinepakV4Selective, cinepakSelectiveCodebook(randomSelection(rng))});
		a.chunks.push_back({kCinepakV1Selective, cinepakSelectiveCodebook(randomSelection(rng))});
		a.chunks.push_back({kCinepakInter, cinepakInterBlocks(randomBlocks(rng, true, 256))});
		b.chunks.push_back({kCinepakInter, cinepakInterBlocks(randomBlocks(rng, true, 256))});
		frames.push_back(makeCinepakFrame({a, b}, uint8_t(f)));
	}
	CinepakStrip v1a, v1b;
	std::vector<uint8_t> indices(2000);
	for (uint8_t &i : indices) {
		i = uint8_t(rng());
	}
	v1a.chunks.push_back({kCinepakV1Only, cinepakV1OnlyBlocks(indices)});
	v1b.chunks.push_back({kCinepakV1Full, cinepakFullCodebook(randomBook(rng, 100))});
	std::vector<uint8_t> few(2000);
	for (uint8_t &i : few) {
		i = uint8_t(rng() % 100);
	}
	v1b.chunks.push_back({kCinepakV1Only, cinepakV1OnlyBlocks(few)});
	frames.push_back(makeCinepakFrame({v1a, v1b}, 1));
	frames.push_back(makeCinepakFrame({fullStrip(true), fullStrip(true)}, 0));
	return frames;
}

TEST(CinepakOracle, KitFramesOfEveryChunkKindDecodeAsFfmpegDecodesThem) {
	REQUIRE_FFMPEG();
	TempDir dir;
	std::vector<AviFrame> frames;
	for (const Bytes &f : kitFrames()) {
		AviFrame af;
		af.audio.push_back(Bytes(2940, 0x80));
		af.video.push_back(f);
		frames.push_back(af);
	}
	const std::string movie = dir.path() + "/KIT.AVI";
	ASSERT_TRUE(writeFileBytes(movie, makeAvi(AviLayout(), frames)));
	expectSameFrames(movie, dir.path(), frames.size());
}

} // namespace
