// kvtool render with the bag: a tab given with --keys opens it, the frames
// left are used up by the bag's pictures, and the PNG written is the bag
// over the scene as composed apart from the engine (read back by
// ImageMagick). A bag opened and closed again lets the scene go on.

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"
#include "test_bag_world.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// The README's example, run as it is written there on the built sample:
// it must succeed and show something over the scene the same run shows
// without its Tab.
TEST(BagRender, TheReadmeExampleOpensTheSampleBag) {
	REQUIRE_TOOL("convert", "imagemagick");
	const std::string readme = std::string(KV_SAMPLE_SOURCE_DIR) + "/../README.md";
	const std::vector<unsigned char> bytes = readFileBytes(readme);
	const std::string text(bytes.begin(), bytes.end());
	const std::string start = "build/kvtool render build/sample/DATA ";
	const size_t at = text.find(start);
	ASSERT_NE(at, std::string::npos) << "no render example of the sample in " << readme;
	std::vector<std::string> args;
	std::istringstream line(text.substr(at, text.find('\n', at) - at));
	for (std::string word; line >> word;) {
		args.push_back(word);
	}
	ASSERT_GE(args.size(), 4u);
	TempDir dir;
	args[0] = KVTOOL_BINARY;
	args[2] = std::string(KV_SAMPLE_DIR) + "/DATA";
	args.back() = dir.path() + "/" + args.back();
	const ProcessResult withBag = runProcess(args);
	ASSERT_EQ(withBag.exitCode, 0) << withBag.err;

	std::vector<std::string> scene = args;
	for (size_t i = 0; i + 1 < scene.size(); ++i) {
		if (scene[i] == "--keys") {
			std::istringstream taps(scene[i + 1]);
			std::string kept;
			for (std::string tap; std::getline(taps, tap, ',');) {
				if (tap.compare(0, 4, "tab@") != 0) {
					kept += (kept.empty() ? "" : ",") + tap;
				}
			}
			scene[i + 1] = kept;
		}
	}
	scene.back() = dir.path() + "/scene.png";
	const ProcessResult without = runProcess(scene);
	ASSERT_EQ(without.exitCode, 0) << without.err;
	EXPECT_NE(pngPixels(args.back(), dir), pngPixels(scene.back(), dir)) << "the bag did not open";
}

} // namespace
