// Saving and the two passes of loading a saved game.
//
// The first pass of a load reads and checks the whole file; only a sound
// file changes the game: the music stops, its scene-start variables become
// the current ones, its scene becomes the pending switch, and the checked
// record is kept. The main loop then parses that scene, which builds it as it
// was when it was entered, and the second pass puts the kept record's
// objects, boxes, variables, statuses, bag and music over it. A file that
// fails the check is refused with its reason and the game goes on untouched.

#include "game/game.h"

#include "common/fs.h"
#include "common/util.h"
#include "saveload/atomic_file.h"
#include "saveload/save_file.h"
#include "shell/default_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

static_assert(sizeof(Game::_nextSceneScn) == kSaveSceneNameSize, "the scene name fits _nextSceneScn");
static_assert(sizeof(Game::_currentMusic) == kSaveMusicNameSize, "the music name fits _currentMusic");

bool Game::saveState(int slot) {
	char name[kSavePathSize];
	SaveWriter w;
	if (!makeSaveFileName(_savePath, slot, name, sizeof(name)) || !w.ok()) {
		warning("Unable to save game state to file '%s': %s", name,
				w.ok() ? "the path is too long" : "no memory for a saved game");
		return false;
	}
	KV_CHECK(strchr(_currentSceneScn, '\\') == 0);
	// A file kv writes, kv loads: the load builds the scene from its
	// description, which does not name the object file an exit added.
	if (_objectFileAdded) {
		warning("Unable to save game state to file '%s': an exit added an object file that scene '%s' does "
				"not load",
				name, _currentSceneScn);
		return false;
	}
	// A folder that fails to appear makes the write below fail with its warning.
	if (_makeSavePath) {
		makeDirectories(_savePath);
	}
	// A load asked for in the same frame has already put the saved game's
	// variables in _varsTable; the save keeps the game from before the load.
	const bool loadPending = _loadState && _stagedLoad;
	writeSaveFile(*this, loadPending ? _varsBeforeLoad : _varsTable, w);
	if (!writeFileAtomically(name, w.data(), w.size())) {
		warning("Unable to save game state to file '%s': %s", name, strerror(errno));
		return false;
	}
	if (slot == kAutosaveSlot) {
		debug(kDebugInfo, "Saved state to the autosave");
	} else {
		debug(kDebugInfo, "Saved state to slot %d", slot);
	}
	return true;
}

void Game::loadState(int slot, bool firstPass) {
	char name[kSavePathSize];
	if (!makeSaveFileName(_savePath, slot, name, sizeof(name))) {
		warning("Unable to load game state to file '%s': the path is too long", name);
		return;
	}
	std::unique_ptr<SaveFile> s;
	const bool staged = !firstPass && _stagedLoad && _stagedLoadSlot == slot;
	if (staged) {
		s = std::move(_stagedLoad);
	} else {
		s = readStateFile(name, slot);
	}
	if (!s) {
		return;
	}
	// The scene is looked up before anything changes: a save naming a scene
	// the data lacks would stop the music, take its variables and enter
	// nothing.
	if (firstPass && !_fs->exists(s->sceneName)) {
		warning("Refusing game state file '%s': the data holds no scene '%s'", name, s->sceneName);
		return;
	}
	if (!firstPass && !fitsTheScene(*s, slot, name)) {
		// The first pass put the saved game's variables in place for the
		// switch; none of the rest follows, so the game's own come back.
		if (staged) {
			memcpy(_varsTable, _varsBeforeLoad, sizeof(_varsTable));
		}
		return;
	}
	stopMusic();
	if (firstPass) {
		memcpy(_varsBeforeLoad, _varsTable, sizeof(_varsBeforeLoad));
	}
	applySceneStart(*s);
	if (firstPass) {
		_switchScene = true;
		_stagedLoad = std::move(s);
		_stagedLoadSlot = slot;
		return;
	}
	applySavedState(*s);
	debug(kDebugInfo, "Loaded state from slot %d scene '%s'", slot, _nextSceneScn);
}

