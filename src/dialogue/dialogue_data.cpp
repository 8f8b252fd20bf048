// The dialogue text: loading and parsing a dialogue file, and taking the
// choices of one node out of its entries.

#include "dialogue/dialogue.h"
#include "game/game.h"

#include "common/fs.h"
#include "common/load_observer.h"
#include "common/util.h"
#include "parsers/text.h"

#include <cstdlib>
#include <cstring>

// Reads a dialogue file into one heap buffer, has its comments stripped and its entries parsed,
// then gathers the entries of one node as the current choices. Loading drops the previous dialogue
// first and selects the start node last, a step reached only when the whole file was read.
// setupDialog can then run again for each Goto, working from the entries without reading the file.
void Game::loadDialogueData(const char *name) {
	debug(kDebugDialogue, "Game::loadDialogueData(%s)", name ? name : "");
	noteLoad(kLoadDialogue, name);
	if (_dialogueDataState == kDialogueDataNever) {
		_dialogueDataState = kDialogueDataNone;
	} else {
		unloadDialogueData();
	}
	File *f = name ? _fs->open(name, true) : nullptr;
	if (!f) {
		return;
	}
	const uint32_t size = f->size();
	// The extra byte holds the terminating zero. Widening before the addition keeps a size of
	// 0xFFFFFFFF from wrapping to 0 where size_t has 64 bits.
	_dialogueData = (char *)malloc(size_t(size) + 1);
	if (!_dialogueData) {
		error("Unable to allocate dialogue '%s' (%u bytes)", name, size);
	} else if (f->read(_dialogueData, size) != size) {
		error("Unable to read dialogue '%s'", name);
		free(_dialogueData);
		_dialogueData = nullptr;
	} else {
		_dialogueDataState = kDialogueDataLoaded;
		_dialogueDataSize = int(size);
		_dialogueData[size] = 0;
		stripComments(_dialogueData);
		parseDLG();
		setupDialog(_dialogueStartNode);
	}
	_fs->close(f);
}

// The entries and choices point into the text: they go with it.
void Game::unloadDialogueData() {
	debug(kDebugDialogue, "Game::unloadDialogueData() %d", _dialogueDataState);
	if (_dialogueDataState == kDialogueDataLoaded) {
		free(_dialogueData);
		_dialogueData = nullptr;
		_dialogueDataState = kDialogueDataNone;
		_dialogueDataSize = 0;
	}
	// Done in every state, so that no entry or choice keeps a pointer into freed text.
	memset(_dialogueEntriesTable, 0, sizeof(_dialogueEntriesTable));
	_dialogueChoiceSize = 0;
	memset(_dialogueChoicesTable, 0, sizeof(_dialogueChoicesTable));
	_dialogueChoiceCounter = 0;
	_dialogueChoiceNum = 0;
}

void Game::setupDialog(const char *node) {
	if (!node) {
		node = "";
	}
	debug(kDebugDialogue, "Game::setupDialog('%s')", node);
	noteLoad(kLoadDialogueLine, node);
	_dialogueSpeaker = (node[0] == 'j' || node[0] == 'J') ? kDialogueSpeakerLeft : kDialogueSpeakerRight;
	_dialogueChoiceCounter = 0;
	_dialogueChoiceNum = 0;
	// Ids must match exactly, letter case included. With ids a, b, a, node a takes entries 0 and 2
	// as choices 0 and 1; an unknown node leaves the counter at 0.
	for (int i = 0; i < _dialogueChoiceSize; ++i) {
		const DialogueEntry &e = _dialogueEntriesTable[i];
		if (strcmp(e.id, node) != 0) {
			continue;
		}
		// Tested before the write: exactly NUM_DIALOG_CHOICES entries pass, one more is fatal.
		KV_CHECK(_dialogueChoiceCounter < NUM_DIALOG_CHOICES);
		DialogueChoice &c = _dialogueChoicesTable[_dialogueChoiceCounter];
		c.nextId = e.nextId;
		c.speechSoundFile = e.speechSoundFile;
		c.isGoto = e.isGoto;
		c.text = e.text;
		debug(kDebugDialogue, "Add dialog choice goto %d nextId %s speechSoundFile %s text \"%s\"", c.isGoto,
			  c.nextId, c.speechSoundFile, c.text);
		++_dialogueChoiceCounter;
	}
	// A node of one choice is a line said without asking.
	if (_dialogueChoiceCounter == 1) {
		// Once the sound is done, runDialogueFrame sees the flag and follows choice 0 without a
		// key press.
		win16_sndPlaySound(kSndPlay, _dialogueChoicesTable[0].speechSoundFile);
		_dialogueSpeechPlaying = true;
	}
}
