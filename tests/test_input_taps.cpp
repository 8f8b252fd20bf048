// Taps on the SDL platform (dummy drivers): a key, joystick button or mouse
// button that goes down and up before a single poll still reaches the next
// reader exactly once: each title picture, the frame after the poll (not the
// one after it), and the movie player's skip. Held keys count in every frame
// as they always did.

#include "avi.h"
#include "game_rig.h"
#include "scene_world.h"
#include "sdl_events.h"
#include "temp_dir.h"

#include "common/file.h"
#include "game/game.h"
#include "movies/avi_player.h"
#include "platform/systemstub_sdl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {

// The SDL platform with events pushed right after chosen presents, so that
// they wait in the queue for the next poll. A run that never gets its keys
// quits after a few seconds of polls instead of hanging.
class TapStub : public SystemStub_SDL {
public:
	static const int kMaxPolls = 500;
	std::map<int, std::function<void()>> afterPresent; // by present number, 1 for the first
	int presents = 0, polls = 0, pictures = 0;
	std::function<void()> afterPicture; // after each movie picture

	TapStub() {
		setenv("SDL_VIDEODRIVER", "dummy", 1);
		setenv("SDL_AUDIODRIVER", "dummy", 1);
	}
	void presentScreen() override {
		SystemStub_SDL::presentScreen();
		const auto it = afterPresent.find(++presents);
		if (it != afterPresent.end()) {
			it->second();
		}
	}
	void unlockYuvOverlay() override {
		SystemStub_SDL::unlockYuvOverlay();
		++pictures;
		if (afterPicture) {
			afterPicture();
		}
	}
	void handleEvents() override {
		SystemStub_SDL::handleEvents();
		if (++polls > kMaxPolls) {
			_quitRequested = true;
		}
	}
};

void tapKey(SDLKey sym) {
	EXPECT_TRUE(pushKey(sym, true) && pushKey(sym, false));
}

// Return, Space, Up, joystick button 14 (Shift) and the left mouse button,
// all tapped before one poll.
void tapEverything() {
	tapKey(SDLK_RETURN);
	tapKey(SDLK_SPACE);
	tapKey(SDLK_UP);
	EXPECT_TRUE(pushJoystickButton(14, true) && pushJoystickButton(14, false));
	EXPECT_TRUE(pushMouseButton(SDL_BUTTON_LEFT, true, 50, 60) &&
				pushMouseButton(SDL_BUTTON_LEFT, false, 50, 60));
}

std::vector<int> pressedKeys(const Game &g) {
	std::vector<int> keys;
	for (int k = 0; k < 128; ++k) {
		if (g._keysPressed[k]) {
			keys.push_back(k);
		}
	}
	return keys;
}

TEST(InputTaps, TitlePicturesAndFramesSeeEachTapOnce) {
	SceneWorld world;
	GameRigOn<TapStub> rig(world.dir);
	TapStub &stub = rig.stub;
	// Presents 1 to 3 are the title pictures, then one a frame.
	for (int n = 1; n <= 3; ++n) {
		stub.afterPresent[n] = [] { tapKey(SDLK_RETURN); };
	}
	stub.afterPresent[4] = tapEverything;
	stub.afterPresent[6] = [] { EXPECT_TRUE(pushKey(SDLK_DOWN, true)); };
	stub.afterPresent[8] = [] { EXPECT_TRUE(pushKey(SDLK_DOWN, false)); };
	Game &g = rig.start();
	testing::internal::CaptureStderr();
	const bool started = g.startUp();
	const int titlePolls = stub.polls;
	std::vector<std::vector<int>> keys;
	std::vector<int> clicks;
	for (int frame = 1; started && frame <= 6; ++frame) {
		EXPECT_TRUE(g.runFrame()) << frame;
		keys.push_back(pressedKeys(g));
		clicks.push_back(g._mouseButtonsMask);
	}
	g.tearDown();
	testing::internal::GetCapturedStderr();
	ASSERT_TRUE(started) << "a tapped Return did not pass the title pictures";
	EXPECT_LT(titlePolls, 20) << "each picture took its tap at the first poll";
	EXPECT_STREQ(g._currentSceneScn, "-01.SCN");
	const std::vector<std::vector<int>> expectedKeys = {
		{}, {13, 16, 32, 38}, {}, {40}, {40}, {},
	};
	EXPECT_EQ(keys, expectedKeys);
	EXPECT_EQ(clicks, std::vector<int>({0, 1, 0, 0, 0, 0}));
}

TEST(InputTaps, ATappedReturnSkipsTheMovie) {
	TempDir dir;
	std::vector<AviFrame> frames(6);
	for (AviFrame &f : frames) {
		f.audio.push_back(Bytes(2940, 0x80));
		f.video.push_back(makeCinepakFrame({CinepakStrip(), CinepakStrip()}));
	}
	const std::string path = dir.write("MOVIE.AVI", makeAvi(AviLayout(), frames));
	TapStub stub;
	stub.init("Kavelto", 640, 480);
	stub.afterPicture = [&stub] {
		if (stub.pictures == 2) {
			tapKey(SDLK_RETURN);
		}
	};
	File f;
	ASSERT_TRUE(f.open(path.c_str(), "rb"));
	AVI_Player player(&stub);
	player.play(&f);
	EXPECT_EQ(stub.pictures, 2) << "the tap did not end the movie";
	EXPECT_FALSE(stub._input.returnPressed) << "the skip used the tap up";
	EXPECT_FALSE(stub._quitRequested);
	stub.shutdown();
}

} // namespace