// Whether the record can be put over the scene just entered; false after a
// warning. Besides the scene itself, every object the next frames will run,
// restart or animate must name motions and frames the scene has loaded: its
// motion (the script pass looks its animation up), the motion and frame an
// animated object moves on from, and the start motion and frame of one its
// mode restarts. Anything else would stop the game at a fatal check.
bool Game::fitsTheScene(const SaveFile &s, int slot, const char *name) {
	if (strcmp(s.sceneName, _currentSceneScn) != 0) {
		// The switch went elsewhere (a script chose an exit in the frame of
		// the load): the saved objects belong to another scene.
		warning("Game state of slot %d is for scene '%s', not '%s'", slot, s.sceneName, _currentSceneScn);
		return false;
	}
	const auto motionOk = [this](int m) {
		return m >= 0 && m < _sceneObjectMotionsCount && _sceneObjectMotionsTable[m].animNum >= 0 &&
			   _sceneObjectMotionsTable[m].animNum < _animationsCount;
	};
	const auto frameOk = [this](int f) { return f >= 0 && f < _sceneObjectFramesCount; };
	for (int i = 0; i < s.objectsCount; ++i) {
		const SceneObject &o = s.objects[i];
		const char *why = nullptr;
		const bool runs = o.statePrev != kObjectInactive && o.statePrev != kObjectLeaving;
		const bool restarts = o.state != kObjectAnimated && o.state != kObjectStill &&
							  (o.mode == kModeAlways || o.mode == kModeRandom || o.mode == kModeStill);
		const int start = o.motionFirst + o.motionInit;
		if (runs && !motionOk(o.motionNum1)) {
			why = "its motion is not one the scene loaded";
		} else if (o.state == kObjectAnimated && (!motionOk(o.motionNum2) || !frameOk(o.frameNum))) {
			why = "it moves on from a motion or frame the scene did not load";
		} else if (restarts && !motionOk(start)) {
			why = "its start motion is not one the scene loaded";
		} else if (restarts && (o.flipInit == kFlipMirrored || o.flipInit == kFlipVertical) &&
				   !frameOk(_sceneObjectMotionsTable[start].firstFrameIndex + o.frameInit)) {
			why = "its start frame is not one the scene loaded";
		}
		if (why) {
			warning("Refusing game state file '%s': object %d ('%s'): %s", name, i, o.name, why);
			return false;
		}
	}
	return true;
}

// The whole file, checked; null after a warning naming the file.
std::unique_ptr<SaveFile> Game::readStateFile(const char *name, int slot) {
	std::unique_ptr<SaveFile> s(new (std::nothrow) SaveFile);
	char why[160] = "no memory for a saved game";
	const SaveLoadResult result = s ? loadSaveFile(name, s.get(), why, sizeof(why)) : kSaveDamaged;
	if (result == kSaveMissing && errno == ENOENT) {
		warning("Unable to load game state to file '%s': no saved game in slot %d", name, slot);
	} else if (result == kSaveMissing) {
		warning("Unable to load game state to file '%s': %s", name, why);
	} else if (result == kSaveDamaged) {
		warning("Refusing damaged game state file '%s': %s", name, why);
	}
	return result == kSaveLoaded ? std::move(s) : nullptr;
}

// Fields 1 and 2: the variables as they were when the saved scene was
// entered, and that scene's name.
void Game::applySceneStart(const SaveFile &s) {
	memcpy(_varsTable, s.varsSceneStart, s.varsSceneStartCount * sizeof(_varsTable[0]));
	memcpy(_nextSceneScn, s.sceneName, sizeof(_nextSceneScn));
}

// Fields 3 to 12, over the scene the switch has just built. The bag pictures
// move from the record into the bag.
void Game::applySavedState(SaveFile &s) {
	_sceneObjectsCount = s.objectsCount;
	memcpy(_sceneObjectsTable, s.objects, s.objectsCount * sizeof(SceneObject));
	memcpy(_boxesCountTable, s.boxesCount, s.boxCountsCount * sizeof(_boxesCountTable[0]));
	const int n = s.boxRecordsCount;
	KV_CHECK((n % 10) == 0);
	memcpy(_boxesTable, s.boxes, (n / kBoxesPerGroup) * sizeof(_boxesTable[0]));
	memcpy(_varsTable, s.vars, s.varsCount * sizeof(_varsTable[0]));
	memcpy(_sceneObjectStatusTable, s.status, s.statusCount * sizeof(SceneObjectStatus));
	_bagPosX = s.bagPosX;
	_bagPosY = s.bagPosY;
	_currentBagObject = s.currentBagObject;
	for (BagObject &b : _bagObjectsTable) {
		free(b.data);
		b = BagObject();
	}
	const int count = s.bagObjectsCount;
	KV_CHECK(count <= Game::NUM_BAG_OBJECTS);
	for (int i = 0; i < count; ++i) {
		_bagObjectsTable[i] = s.bagObjects[i];
		s.bagObjects[i].data = nullptr;
	}
	_bagObjectsCount = count;
	_currentBagAction = s.currentBagAction;
	_musicTrack = s.musicTrack;
	memcpy(_currentMusic, s.currentMusic, sizeof(_currentMusic));
}
