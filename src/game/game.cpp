#include "game/game.h"

#include "ui/player_layer.h"

#include "audio/mixer.h"
#include "common/fs.h"
#include "common/util.h"
#include "game/fixed_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

Game::Game(SystemStub *stub, const char *dataPath, const char *savePath, const char *musicPath)
	: _fs(new FileSystem(dataPath)), _stub(stub), _dataPath(dataPath), _savePath(savePath),
	  _musicPath(musicPath) {
	_rnd.setSeed(uint16_t(time(nullptr)));
	_mixer = new Mixer(stub);
	_ui = new PlayerLayer(*this);
	_stateSlot = 1;
	if (_fs->exists(kStartupScenes[0])) {
		_startupScene = kStartupScenes[0];
	} else if (_fs->exists(kStartupScenes[1])) {
		_startupScene = kStartupScenes[1];
	} else {
		error("Unable to find startup scene file");
	}
	_isDemo = _fs->exists("-00.SCN");
}

Game::~Game() {
	// The main loop has released the scene data and buffers on its way out;
	// what is left (the bag pictures, or everything when the loop never ran)
	// goes here, and so does what a parse or a dialogue held when the Game
	// went in the middle of it (a run ended at a fatal check, which the fuzz
	// builds unwind).
	free(_sceneDescriptionData);
	_sceneDescriptionData = nullptr;
	unloadDialogueData();
	free(_dialogueFrameSpriteData);
	_dialogueFrameSpriteData = nullptr;
	for (int set = 0; set < kDialogueSpriteSets; ++set) {
		freeDialogueSprite(set);
	}
	free(_dialogueRequestCopy);
	freeTablePointers();
	freeBuffers();
	freeGlobalResources();
	delete _ui;
	delete _mixer;
	delete _fs;
}

void Game::freeTablePointers() {
	_frameCache.clear();
	for (int i = 0; i < NUM_SCENE_OBJECT_FRAMES; ++i) {
		free(_sceneObjectFramesTable[i].data);
		_sceneObjectFramesTable[i].data = nullptr;
	}
	for (int i = 0; i < NUM_SCENE_ANIMATIONS; ++i) {
		free(_animationsTable[i].scriptData);
		_animationsTable[i].scriptData = nullptr;
	}
	for (int i = 0; i < NUM_BAG_OBJECTS; ++i) {
		free(_bagObjectsTable[i].data);
		_bagObjectsTable[i].data = nullptr;
	}
}

void Game::resetGameState() {
	_mixer->stopAll();
	_mixerSoundId = -1;
	_mixerMusicId = -1;
	_bagSlotMarkerFrame = _itemHighlightFrame = _lifeIndicatorFrame = 0;
	_dialogueResult = 0;
	_dialogueEnded = false;
	memset(_varsTableSceneStart, 0, sizeof(_varsTableSceneStart));
	memset(_varsTable, 0, sizeof(_varsTable));
	_switchScene = true;
	_dialogueStartNode = _dialogueFile = nullptr;
	_dialogueSpriteFileLeft = _dialogueSpriteFileRight = nullptr;
	_startDialogue = _loadState = _gameOver = _objectFileAdded = false;
	_loadDataState = kLoadDataNone;
	_currentBagAction = 0;
	_currentBagObject = -1;
	_soundPriority = 0;
	_lifeBarDisplayed = false;
	memset(_keysPressed, 0, sizeof(_keysPressed));
	_bagPosX = kBagDefaultX;
	_bagPosY = kBagDefaultY;
	_musicTrack = 0;
	_currentMusic[0] = _currentSceneWgp[0] = _nextSceneScn[0] = _currentSceneScn[0] = 0;
	_sceneNumber = 0;

	freeTablePointers();
	memset(_sortedSceneObjectsTable, 0, sizeof(_sortedSceneObjectsTable));
	memset(_sceneObjectsTable, 0, sizeof(_sceneObjectsTable));
	memset(_animationsTable, 0, sizeof(_animationsTable));
	memset(_soundBuffersTable, 0, sizeof(_soundBuffersTable));
	memset(_boxesTable, 0, sizeof(_boxesTable));
	memset(_boxesCountTable, 0, sizeof(_boxesCountTable));
	memset(_sceneObjectFramesTable, 0, sizeof(_sceneObjectFramesTable));
	memset(_bagObjectsTable, 0, sizeof(_bagObjectsTable));
	memset(_sceneObjectMotionsTable, 0, sizeof(_sceneObjectMotionsTable));
	memset(_nextScenesTable, 0, sizeof(_nextScenesTable));
	memset(_sceneObjectStatusTable, 0, sizeof(_sceneObjectStatusTable));
	_sceneObjectsCount = _animationsCount = _soundBuffersCount = 0;
	_sceneObjectFramesCount = _bagObjectsCount = _sceneObjectMotionsCount = 0;
	_sceneConditionsCount = 0;

	if (_startupScene) {
		strcpy(_nextSceneScn, _startupScene);
	}
}

