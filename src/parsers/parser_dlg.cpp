// The dialogue description parser: splits the loaded dialogue text in place
// into the entry table, one entry a line:
//   ID Goto|End NEXT SPEECH.WAV -> TEXT
// The entries point into the text and live as long as it does.

#include "common/util.h"
#include "game/game.h"
#include "parsers/text.h"

#include <cstring>

enum DialogueToken {
	kDlgTokenGoto,
	kDlgTokenEnd,
	kDlgTokenArrow,
	kDlgTokenEndOfText,
	kDlgTokenWord,
};

static int nextDlgToken(char **cursor) {
	static const char *const kKeywords[] = {"Goto", "End", "->"};
	const char *word = nextWord(cursor);
	if (*word == 0) {
		return kDlgTokenEndOfText;
	}
	for (int i = 0; i < 3; ++i) {
		if (strcmp(word, kKeywords[i]) == 0) {
			return i;
		}
	}
	return kDlgTokenWord;
}

// True when only spaces are left. The cursor moves past the spaces, which
// become NUL as the next word would make them anyway.
static bool atEndOfText(char **cursor) {
	if (!*cursor) {
		return true;
	}
	*cursor = skipSpaces(*cursor);
	return **cursor == 0;
}

void Game::parseDLG() {
	_dialogueChoiceSize = 0;
	if (!_dialogueData) {
		return;
	}
	char *cursor = _dialogueData;
	for (;;) {
		DialogueEntry &e = _dialogueEntriesTable[_dialogueChoiceSize];
		e.id = nextWord(&cursor);
		if (!cursor) {
			break;
		}
		// An entry that says neither Goto nor End ends the dialogue: the
		// slot's earlier contents must not decide where it leads.
		switch (const int token = nextDlgToken(&cursor)) {
		case kDlgTokenGoto: e.isGoto = true; break;
		case kDlgTokenEnd: e.isGoto = false; break;
		default:
			error("Unexpected token %d", token);
			e.isGoto = false;
			break;
		}
		e.nextId = nextWord(&cursor);
		e.speechSoundFile = nextWord(&cursor);
		const int arrow = nextDlgToken(&cursor);
		if (arrow != kDlgTokenArrow) {
			error("Unexpected token %d", arrow);
		}
		e.text = nextLine(&cursor);
		++_dialogueChoiceSize;
		// Spaces or a last line end after the last entry are no further entry:
		// a table filled to its last slot stops here rather than at the check.
		if (atEndOfText(&cursor)) {
			break;
		}
		KV_CHECK(_dialogueChoiceSize < NUM_DIALOG_ENTRIES);
	}
}
