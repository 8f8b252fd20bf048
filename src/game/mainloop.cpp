#include "game/game.h"

#include "audio/mixer.h"
#include "common/file.h"
#include "common/util.h"
#include "game/fixed_names.h"
#include "movies/avi_player.h"
#include "parsers/text.h"
#include "platform/systemstub.h"
#include "saveload/save_file.h"
#include "ui/player_layer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char *kWindowTitle = "Kavelto";
static const char *kDemoEndSave = "A16.SAV";
static const char *kFlyScenePrefix = "FLY";

void Game::mainLoop() {
	startUp();
	while (runFrame()) {
	}
	if (_stub->_quitRequested) {
		_ui->autosaveOnQuit();
	}
	tearDown();
}

bool Game::startUp() {
	_stub->init(kWindowTitle, kScreenWidth, kScreenHeight);
	allocateBuffers();
	loadGlobalResources();
	_mixer->openAudio();
	resetGameState();
	if (!startInSave()) {
		if (!_isDemo) {
			for (const char *movie : kOpeningMovies) {
				playMovie(movie);
			}
		}
		displayTitleBitmaps();
	}
	_lastFrameTimeStamp = _stub->getTimeMs();
	return !_stub->_quitRequested;
}

// One frame: a pending scene switch, the input tables, the script pass
// (which draws the frame), the presentation and the wait for the frame's
// end unless a switch is pending, then a requested dialogue. A switch that
// restarts the iteration (the end of the demo) returns true without
// running the rest of the frame.
//
// Every frame polls the events, also one that skips the wait: a script that
// takes an exit on every pass would otherwise never see a quit.
bool Game::runFrame() {
	if (_stub->_quitRequested) {
		return false;
	}
	if (_switchScene) {
		_switchScene = false;
		if (!switchScene()) {
			return false;
		}
		if (_switchScene) {
			_stub->handleEvents();
			return true;
		}
	}
	if (_stub->_input.menuRequested && !openPlayerMenu()) {
		return !_stub->_quitRequested;
	}
	updateKeysPressedTable();
	updateMouseButtonsMask();
	runObjectsScript();
	if (!_switchScene) {
		if (_ui->_messageShown) {
			_ui->drawMessage();
		}
		_stub->presentScreen();
		waitForNextFrame();
		_ui->sceneFramePlayed(_lastFrameTimeStamp);
	} else {
		_stub->handleEvents();
	}
	if (_startDialogue) {
		_startDialogue = false;
		handleDialogue();
		if (_stub->_quitRequested) {
			return false;
		}
	}
	return true;
}

// A save named on the command line replaces the startup scene as the first
// switch; a slot number also becomes the slot of the save and load keys.
bool Game::startInSave() {
	if (_startLoadSlot < 0 || !_ui->loadSlot(_startLoadSlot)) {
		return false;
	}
	if (_startLoadSlot != kAutosaveSlot) {
		_stateSlot = _startLoadSlot;
	}
	return true;
}

// The player's menu, between two frames of the scene view (the game stands
// still while it is open); false when the frame must not go on: the player
// quit, or a load from the menu waits for its switch.
bool Game::openPlayerMenu() {
	_ui->runMenu();
	return !_stub->_quitRequested && !_switchScene;
}

// Sleeps in 10 ms steps, polling events, until 50 ms have passed since the
// previous frame; at least one sleep and one poll happen every frame.
void Game::waitForNextFrame() {
	const uint32_t deadline = _lastFrameTimeStamp + kFrameDurationMs;
	do {
		_stub->sleepMs(kFrameSleepMs);
		_stub->handleEvents();
		if (_stub->_input.fastMode) {
			break;
		}
	} while (int32_t(_stub->getTimeMs() - deadline) < 0);
	_lastFrameTimeStamp = _stub->getTimeMs();
}

void Game::tearDown() {
	clearSceneData(-1);
	freeBuffers();
	freeGlobalResources();
	_mixer->closeAudio();
	_stub->shutdown();
}

bool Game::switchScene() {
	const char *name = _nextSceneScn;
	if (stringEndsWith(name, "SCN")) {
		win16_sndPlaySound(kSndStop, nullptr);
		debug(kDebugGame, "switch to scene '%s'", name);
		if (strcmp(name, kEndOfGameScene) == 0) {
			debug(kDebugInfo, "End of game");
			return false;
		}
		memmove(_currentSceneScn, name, sizeof(_currentSceneScn));
		parseSCN(_currentSceneScn);
		_objectFileAdded = false;
	} else if (stringEndsWith(name, "SAV")) {
		if (_isDemo && strcmp(name, kDemoEndSave) == 0) {
			debug(kDebugGame, "End of demo interactive part");
			resetGameState();
			return true; // _switchScene is set again: the iteration restarts
		}
		warning("Ignoring savestate load '%s'", name);
	} else {
		debug(kDebugGame, "load mov '%s'", name);
		loadMOV(name);
		_objectFileAdded = true;
	}
	if (_loadState) {
		_loadState = false;
		loadState(_loadSlot, false);
		playSceneMusic();
		memset(_keysPressed, 0, sizeof(_keysPressed));
	}
	KV_CHECK(_sceneObjectsCount != 0);
	if (_currentBagObject == -1) {
		_currentBagObject = (_bagObjectsCount > 0) ? 0 : -1;
	}
	if (_loadDataState != kLoadDataNone) {
		_stub->setPalette(_bitmapBuffer0 + kBitmapPaletteOffset, 256);
	}
	_gameOver = false;
	_isFlyScene = (strncmp(_currentSceneScn, kFlyScenePrefix, 3) == 0) ? 1 : 0;
	return true;
}

void Game::playMovie(const char *name) {
	const size_t len = strlen(_dataPath) + 1 + strlen(name) + 1;
	char *path = (char *)malloc(len);
	if (!path) {
		return;
	}
	snprintf(path, len, "%s/%s", _dataPath, name);
	File f;
	if (f.open(path, "rb")) {
		ReadingFileScope reading(path);
		_stub->fillRect(0, 0, kScreenWidth, kScreenHeight, 0);
		_stub->presentScreen();
		_mixer->closeAudio();
		// The movie player takes the audio device and the file here.
		AVI_Player player(_stub);
		player.play(&f);
		_mixer->openAudio();
	}
	f.close();
	free(path);
}
