#include "check_scene_refs.h"

#include "game/records.h"
#include "parsers/text.h"

#include <cstdio>

namespace {

enum Section { kTop, kMovies, kBag, kExits, kObject, kBox };

// The word that closes each section.
const int kSectionEnds[] = {-1, kTokenMoviesEnd, kTokenBagEnd, kTokenSceneEnd, kTokenObjectEnd, kTokenBoxEnd};

struct Walk {
	char *cursor;
	Section section = kTop;
	std::vector<SceneRef> refs;

	void add(SceneRefKind kind, const char *name) {
		if (*name) {
			refs.push_back({kind, name});
		}
	}
	// The statement word, after its conditions; -1 at the end of the text.
	int statement(bool *conditional);
	// False at an unguarded End.
	bool top(int token, bool conditional);
	void inSection(int token);
};

int Walk::statement(bool *conditional) {
	int token = nextToken(&cursor);
	*conditional = false;
	while (token == kTokenGlobalMemory) {
		*conditional = true;
		for (int i = 0; i < 3; ++i) { // [I] OP VALUE
			nextWord(&cursor);
		}
		token = nextToken(&cursor);
	}
	// The parser takes the word after "->" (or after whatever stands there).
	if (*conditional) {
		token = nextToken(&cursor);
	}
	return token == kTokenEndOfText ? -1 : token;
}

bool Walk::top(int token, bool conditional) {
	switch (token) {
	case kTokenEnd: return conditional;
	case kTokenSceneNumber: nextWord(&cursor); break;
	case kTokenScreen: add(kSceneRefBackground, nextWord(&cursor)); break;
	case kTokenMidi:
		if (nextToken(&cursor) != kTokenNull) {
			add(kSceneRefMusic, currentWord());
			nextWord(&cursor); // the track value
		}
		break;
	case kTokenMovies: section = kMovies; break;
	case kTokenBag:
		nextWord(&cursor);
		nextWord(&cursor);
		section = kBag;
		break;
	case kTokenScene: section = kExits; break;
	case kTokenObject:
	case kTokenIfNewObject:
		nextWord(&cursor);
		section = kObject;
		break;
	case kTokenBox: section = kBox; break;
	default: break; // the parser reports it
	}
	return true;
}

void Walk::inSection(int token) {
	if (token == kSectionEnds[section]) {
		section = kTop;
		return;
	}
	switch (section) {
	case kMovies: add(kSceneRefObject, currentWord()); break;
	case kBag:
		add(kSceneRefBag, nextWord(&cursor)); // after the bag object's name
		break;
	case kExits: {
		char name[sizeof(NextScene::name)];
		snprintf(name, sizeof(name), "%s", nextWord(&cursor));
		stringToUpperCase(name);
		add(kSceneRefExit, name);
		break;
	}
	default: break; // fields and boxes name no file
	}
}

} // namespace

std::vector<SceneRef> sceneRefs(char *text) {
	Walk w;
	w.cursor = text;
	while (w.cursor) {
		bool conditional;
		const int token = w.statement(&conditional);
		if (token < 0) {
			break;
		}
		if (w.section != kTop) {
			w.inSection(token);
		} else if (!w.top(token, conditional)) {
			break;
		}
	}
	return w.refs;
}
