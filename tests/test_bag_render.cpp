// kvtool render with the bag: a tab given with --keys opens it, the frames
// left are used up by the bag's pictures, and the PNG written is the bag
// over the scene as composed apart from the engine (read back by
// ImageMagick). A bag opened and closed again lets the scene go on.

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"
#include "test_bag_world.h"

#include <gtest/gtest.h>

namespace {

// The pixels of a PNG as ImageMagick reads them, as 0x00RRGGBB values.
std::vector<uint32_t> pngPixels(const std::string &png, const TempDir &dir) {
	const std::string raw = dir.path() + "/pixels.rgb";
	const ProcessResult r = runProcess({"/bin/sh", "-c", "convert '" + png + "' -depth 8 rgb:'" + raw + "'"});
	EXPECT_EQ(r.exitCode, 0) << r.err;
	const std::vector<unsigned char> b = readFileBytes(raw);
	std::vector<uint32_t> px(b.size() / 3);
	for (size_t i = 0; i < px.size(); ++i) {
		px[i] = (uint32_t(b[3 * i]) << 16) | (uint32_t(b[3 * i + 1]) << 8) | b[3 * i + 2];
	}
	return px;
}

TEST(BagRender, TabShowsTheBagAndTheRunEndsInIt) {
	REQUIRE_TOOL("convert", "imagemagick");
	const BagScene scene(false, "", 585, 23);
	TempDir dir;
	const std::string png = dir.path() + "/bag.png";
	// Frames 1 to 3 present pictures 4 to 6; Tab goes down after 6; frame 4
	// opens the bag, and its pictures 7, 8, 9 end the six frames.
	const ProcessResult r = runProcess({KVTOOL_BINARY, "render", scene.dir.path(), "--frames", "6", "--keys",
										"return@1,return@2,return@3,tab@6", png});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	BagView v;
	v.objects = scene.objects;
	v.object = 0; // the first object the Bag section granted
	const Canvas before = scene.sceneView(v);
	v.lifeFrame = 2; // the third pass
	EXPECT_TRUE(samePixels(pngPixels(png, dir), scene.bagOver(before, v).rgb(scene.room), "bag-render"));
}

TEST(BagRender, ABagClosedAgainLetsTheSceneGoOn) {
	REQUIRE_TOOL("convert", "imagemagick");
	const BagScene scene(false, "", 585, 23);
	TempDir dir;
	const std::string png = dir.path() + "/scene.png";
	const ProcessResult r =
		runProcess({KVTOOL_BINARY, "render", scene.dir.path(), "--frames", "12", "--keys",
					"return@1,return@2,return@3,tab@6,right@8,right@10,right@12,tab@14", png});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	BagView v;
	v.objects = scene.objects;
	v.action = 3; // three times Right: the object row, the key
	v.object = 0;
	EXPECT_TRUE(samePixels(pngPixels(png, dir), scene.sceneView(v).rgb(scene.room), "bag-render-closed"));
}

} // namespace
