#include "game/game.h"

#include "script/opcodes.h"
#include "shell/util.h"

#include <cstdio>
#include <cstring>

static const char *const kGameOverMusic = "..\\midi\\gameover.mid";
static const char *const kFinalMovie = "DATA/FINAL.AVI";
static const char *const kEndScene = "END.SCN";
static const int16_t kGameOverLifeLevel = 9; // a life level above this ends the game
static const int16_t kFinalMoviePending = 1; // variable 241: play the final movie
static const int16_t kFinalMoviePlayed = 2;

const char *Script::fetchNextString() {
	const int16_t len = fetchNextWord();
	if (overrun) {
		return "";
	}
	KV_CHECK(len >= 1);
	if (!has(len)) {
		runOut();
		return "";
	}
	const char *str = (const char *)data + dataOffset;
	KV_CHECK(len >= 1 && str[len - 1] == '\0');
	dataOffset += len;
	return str;
}

bool Script::skip(int n) {
	if (!has(n)) {
		runOut();
		return false;
	}
	dataOffset += n;
	return true;
}

int Game::findObjectByName() {
	_objectNameGiven = true;
	const int16_t len = _objectScript.fetchNextWord();
	debug(kDebugGame, "Game::findObjectByName() len = %d", len);
	if (len == 0 && !_objectScript.overrun) {
		_objectNameGiven = false;
		return _currentObjectNum;
	}
	// -1 is no object; a length below -1 is damage and names none either,
	// with nothing more read.
	if (len < 0 || _objectScript.overrun) {
		return -1;
	}
	if (!_objectScript.has(len)) {
		_objectScript.runOut();
		return -1;
	}
	const char *name = (const char *)_objectScript.data + _objectScript.dataOffset;
	_objectScript.dataOffset += len;
	debug(kDebugGame, "Game::findObjectByName() name = '%.*s' len = %d", int(strnlen(name, len)), name, len);
	// Every object of an animation runs the same script, so the same name
	// (at the same place in the byte code) is looked up again and again in
	// a pass.
	if (!_objectNameCacheOn) {
		return lookUpObjectName(name, len);
	}
	ObjectNameCacheEntry &cached = _objectNameCache[(uintptr_t(name) >> 1) % kObjectNameCacheSize];
	if (cached.name != name || cached.len != len) {
		cached.name = name;
		cached.len = len;
		cached.index = int16_t(lookUpObjectName(name, len));
	}
	return cached.index;
}

// The first scene object whose name equals the len bytes at name up to their
// first NUL, or -1.
int Game::lookUpObjectName(const char *name, int len) const {
	const size_t n = strnlen(name, len);
	// Object names are NUL-terminated within their field: a longer name
	// matches none.
	if (n >= sizeof(_sceneObjectsTable[0].name)) {
		return -1;
	}
	for (int i = 0; i < _sceneObjectsCount; ++i) {
		const char *objName = _sceneObjectsTable[i].name;
		if (objName[n] == 0 && memcmp(objName, name, n) == 0) {
			return i;
		}
	}
	return -1;
}

// The condition list of a statement; true when every condition held. An
// unknown opcode cannot be skipped: the statement is abandoned as failed.
bool Game::runConditions() {
	for (;;) {
		const int16_t op = _objectScript.fetchNextWord();
		debug(kDebugOpcodes, "statement %d condition %d op %d", _statementNum, _currentObjectNum, op);
		if (_objectScript.overrun) {
			return false;
		}
		if (op == 0) {
			return true;
		}
		const ConditionOpcode *c = findConditionOpcode(op);
		if (!c) {
			error("Invalid condition %d", op);
			return false;
		}
		if (!(this->*c->handler)() || _objectScript.overrun) {
			return false;
		}
	}
}

// The operator list up to end; false when opcode 100 stopped the script. An
// unknown opcode ends the list: its operands cannot be told apart.
bool Game::runOperators(int end) {
	while (_objectScript.dataOffset < end) {
		const int16_t op = _objectScript.fetchNextWord();
		debug(kDebugOpcodes, "statement %d operator %d op %d", _statementNum, _currentObjectNum, op);
		if (_objectScript.overrun) {
			return true;
		}
		if (op == kOpcodeStopScript) {
			return false;
		}
		const OperatorOpcode *o = findOperatorOpcode(op);
		if (!o) {
			error("Invalid operator %d", op);
			return true;
		}
		(this->*o->handler)();
		if (_objectScript.overrun) {
			return true;
		}
	}
	return true;
}

