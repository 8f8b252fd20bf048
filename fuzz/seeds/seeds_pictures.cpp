// Backgrounds in both WGP forms, and movies of Cinepak frames of every chunk
// kind the decoder reads.
#include "avi.h"
#include "seeds.h"
#include "wgp.h"

void seedWgp(const SeedWriter &out) {
	// Small pictures keep the inputs short; odd widths pad their rows.
	out.add("bitmap-flat.wgp", makeWgpBitmap(makePicture(8, 4, kPictureFlat)));
	out.add("bitmap-odd.wgp", makeWgpBitmap(makePicture(13, 7, kPictureNoise)));
	out.add("packed-scene.wgp", makeWgpPacked(makePicture(64, 40, kPictureScene)));
	WgpPackedOptions pieces;
	pieces.pieceBytes = 700;
	pieces.zeroLengthChunks = true;
	out.add("packed-pieces.wgp", makeWgpPacked(makePicture(48, 30, kPictureStripes), pieces));
	WgpPackedOptions shortUnits;
	shortUnits.storedShort = true;
	shortUnits.pieceBytes = 1000;
	out.add("packed-stored-short.wgp", makeWgpPacked(makePicture(33, 33, kPictureNoise, 5), shortUnits));
}

// A codebook entry whose colours depend on i, so that a wrong index shows. The callers here pass 0
// to 7, which keeps the values in range: entry 7 has y 112, 152, 192 and 232, u 3 and v 1.
static CinepakEntry entry(int i) {
	CinepakEntry e;
	for (int k = 0; k < 4; ++k) {
		e.y[k] = uint8_t(i * 16 + k * 40);
	}
	e.u = int8_t(i * 9 - 60);
	e.v = int8_t(50 - i * 7);
	return e;
}

// Strips of 100 rows: 80 x 25 blocks of 4 x 4 pixels each.
static std::vector<CinepakBlock> blocks(int n, bool inter, int seed) {
	std::vector<CinepakBlock> v(static_cast<size_t>(n));
	for (int i = 0; i < n; ++i) {
		// The seed shifts which blocks are skipped: with seed 1, inter blocks 2, 5, 8 and so on.
		v[size_t(i)].skip = inter && ((i + seed) % 3 == 0);
		v[size_t(i)].v4 = (i + seed) % 2 == 0;
		for (int k = 0; k < 4; ++k) {
			// The remainder keeps the indexes within the eight entries of the full codebook that
			// frame() builds.
			v[size_t(i)].index[k] = uint8_t((i + k + seed) % 8);
		}
	}
	return v;
}

// Kind 0 brings both full codebooks and all blocks, kind 1 replaces a few entries and updates some
// blocks, and any other kind uses V1 blocks alone. Within a strip the codebooks come before the
// blocks that look them up.
static Bytes frame(int kind) {
	std::vector<CinepakEntry> book;
	for (int i = 0; i < 8; ++i) {
		book.push_back(entry(i));
	}
	std::vector<CinepakStrip> strips(2);
	for (int s = 0; s < 2; ++s) {
		CinepakStrip &strip = strips[size_t(s)];
		switch (kind) {
		case 0:
			strip.chunks.push_back({kCinepakV4Full, cinepakFullCodebook(book)});
			strip.chunks.push_back({kCinepakV1Full, cinepakFullCodebook(book)});
			strip.chunks.push_back({kCinepakIntra, cinepakIntraBlocks(blocks(2000, false, s))});
			break;
		case 1:
			strip.chunks.push_back(
				{kCinepakV1Selective, cinepakSelectiveCodebook({{3, entry(5)}, {200, entry(1)}})});
			strip.chunks.push_back({kCinepakV4Selective, cinepakSelectiveCodebook({{0, entry(2)}})});
			strip.chunks.push_back({kCinepakInter, cinepakInterBlocks(blocks(2000, true, s + 1))});
			break;
		default:
			// One index byte per block: the first strip uses entry 1 throughout, the second entry
			// 2.
			strip.chunks.push_back({kCinepakV1Only, cinepakV1OnlyBlocks(Bytes(2000, uint8_t(s + 1)))});
			break;
		}
	}
	return makeCinepakFrame(strips, kind == 0 ? 0 : 1);
}

void seedAvi(const SeedWriter &out) {
	// Past the player's four sound chunks of pre-roll, so that its sound is
	// mixed too.
	std::vector<AviFrame> frames;
	for (int i = 0; i < 8; ++i) {
		AviFrame f;
		f.audio.push_back(Bytes(size_t(400 + i * 2), uint8_t(128 + i)));
		// The kinds go round 0, 1, 2, so the movie opens with full codebooks for the later frames
		// to build on.
		f.video.push_back(frame(i % 3));
		frames.push_back(f);
	}
	out.add("eight-frames.avi", makeAvi(AviLayout(), frames));
	AviLayout bare;
	bare.withIndex = false;
	bare.withSeparator = false;
	out.add("no-index.avi", makeAvi(bare, {frames[0]}));
	AviLayout slow;
	// A second and a half per frame.
	slow.usPerFrame = 1500000;
	slow.audioFormatSize = 18;
	// Kind 2 comes first here, so the movie starts with blocks and no codebook ahead of them.
	out.add("slow-frames.avi", makeAvi(slow, {frames[2], frames[1]}));
	AviLayout claims;
	claims.framesCount = 50;
	out.add("claims-more-frames.avi", makeAvi(claims, {frames[0]}));
}
