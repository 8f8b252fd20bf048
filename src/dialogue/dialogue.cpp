// The dialogue session: the modal loop that takes the player's keys, plays
// the chosen lines and follows the node graph, once per 50 ms.

#include "dialogue/dialogue.h"
#include "game/game.h"

#include "common/util.h"
#include "platform/systemstub.h"

#include <climits>
#include <cstdlib>
#include <cstring>

void Game::handleDialogue() {
	debug(kDebugDialogue, "Game::handleDialogue()");
	playMusic(kDialogueMusic);
	loadDialogueFrameSprite();
	for (int set = 0; set < kDialogueSpriteSets; ++set) {
		loadDialogueSprite(set);
	}
	loadDialogueData(_dialogueFile);
	takeDialogueKeys(true);
	// A start node without choices would leave the screen waiting for
	// Escape with nothing to say: it ends the dialogue, as a Goto to such a
	// node does.
	if (_dialogueChoiceCounter == 0 && _dialogueDataState == kDialogueDataLoaded) {
		warning("Dialogue '%s' has no entry for node '%s'", _dialogueFile,
				_dialogueStartNode ? _dialogueStartNode : "");
	}
	bool goOn = !_stub->_quitRequested && _dialogueChoiceCounter != 0;
	while (goOn) {
		goOn = runDialogueFrame();
	}
	endDialogue();
}

bool Game::runDialogueFrame() {
	if (!handleDialogueKeys(takeDialogueKeys(false))) {
		return false;
	}
	if (_dialogueSpeechPlaying && win16_sndPlaySound(kSndIsDone, nullptr) == 1) {
		_dialogueSpeechPlaying = false;
		if (!followDialogueChoice()) {
			return false;
		}
	}
	redrawDialogueBackground();
	redrawDialogueSprite(_dialogueSpeaker);
	bool last = false;
	if (_dialogueSpeaker == kDialogueSpeakerClosing) {
		// The counter is back at 0 once every frame has been drawn; the last
		// one is still shown for its 50 ms before the dialogue ends.
		last = _dialogueSpriteFrameNum[kDialogueSpeakerClosing] == 0;
		_dialogueEnded = _dialogueEnded || last;
	} else {
		redrawDialogueTexts();
	}
	_stub->presentScreen();
	_stub->handleEvents();
	_stub->sleepMs(kFrameDurationMs); // a dialogue frame lasts as long as a game frame
	return !last && !_stub->_quitRequested;
}

bool Game::handleDialogueKeys(int keys) {
	if ((keys & kDialogueKeyDown) && !_dialogueSpeechPlaying &&
		_dialogueChoiceNum + 1 < _dialogueChoiceCounter) {
		++_dialogueChoiceNum;
	}
	if ((keys & kDialogueKeyUp) && !_dialogueSpeechPlaying && _dialogueChoiceNum > 0) {
		--_dialogueChoiceNum;
	}
	if (keys & kDialogueKeyEscape) {
		return false;
	}
	if (keys & kDialogueKeyReturn) {
		if (_dialogueChoiceCounter > 1 && !_dialogueSpeechPlaying) {
			win16_sndPlaySound(kSndPlay, _dialogueChoicesTable[_dialogueChoiceNum].speechSoundFile);
			_dialogueSpeechPlaying = true;
		} else {
			win16_sndPlaySound(kSndStop, nullptr); // Return skips a line being spoken
		}
	}
	return true;
}

void Game::endDialogue() {
	unloadDialogueData();
	free(_dialogueFrameSpriteData);
	_dialogueFrameSpriteData = nullptr;
	for (int set = 0; set < kDialogueSpriteSets; ++set) {
		freeDialogueSprite(set);
	}
	_dialogueSpeechPlaying = false; // a line cut off by Escape is no longer this dialogue's
	// A scene without music gets none back: the dialogue's must not go on.
	if (_currentMusic[0]) {
		playMusic(_currentMusic);
	} else {
		stopMusic();
	}
	memset(_keysPressed, 0, sizeof(_keysPressed));
}

// The one place that reads the platform's input for the dialogue.
int Game::takeDialogueKeys(bool flush) {
	InputState &in = _stub->_input;
	int keys = 0;
	if (in.directionMask & kDirectionUp) {
		keys |= kDialogueKeyUp;
	}
	if (in.directionMask & kDirectionDown) {
		keys |= kDialogueKeyDown;
	}
	if (in.returnPressed) {
		keys |= kDialogueKeyReturn;
	}
	if (in.escapePressed) {
		keys |= kDialogueKeyEscape;
	}
	in.directionMask &= flush ? 0 : uint8_t(~(kDirectionUp | kDirectionDown));
	in.returnPressed = false;
	in.escapePressed = false;
	_stub->consumeTaps();
	return keys;
}

// The End number as the decimal text gives it, held to the range of an int.
static int dialogueResultOf(const char *text) {
	const long v = strtol(text, nullptr, 10);
	return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : int(v));
}

bool Game::followDialogueChoice() {
	const DialogueChoice &c = _dialogueChoicesTable[_dialogueChoiceNum];
	if (strlen(c.nextId) >= sizeof(_dialogueNextId)) {
		error("Dialogue '%s': the name '%s' is too long", _dialogueFile, c.nextId);
		return false;
	}
	const bool isGoto = c.isGoto;
	strcpy(_dialogueNextId, c.nextId);
	if (isGoto) {
		setupDialog(_dialogueNextId);
		return _dialogueChoiceCounter != 0;
	}
	const int result = dialogueResultOf(_dialogueNextId);
	if (result == kDialogueClosingResult) {
		_dialogueSpeaker = kDialogueSpeakerClosing;
		return true;
	}
	_dialogueEnded = true;
	_dialogueResult = result;
	return false;
}

void Game::keepDialogueRequest() {
	const char **names[] = {&_dialogueStartNode, &_dialogueFile, &_dialogueSpriteFileLeft,
							&_dialogueSpriteFileRight};
	size_t size = 0;
	for (const char **n : names) {
		size += (*n ? strlen(*n) : 0) + 1;
	}
	char *copy = (char *)malloc(size);
	if (!copy) {
		error("Unable to keep the names of dialogue '%s'", _dialogueFile ? _dialogueFile : "");
		_startDialogue = false;
		return;
	}
	char *p = copy;
	for (const char **n : names) {
		const size_t len = *n ? strlen(*n) : 0;
		memcpy(p, *n ? *n : "", len + 1);
		*n = p;
		p += len + 1;
	}
	// The names may have been kept before: the old copy goes once read.
	free(_dialogueRequestCopy);
	_dialogueRequestCopy = copy;
}
