// Whole scenes through Game::mainLoop on the headless platform: the title
// pictures dismissed with Return, a room whose walker moves behind a
// foreground box, the exit taken with Right, a garden with a kept walker and
// a mirrored bird, and Left ending the game. Object positions and frames are
// checked in every presented frame, and chosen frames against a picture
// composed independently; a frame that differs is written out as PPM files.

#include "game_rig.h"
#include "message_lines.h"
#include "platform/systemstub_headless.h"
#include "scene_world.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const int kTitles = 3;
const int kFirstRoomPresent = kTitles + 1;
const int kRightPresent = kFirstRoomPresent + 60;  // Right goes down after this present
const int kFirstGardenPresent = kRightPresent + 1; // the switch frame itself is not presented
const int kLeftPresent = kFirstGardenPresent + 30;

void press(SystemStub_Headless &stub, int present, const std::function<void(InputState &, bool)> &key) {
	stub.at(present, [key](SystemStub_Headless &s) { key(s._input, true); });
	stub.at(present + 1, [key](SystemStub_Headless &s) { key(s._input, false); });
}

void direction(InputState &in, uint8_t bit, bool down) {
	in.directionMask = down ? uint8_t(in.directionMask | bit) : uint8_t(in.directionMask & ~bit);
}

const SceneObject *findObject(const Game &g, const char *name) {
	for (int i = 0; i < g._sceneObjectsCount; ++i) {
		if (strcmp(g._sceneObjectsTable[i].name, name) == 0) {
			return &g._sceneObjectsTable[i];
		}
	}
	return nullptr;
}

// The composed screen against the expected picture; both written out when
// they differ.
::testing::AssertionResult frameMatches(const SceneWorld &world, const Game &g,
										const SystemStub_Headless &stub, bool inRoom, int present) {
	const std::vector<uint32_t> expected = world.expectedFrame(g, inRoom);
	return sameScreen(stub, expected, "scene-run-present" + std::to_string(present));
}

TEST(SceneRun, TwoScenesThroughTheMainLoop) {
	SceneWorld world;
	GameRig rig(world.dir);
	SystemStub_Headless &stub = rig.stub;
	Game &g = rig.start();
	for (int i = 1; i <= kTitles; ++i) {
		stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
	}
	press(stub, kRightPresent, [](InputState &in, bool down) { direction(in, kDirectionRight, down); });
	press(stub, kLeftPresent, [](InputState &in, bool down) { direction(in, kDirectionLeft, down); });
	stub.at(kLeftPresent + 50, [](SystemStub_Headless &s) { s._quitRequested = true; }); // if the exit fails

	std::vector<std::string> problems;
	const auto expect = [&problems](bool ok, int present, const std::string &what) {
		if (!ok) {
			problems.push_back("present " + std::to_string(present) + ": " + what);
		}
	};
	const std::vector<int> comparedRoom = {kFirstRoomPresent, kFirstRoomPresent + 20, kFirstRoomPresent + 55};
	const std::vector<int> comparedGarden = {kFirstGardenPresent, kFirstGardenPresent + 10, kLeftPresent};
	int roomFrames = 0, gardenFrames = 0;
	for (int n = kFirstRoomPresent; n <= kLeftPresent; ++n) {
		stub.at(n, [&, n](SystemStub_Headless &) {
			const bool inRoom = n < kFirstGardenPresent;
			expect(strcmp(g._currentSceneScn, inRoom ? "-01.SCN" : "GARDEN.SCN") == 0, n,
				   std::string("in scene ") + g._currentSceneScn);
			const SceneObject *walker = findObject(g, "WALKER");
			expect(walker != nullptr, n, "no walker");
			if (walker) {
				// One script pass a frame moves it 3 columns; the frame that
				// switched scenes ran but was not presented.
				const int frames = n - kFirstRoomPresent + (inRoom ? 0 : 1);
				expect(walker->xPrev == SceneWorld::kWalkerX + SceneWorld::kWalkerStep * frames, n,
					   "walker at x " + std::to_string(walker->xPrev));
				expect(walker->yPrev == SceneWorld::kWalkerY, n,
					   "walker at y " + std::to_string(walker->yPrev));
				const int first = g._sceneObjectMotionsTable[walker->motionNum1].firstFrameIndex;
				expect(walker->frameNumPrev - first == frames % 4, n, "walker frame");
			}
			expect((findObject(g, "LAMP") != nullptr) == inRoom, n, "the lamp belongs to the room only");
			const SceneObject *bird = findObject(g, "BIRD");
			expect((bird != nullptr) == !inRoom, n, "the bird belongs to the garden only");
			if (bird) {
				// Placed with its right edge at its start column, then 2 columns left a frame.
				const int frames = n - kFirstGardenPresent;
				expect(bird->xPrev == SceneWorld::kBirdX - 20 + 1 + SceneWorld::kBirdStep * frames, n,
					   "bird at x " + std::to_string(bird->xPrev));
				expect(bird->flipPrev == kFlipMirrored, n, "bird not mirrored");
			}
			const std::vector<int> &compared = inRoom ? comparedRoom : comparedGarden;
			if (std::find(compared.begin(), compared.end(), n) != compared.end()) {
				const ::testing::AssertionResult r = frameMatches(world, g, stub, inRoom, n);
				expect(bool(r), n, r.message());
			}
			++(inRoom ? roomFrames : gardenFrames);
		});
	}
	testing::internal::CaptureStderr();
	g.mainLoop();
	const std::string err = testing::internal::GetCapturedStderr();

	EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems.front() << "\n"
								  << err;
	EXPECT_EQ(roomFrames, kRightPresent - kFirstRoomPresent + 1);
	EXPECT_EQ(gardenFrames, kLeftPresent - kFirstGardenPresent + 1);
	// Left chose the exit to the end of the game: the loop ended by itself.
	EXPECT_EQ(stub._presentCount, kLeftPresent) << err;
	EXPECT_FALSE(stub._quitRequested);
	EXPECT_EQ(stub._shutdownCount, 1);
	// This world has no global resource files (bag, life bar): their
	// messages are the only ones expected.
	EXPECT_EQ(linesWithout(err, "Unable to open '..\\kavelto."), "");
}

} // namespace
