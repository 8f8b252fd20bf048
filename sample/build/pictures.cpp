// The pictures that are files of their own: backgrounds, title pictures,
// the global files, the dialogue's faces and frame, bag pictures.

#include "sample_build.h"

#include "art.h"
#include "dialogue_frame.h"
#include "global_files.h"
#include "spr.h"
#include "wgp.h"

namespace {

// A face or closing-animation file: one motion, each picture held for a
// few frames of the dialogue (one frame is 50 ms).
Bytes faceFile(const std::vector<Picture> &pictures, int hold) {
	SprMotion motion;
	const int n = int(pictures.size()) * hold;
	for (int k = 0; k < n; ++k) {
		const Picture &p = pictures[k / hold];
		motion.push_back(makeSprFrame(p.width, p.height, p.pixels, int16_t((k + 1) % n)));
	}
	return makeSpr({motion});
}

} // namespace

void buildPictures(BuildContext &ctx) {
	// Titles are plain bitmaps; the scenes use both forms the game has.
	ctx.add("..\\wgp\\title.bmp", makeWgpBitmap(drawTitle(0)));
	ctx.add("..\\wgp\\title1.bmp", makeWgpBitmap(drawTitle(1)));
	ctx.add("..\\wgp\\title2.bmp", makeWgpBitmap(drawTitle(2)));
	ctx.add("..\\wgp\\quay.wgp", makeWgpPacked(drawQuay()));
	ctx.add("..\\wgp\\market.wgp", makeWgpPacked(drawMarket()));
	ctx.add("..\\wgp\\cliff.wgp", makeWgpBitmap(drawCliff()));
	ctx.add("..\\wgp\\lightrm.wgp", makeWgpPacked(drawLighthouseRoom()));
	ctx.add("..\\wgp\\theend.wgp", makeWgpBitmap(drawTheEnd()));

	// The game reads "..\kavelto.spr" into its 65535-byte scratch buffer.
	for (const auto &f : makeGlobalFiles(drawGlobalPictures(), false)) {
		if (f.first == "..\\kavelto.spr" && f.second.size() > 65535) {
			ctx.fail("the global sprites do not make a kavelto.spr of at most 65535 bytes");
		}
		ctx.add(f.first, f.second);
	}

	const Picture frame = drawFaceFrame();
	ctx.add("..\\wgp\\frame.spr", makeDialogueFrame(frame.width, frame.height, frame.pixels));
	ctx.add("..\\wgp\\tessaf.spr", faceFile(drawFace(false), 3));
	ctx.add("..\\wgp\\keeperf.spr", faceFile(drawFace(true), 3));
	ctx.add("..\\wgp\\kiss.spr", faceFile(drawClosing(), 4));

	ctx.add("..\\bag\\matches.raw", makeRawSprite(drawMatches()));
}