int Game::animationOfMotion(int m) {
	const int anim = derefSceneObjectMotion(m)->animNum;
	KV_CHECK(anim >= 0 && anim < _animationsCount);
	return anim;
}

const SceneObjectMotion *Game::derefSceneObjectMotion(int i) {
	KV_CHECK(i >= 0 && i < _sceneObjectMotionsCount);
	return &_sceneObjectMotionsTable[i];
}

// Runs every statement of the script of object num's animation. Damaged
// byte code (a read past the end, a next offset that does not lead forward)
// ends the object's script for this pass after a message: the read position
// never leaves the script. A statement whose operators read past its own
// next is not damage of that kind: the next statement still starts at next,
// which lies after the previous start, so every statement is tried.
void Game::runObjectScript(int num) {
	const SceneObject *so = &_sceneObjectsTable[num];
	if (so->statePrev == 0 || so->statePrev == -1) {
		return;
	}
	debug(kDebugGame, "Game::runObjectsScript() currentObjectNum=%d", num);
	_currentObjectNum = num;
	const SceneAnimation *anim = &_animationsTable[animationOfMotion(so->motionNum1)];
	const int size = anim->scriptData ? anim->scriptSize : 0;
	_objectScript.reset(anim->scriptData, size);
	if (size == 0) {
		return;
	}
	int start = 0;
	for (int statement = 0;; ++statement) {
		_statementNum = statement;
		const int next = _statementNext = _objectScript.fetchNextWord();
		if (runConditions() && !runOperators(next < size ? next : size)) {
			return;
		}
		if (_objectScript.overrun) {
			error("Script of object %d runs past its end in statement %d", num, statement);
			return;
		}
		if (next >= size) {
			return;
		}
		if (next <= start) {
			error("Script of object %d has a bad statement offset %d in statement %d", num, next, statement);
			return;
		}
		_objectScript.dataOffset = start = next;
	}
}

void Game::finishScriptPass() {
	_dialogueEnded = false;
	if (_nextSceneIndex >= 0 && _nextSceneIndex < _sceneConditionsCount &&
		_nextSceneIndex < NUM_NEXT_SCENES) {
		const NextScene &ns = _nextScenesTable[_nextSceneIndex];
		snprintf(_nextSceneScn, sizeof(_nextSceneScn), "%.*s", int(sizeof(ns.name)), ns.name);
		_switchScene = true;
	}
	for (int i = 0; i < _sceneObjectsCount; ++i) {
		reinitializeObject(i);
	}
	if (_varsTable[kVarLifeLevel] > kGameOverLifeLevel && !_gameOver) {
		snprintf(_currentMusic, sizeof(_currentMusic), "%s", kGameOverMusic);
		playMusic(_currentMusic);
		_gameOver = true;
	}
	if (_loadDataState == 2) {
		updateObjects();
	}
}

void Game::checkEndOfGame() {
	if (_varsTable[kVarFinalMovie] != kFinalMoviePending) {
		return;
	}
	stopMusic();
	clearSceneData(-1);
	_varsTable[kVarFinalMovie] = kFinalMoviePlayed;
	playMovie(kFinalMovie);
	snprintf(_nextSceneScn, sizeof(_nextSceneScn), "%s", kEndScene);
	_switchScene = true;
}

void Game::runObjectsScript() {
	debug(kDebugGame, "Game::runObjectsScript()");
	_nextSceneIndex = -1;
	KV_CHECK(_loadDataState != 3);
	if (_varsTable[kVarKeyboardLocked] != 0) {
		memset(_keysPressed, 0, sizeof(_keysPressed));
	}
	if (_loadDataState == 2) {
		const int first = _isFlyScene;
		_isFlyScene = 0;
		// The scripts change no object name and load or free nothing, so
		// the lookups of names stay true for the whole loop, and for it only.
		memset(_objectNameCache, 0, sizeof(_objectNameCache));
		_objectNameCacheOn = true;
		for (int i = first; i < _sceneObjectsCount; ++i) {
			runObjectScript(i);
		}
		_objectNameCacheOn = false;
		finishScriptPass();
	}
	checkEndOfGame();
}