void Game::clearSceneData(int num) {
	debug(kDebugGame, "Game::clearSceneData(%d)", num);
	KV_CHECK(num >= -1 && num < _animationsCount);
	if (num == -1) {
		_loadDataState = kLoadDataNone;
		_sceneConditionsCount = _soundBuffersCount = _animationsCount = 0;
		_sceneObjectsCount = _sceneObjectMotionsCount = _sceneObjectFramesCount = 0;
	} else {
		const SceneAnimation &a = _animationsTable[num];
		const int m = a.firstMotionIndex + a.motionsCount;
		KV_CHECK(m >= 0 && m <= _sceneObjectMotionsCount);
		_animationsCount = num + 1;
		// The frames end with those of the last motion kept; with no motion
		// kept there is no frame either.
		if (m > 0) {
			const SceneObjectMotion &last = _sceneObjectMotionsTable[m - 1];
			_sceneObjectFramesCount = last.firstFrameIndex + last.count;
		} else {
			_sceneObjectFramesCount = 0;
		}
		_sceneObjectsCount = a.firstObjectIndex + a.objectsCount;
		_soundBuffersCount = a.firstSoundBufferIndex + a.soundBuffersCount;
		_sceneConditionsCount = 0;
		_loadDataState = kLoadDataObjects;
		_sceneObjectMotionsCount = m;
	}
	// The names of a dialogue asked for in this frame point into the
	// scripts freed below; the dialogue still runs after the frame.
	if (_startDialogue) {
		keepDialogueRequest();
	}
	win16_sndPlaySound(kSndStop, nullptr);
	_frameCache.dropFrom(_sceneObjectFramesCount);
	for (int i = _sceneObjectFramesCount; i < NUM_SCENE_OBJECT_FRAMES; ++i) {
		free(_sceneObjectFramesTable[i].data);
		_sceneObjectFramesTable[i].data = nullptr;
	}
	for (int i = _animationsCount; i < NUM_SCENE_ANIMATIONS; ++i) {
		free(_animationsTable[i].scriptData);
		_animationsTable[i].scriptData = nullptr;
	}
	for (int i = _sceneObjectsCount; i < NUM_SCENE_OBJECTS; ++i) {
		_sceneObjectsTable[i].state = kObjectInactive;
		memset(_sceneObjectsTable[i].varsTable, 0, sizeof(_sceneObjectsTable[i].varsTable));
	}
	for (int i = 0; i < kSceneBoxGroups; ++i) {
		_boxesCountTable[i] = 0;
	}
}

// The count is clamped: a damaged file may have set it past the group.
int Game::boxesInUse(int group) const {
	if (group < 0 || group >= NUM_BOXES) {
		return 0;
	}
	return std::max(0, std::min(_boxesCountTable[group], kBoxesPerGroup));
}

int Game::findNextScene(int16_t num) const {
	// The clamp keeps the search inside the table even if the count exceeds its capacity. The
	// first match wins.
	const int count = std::min(_sceneConditionsCount, int(NUM_NEXT_SCENES));
	for (int i = 0; i < count; ++i) {
		if (_nextScenesTable[i].num == num) {
			return i;
		}
	}
	return -1;
}

int Game::findBagObjectByName(const char *name) const {
	debug(kDebugGame, "Game::findBagObjectByName()");
	for (int i = 0; i < _bagObjectsCount; ++i) {
		// Case is ignored, and of two bag objects with the same name the lower index is returned.
		if (strcasecmp(_bagObjectsTable[i].name, name) == 0) {
			return i;
		}
	}
	return -1;
}
