#include "game/game.h"

#include "common/util.h"
#include "game/fixed_names.h"
#include "script/opcodes.h"
#include "script/operands.h"

#include <cstdio>
#include <cstring>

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
	return lookUpObjectName(name, len);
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
		if (!c->handler(ScriptOperands(*this)) || _objectScript.overrun) {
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
		o->handler(ScriptOperands(*this));
		if (_objectScript.overrun) {
			return true;
		}
	}
	return true;
}

// Runs the statements of object num's script from number statement at
// offset start on, reading the byte code. Damaged byte code (a read past
// the end, a next offset that does not lead forward) ends the object's
// script for this pass after a message: the read position never leaves the
// script. A statement whose operators read past its own next is not damage
// of that kind: the next statement still starts at next, which lies after
// the previous start, so every statement is tried.
void Game::runByteCodeStatements(int num, int statement, int start) {
	const int size = _objectScript.dataSize;
	_objectScript.dataOffset = start;
	for (;; ++statement) {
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

// The same run as runByteCodeStatements from the start, over the decoded
// statements, and from the byte code where decoding stopped.
void Game::runDecodedStatements(int num, ScriptCode &code) {
	_runningScriptCode = &code;
	if (runDecodedScript(*this, code, num) && code.resumeStatement() >= 0) {
		runByteCodeStatements(num, code.resumeStatement(), code.resumeOffset());
	}
}

void Game::decodeScript(int anim) {
	const SceneAnimation &a = _animationsTable[anim];
	_scriptCodes[anim].decode(a.scriptData, a.scriptData ? a.scriptSize : 0);
}

void Game::nextScriptPass() {
	if (++_scriptPass == 0) {
		for (ScriptCode &code : _scriptCodes) {
			code.forgetPasses();
		}
		_scriptPass = 1;
	}
}

// Runs the script of object num's animation with that object as the
// current object.
void Game::runObjectScript(int num) {
	const SceneObject *so = &_sceneObjectsTable[num];
	if (so->statePrev == kObjectInactive || so->statePrev == kObjectLeaving) {
		return;
	}
	debug(kDebugGame, "Game::runObjectsScript() currentObjectNum=%d", num);
	_currentObjectNum = num;
	const int a = animationOfMotion(so->motionNum1);
	const SceneAnimation *anim = &_animationsTable[a];
	const int size = anim->scriptData ? anim->scriptSize : 0;
	_objectScript.reset(anim->scriptData, size);
	if (size == 0) {
		return;
	}
	// A script put in place by other means than loadMOV and not decoded
	// since runs from its byte code.
	ScriptCode &code = _scriptCodes[a];
	if (!_decodedScripts || !code.decodedFrom(anim->scriptData, size)) {
		runByteCodeStatements(num, 0, 0);
		return;
	}
	if (!_scriptPassOn) {
		nextScriptPass();
	}
	runDecodedStatements(num, code);
}

void Game::finishScriptPass() {
	_dialogueEnded = false;
	// A load asked for in this frame has set up its own switch, with the
	// saved game's variables already in place: an exit taken by the same pass
	// would enter another scene with them, half the saved game and half not.
	// The load the player asked for wins.
	if (!_loadState && _nextSceneIndex >= 0 && _nextSceneIndex < _sceneConditionsCount &&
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
	if (_loadDataState == kLoadDataObjects) {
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

// The scripts change no object name and load or free nothing, so the
// lookups of names stay true for the whole loop, and for it only.
void Game::runObjectScripts(int first) {
	nextScriptPass();
	_scriptPassOn = true;
	for (int i = first; i < _sceneObjectsCount; ++i) {
		runObjectScript(i);
	}
	_scriptPassOn = false;
}

void Game::runObjectsScript() {
	debug(kDebugGame, "Game::runObjectsScript()");
	_nextSceneIndex = -1;
	KV_CHECK_TEXT(_loadDataState != kLoadDataNever, "_loadDataState != 3");
	if (_varsTable[kVarKeyboardLocked] != 0) {
		memset(_keysPressed, 0, sizeof(_keysPressed));
	}
	if (_loadDataState == kLoadDataObjects) {
		const int first = _isFlyScene;
		_isFlyScene = 0;
		runObjectScripts(first);
		finishScriptPass();
	}
	checkEndOfGame();
}
