// A scene whose script takes an exit on every pass: every frame then skips
// the presentation and the wait, and the frame loop must still poll the
// events each frame and end on a quit request.

#include "data_dir.h"
#include "game_rig.h"
#include "mov.h"
#include "picture.h"
#include "scene_text.h"
#include "script_asm.h"
#include "spr.h"
#include "wgp.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <gtest/gtest.h>

namespace {

// The quit arrives with the first poll of the 50th frame, as a close of
// the window would.
class QuitAtFrame : public SystemStub_Headless {
public:
	static constexpr int kQuitFrame = 50;
	int frame = 0; // counted by the test's loop
	void handleEvents() override {
		SystemStub_Headless::handleEvents();
		if (frame == kQuitFrame) {
			_quitRequested = true;
		}
	}
};

struct ExitCase {
	const char *name;
	const char *condition; // of the statement that takes exit 1
	const char *exit;      // where exit 1 leads
	bool keyHeld;          // Right is held from the start
};

class EveryPassExitTest : public testing::TestWithParam<ExitCase> {};

Bytes oneObjectFile(const char *condition) {
	const std::string script =
		std::string("statement\n\t") + condition + "\ndo\n\toop_switchSceneClearBoxes 1\nend\n";
	Bytes code;
	std::string why;
	EXPECT_TRUE(assembleScript(script, &code, &why)) << why;
	MovWriter mov("LOOP.SPR", "..\\wgp\\room.wgp");
	mov.object({"LOOP", {movtag::position(100, 100), movtag::mode(1)}});
	mov.script(code);
	return mov.bytes();
}

TEST_P(EveryPassExitTest, AQuitEndsTheLoop) {
	const ExitCase &c = GetParam();
	GameRigOn<QuitAtFrame> rig;
	rig.dir.add("..\\wgp\\room.wgp", makeWgpBitmap(makePicture(640, 480, kPictureScene, 3)));
	rig.dir.add("..\\mov\\LOOP.SPR", makeSpr({{makeSolidSprFrame(8, 8, 5)}}));
	rig.dir.add("..\\mov\\loop.mov", oneObjectFile(c.condition));
	const std::string scene = SceneText()
								  .sceneNumber(1)
								  .movies({"..\\mov\\loop.mov"})
								  .screen("..\\wgp\\room.wgp")
								  .scenes({{1, c.exit}})
								  .end()
								  .text();
	rig.dir.add("-01.SCN", Bytes(scene.begin(), scene.end()));
	Game &g = rig.start();
	g.startUp();
	if (c.keyHeld) {
		rig.stub._input.directionMask = kDirectionRight;
	}
	testing::internal::CaptureStderr();
	int &frame = rig.stub.frame;
	while (frame < 1000 && (++frame, g.runFrame())) {
	}
	testing::internal::GetCapturedStderr();
	// Only the first frame, whose pass runs no script yet, is shown; every
	// later one takes the exit. The frame after the one that polled the quit
	// does nothing but end the loop.
	EXPECT_LE(rig.stub._presentCount, 1);
	EXPECT_EQ(frame, QuitAtFrame::kQuitFrame + 1);
	EXPECT_TRUE(rig.stub._quitRequested);
	g.tearDown();
}

INSTANTIATE_TEST_SUITE_P(Exits, EveryPassExitTest,
						 testing::Values(ExitCase{"OwnScene", "cop_true", "-01.SCN", false},
										 ExitCase{"SavedGameName", "cop_true", "A1.SAV", false},
										 ExitCase{"OwnSceneOnAKeyHeldOnce", "cop_isKeyPressed 39", "-01.SCN",
												  true}),
						 [](const testing::TestParamInfo<ExitCase> &i) { return std::string(i.param.name); });

} // namespace
