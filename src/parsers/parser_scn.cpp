// The scene description parser: one pass over the text, statement by
// statement, filling the scene tables of the Game and loading what the scene
// names. Any statement may be preceded by conditions on the script variables
// ("GlobalMemory [I] OP V ->"); a line whose conditions fail is skipped.

#include "parsers/parser_scn.h"
#include "common/fs.h"
#include "common/util.h"
#include "game/game.h"
#include "parsers/text.h"
#include "resources/raw_sprite.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

enum ParserState {
	kStateTop,
	kStateMovies,
	kStateBag,
	kStateScene,
	kStateObject,
	kStateIfNewObject,
	kStateBox,
};

// The parse in progress; there is one at a time.
struct SceneParser {
	char *cursor;
	int state;
	bool end;
	SceneObject *object; // selected by Object: or IfNewObject:, or null
	bool moviesLoaded;   // an object file was loaded in this parse
	int keptAnimations;  // leading animations of the previous scene that the Movies list named again
	// For the trace: the text being parsed, and a copy of it as it was
	// before the tokenizer wrote NULs into it (null when not tracing).
	const char *text, *textEnd;
	char *untouched;
};

static SceneParser s_parser;

static SceneTraceProc s_traceProc = nullptr;
static void *s_traceParam = nullptr;

void setSceneTrace(SceneTraceProc proc, void *param) {
	s_traceProc = proc;
	s_traceParam = param;
}

__attribute__((format(printf, 1, 2))) static void trace(const char *fmt, ...) {
	if (!s_traceProc) {
		return;
	}
	char line[256];
	va_list va;
	va_start(va, fmt);
	vsnprintf(line, sizeof(line), fmt, va);
	va_end(va);
	s_traceProc(s_traceParam, line);
}

// The statement word and the rest of its line. The NUL that ended the word
// may have replaced a space or a lone LF: only the untouched copy tells
// whether the line goes on after the word.
static void traceStatement(const char *word) {
	if (!s_traceProc) {
		return;
	}
	const char *rest = s_parser.cursor ? s_parser.cursor : "";
	if (s_parser.untouched && word >= s_parser.text && word < s_parser.textEnd) {
		rest = s_parser.untouched + (word - s_parser.text) + strlen(word);
		if (*rest && *rest != '\r' && *rest != '\n') {
			++rest;
		}
	}
	int len = 0;
	while (rest[len] && rest[len] != '\r' && rest[len] != '\n') {
		++len;
	}
	while (len > 0 && isSpace(rest[len - 1])) {
		--len;
	}
	const char *indent = (s_parser.state == kStateTop) ? "" : "  ";
	trace("%s%s%s%.*s", indent, word, len ? " " : "", len, rest);
}

// Names longer than their fields are cut to fit.
template <size_t N> static void copyName(char (&dst)[N], const char *src) {
	size_t len = strlen(src);
	if (len > N - 1) {
		len = N - 1;
	}
	memcpy(dst, src, len);
	dst[len] = 0;
}

// Numbers of the game state are 16 bits; sums are formed wide and then cut,
// so that no value in a file can overflow the arithmetic.
static int16_t to16(int64_t v) {
	return int16_t(uint16_t(uint64_t(v)));
}

static char *word() {
	return nextWord(&s_parser.cursor);
}

static int integer() {
	return readInteger(&s_parser.cursor);
}

static void skipLine() {
	nextLine(&s_parser.cursor);
}

// Conditions

static bool compare(int op, int v, int value) {
	switch (op) {
	case kTokenEqual: return v == value;
	case kTokenNotEqual: return v != value;
	case kTokenLess: return v < value;
	case kTokenLessEqual: return v <= value;
	case kTokenGreater: return v > value;
	case kTokenGreaterEqual: return v >= value;
	}
	error("Invalid compare operator %d", op);
	return false;
}

static bool parseToken_GlobalMemory(Game &g) {
	const int var = parseArrayIndex(&s_parser.cursor);
	const char *indexWord = currentWord();
	const int op = nextToken(&s_parser.cursor);
	const char *opWord = currentWord();
	int value;
	if (nextToken(&s_parser.cursor) == kTokenSceneNumber) {
		value = g._sceneNumber;
	} else {
		value = parseInteger();
	}
	if (var == kNoArrayIndex) {
		trace("GlobalMemory %s %s %s: not an index, fails", indexWord, opWord, currentWord());
		return false;
	}
	KV_CHECK(var >= 0 && var < Game::NUM_VARS);
	const bool held = compare(op, g._varsTable[var], value);
	trace("GlobalMemory %s %s %s: variable %d is %d, %s", indexWord, opWord, currentWord(), var,
		  g._varsTable[var], held ? "holds" : "fails, line skipped");
	return held;
}

// State 0: the statements of the top level

static SceneObject *selectObject(Game &g, const char *name) {
	for (int i = 0; i < g._sceneObjectsCount && i < NUM_SCENE_OBJECTS; ++i) {
		if (strcasecmp(g._sceneObjectsTable[i].name, name) == 0) {
			trace("  -> object %d", i);
			return &g._sceneObjectsTable[i];
		}
	}
	trace("  -> no such object: its lines are skipped");
	return nullptr;
}

static void parse_SceneNumber(Game &g) {
	g._sceneNumber = integer();
}

static void parse_End(Game &) {
	s_parser.end = true;
}

static void parse_MoviesStart(Game &) {
	s_parser.state = kStateMovies;
}

static void parse_Scene(Game &) {
	s_parser.state = kStateScene;
}

static void parse_Screen(Game &g) {
	const char *name = word();
	for (int i = 0; i < kSceneBoxGroups; ++i) {
		g._boxesCountTable[i] = 0;
	}
	g.loadWGP(name);
	copyName(g._currentSceneWgp, name);
	g._loadDataState = (g._sceneObjectsCount != 0) ? kLoadDataObjects : kLoadDataBackground;
}

static void parse_Midi(Game &g) {
	g._musicTrack = 0;
	// The scene has no music, and no name is kept: the end of a dialogue or
	// a load would start the previous scene's again, and a later scene with
	// that music would take it for the one already playing.
	if (nextToken(&s_parser.cursor) == kTokenNull) {
		g.stopMusic();
		g._currentMusic[0] = 0;
		return;
	}
	// Compared as it will be kept, so that a name cut to fit still counts as
	// the music already playing.
	const char *name = currentWord();
	char music[sizeof(g._currentMusic)];
	copyName(music, name);
	if (strcmp(music, g._currentMusic) != 0) {
		g.playMusic(name);
	} else {
		trace("  -> already playing");
	}
	copyName(g._currentMusic, music);
	g._musicTrack = integer();
}

static void parse_ObjectSelect(Game &g) {
	s_parser.state = kStateObject;
	SceneObject *o = selectObject(g, word());
	s_parser.object = o;
	if (o) {
		o->statePrev = kObjectInactive;
		o->state = kObjectInactive;
		memset(o->varsTable, 0, sizeof(o->varsTable));
	}
}

static void parse_IfNewObjectSelect(Game &g) {
	s_parser.state = kStateIfNewObject;
	s_parser.object = selectObject(g, word());
}

static void parse_Bag(Game &g) {
	s_parser.state = kStateBag;
	g._bagPosX = integer();
	g._bagPosY = integer();
}

static void parse_Box(Game &) {
	s_parser.state = kStateBox;
}

struct Statement {
	int token;
	void (*parse)(Game &g);
};

static const Statement kTopLevelStatements[] = {
	{kTokenSceneNumber, parse_SceneNumber},
	{kTokenEnd, parse_End},
	{kTokenMovies, parse_MoviesStart},
	{kTokenScene, parse_Scene},
	{kTokenScreen, parse_Screen},
	{kTokenMidi, parse_Midi},
	{kTokenObject, parse_ObjectSelect},
	{kTokenIfNewObject, parse_IfNewObjectSelect},
	{kTokenBag, parse_Bag},
	{kTokenBox, parse_Box},
};

static void parse_TopLevel(Game &g, int token) {
	for (const Statement &s : kTopLevelStatements) {
		if (s.token == token) {
			s.parse(g);
			return;
		}
	}
	error("Unexpected token %d state %d", token, kStateTop);
}

// State 1: the object files of the scene

static void parse_Movies(Game &g, int token) {
	if (token == kTokenMoviesEnd) {
		if (!s_parser.moviesLoaded) {
			trace("  -> keeps %d animations", s_parser.keptAnimations);
			g.clearSceneData(s_parser.keptAnimations - 1);
		}
		s_parser.state = kStateTop;
		return;
	}
	const char *name = currentWord();
	const int k = s_parser.keptAnimations;
	if (!s_parser.moviesLoaded && k < g._animationsCount && k < NUM_SCENE_ANIMATIONS &&
		strcasecmp(name, g._animationsTable[k].name) == 0) {
		trace("  -> kept: animation %d", k);
		s_parser.keptAnimations = k + 1;
		return;
	}
	if (!s_parser.moviesLoaded) {
		if (g._animationsCount != 0) {
			trace("  -> keeps %d animations, drops the others", k);
			g.clearSceneData(k - 1);
		}
		g._loadDataState = kLoadDataBackground;
		s_parser.moviesLoaded = true;
	}
	// Told after the load: a refused file adds no animation, and the
	// loader's messages come first.
	const int animation = g._animationsCount;
	g.loadMOV(name);
	if (g._animationsCount > animation) {
		trace("  -> loaded: animation %d", animation);
	} else {
		trace("  -> not loaded");
	}
}

// State 2: the bag objects the scene grants

// A bag object file holds one raw sprite: the sizes, then all its pixels.
static void parse_BagObject(Game &g, int token) {
	if (token == kTokenBagEnd) {
		s_parser.state = kStateTop;
		return;
	}
	char name[sizeof(BagObject::name)];
	copyName(name, currentWord());
	if (g.findBagObjectByName(name) >= 0) {
		trace("  -> already in the bag");
		skipLine();
		return;
	}
	const char *file = word();
	KV_CHECK_TEXT(g._bagObjectsCount < Game::NUM_BAG_OBJECTS, "g->_bagObjectsCount < Game::NUM_BAG_OBJECTS");
	int size = 0;
	uint8_t *data = (uint8_t *)g.loadFile(file, nullptr, &size);
	if (!data) {
		return;
	}
	if (size < 0 || !rawSpriteFits(data, size_t(size), nullptr)) {
		error("Bag object file '%s' is not a whole sprite (%d bytes)", file, size);
		free(data);
		return;
	}
	BagObject &b = g._bagObjectsTable[g._bagObjectsCount];
	copyName(b.name, name);
	b.data = data;
	b.dataSize = uint32_t(size);
	++g._bagObjectsCount;
}

// State 3: the scenes that may follow

static void parse_SceneCondition(Game &g, int token) {
	if (token == kTokenSceneEnd) {
		s_parser.state = kStateTop;
		return;
	}
	const int num = parseInteger();
	const char *name = word();
	KV_CHECK_TEXT(g._sceneConditionsCount < Game::NUM_NEXT_SCENES,
				  "g->_sceneConditionsCount < Game::NUM_NEXT_SCENES");
	NextScene &next = g._nextScenesTable[g._sceneConditionsCount];
	next.num = to16(num);
	copyName(next.name, name);
	stringToUpperCase(next.name);
	++g._sceneConditionsCount;
}

// States 4 and 5: the fields of the selected object

static void field_Class(Game &, SceneObject *o) {
	copyName(o->className, word());
}

static void field_Memory(Game &, SceneObject *o) {
	const int var = parseArrayIndex(&s_parser.cursor);
	const int value = integer();
	if (var == kNoArrayIndex) {
		return;
	}
	KV_CHECK(var >= 0 && var < 10);
	o->varsTable[var] = to16(value);
}

static void field_Coord(Game &, SceneObject *o) {
	parseCoord(&s_parser.cursor, &o->xInit, &o->yInit);
}

static void field_AddCoordX(Game &, SceneObject *o) {
	o->xInit = to16(int64_t(o->xInit) + integer());
}

static void field_AddCoordY(Game &, SceneObject *o) {
	o->yInit = to16(int64_t(o->yInit) + integer());
}

static void field_CoordX(Game &, SceneObject *o) {
	o->xInit = to16(integer());
}

static void field_CoordY(Game &, SceneObject *o) {
	o->yInit = to16(integer());
}

static void field_Depth(Game &, SceneObject *o) {
	o->zInit = to16(integer());
}

static void field_Move(Game &, SceneObject *o) {
	o->motionInit = to16(int64_t(integer()) - 1);
	o->frameInit = 0;
}

static void field_Cel(Game &, SceneObject *o) {
	const int motion = integer();
	const int frame = integer();
	o->motionInit = to16(int64_t(motion) - 1);
	o->frameInit = to16(int64_t(frame) - 1);
}

static void field_Mirror(Game &, SceneObject *o) {
	static const struct {
		int token;
		int16_t flip;
	} kMirrorModes[] = {{kTokenNo, 0}, {kTokenX, 1}, {kTokenY, 2}, {kTokenXY, 3}};
	const int token = nextToken(&s_parser.cursor);
	for (const auto &m : kMirrorModes) {
		if (m.token == token) {
			o->flipInit = m.flip;
			return;
		}
	}
	error("Unexpected mirror mode %s", currentWord());
}

static void field_Init(Game &, SceneObject *o) {
	switch (nextToken(&s_parser.cursor)) {
	case kTokenNoInit: o->mode = kModeNever; break;
	case kTokenSimple: o->mode = kModeAlways; break;
	case kTokenRandom:
		o->mode = kModeRandom;
		o->modeRndMul = to16(integer());
		break;
	case kTokenPut: o->mode = kModeStill; break;
	default: error("Unexpected init mode %s", currentWord()); break;
	}
}

static void field_LoadStatus(Game &g, SceneObject *o) {
	const int i = parseArrayIndex(&s_parser.cursor);
	if (i == kNoArrayIndex) {
		return;
	}
	const SceneObjectStatus *status = g.derefSceneObjectStatus(i);
	o->xInit = status->x;
	o->yInit = status->y;
	o->zInit = status->z;
	o->motionInit = status->motionNum;
	o->frameInit = status->frameNum;
	o->flipInit = status->flip;
}

struct ObjectField {
	int token;
	void (*parse)(Game &g, SceneObject *o);
};

static const ObjectField kObjectFields[] = {
	{kTokenClass, field_Class},
	{kTokenMemory, field_Memory},
	{kTokenCoord, field_Coord},
	{kTokenAddCoordX, field_AddCoordX},
	{kTokenAddCoordY, field_AddCoordY},
	{kTokenCoordX, field_CoordX},
	{kTokenCoordY, field_CoordY},
	{kTokenDepth, field_Depth},
	{kTokenMove, field_Move},
	{kTokenCel, field_Cel},
	{kTokenMirror, field_Mirror},
	{kTokenInit, field_Init},
	{kTokenLoadStatus, field_LoadStatus},
};

// The animation an object came with: the one its first motion belongs to.
// An object whose animation brought no motion has no such motion; its place
// in the object table tells then.
static int animationOfObject(Game &g, const SceneObject *o) {
	if (o->motionFirst >= 0 && o->motionFirst < g._sceneObjectMotionsCount) {
		return g._sceneObjectMotionsTable[o->motionFirst].animNum;
	}
	const int index = int(o - g._sceneObjectsTable);
	for (int a = 0; a < g._animationsCount && a < NUM_SCENE_ANIMATIONS; ++a) {
		const SceneAnimation &anim = g._animationsTable[a];
		if (index >= anim.firstObjectIndex && index < anim.firstObjectIndex + anim.objectsCount) {
			return a;
		}
	}
	return -1;
}

static void parse_Object(Game &g, int token) {
	SceneObject *o = s_parser.object;
	if (s_parser.state == kStateIfNewObject && o) {
		const int anim = animationOfObject(g, o);
		if (anim >= 0 && anim < s_parser.keptAnimations) {
			trace("  -> kept from the previous scene: its lines are skipped");
			o = s_parser.object = nullptr;
		}
	}
	if (token == kTokenObjectEnd) {
		s_parser.state = kStateTop;
		return;
	}
	if (!o) {
		skipLine();
		return;
	}
	for (const ObjectField &f : kObjectFields) {
		if (f.token == token) {
			f.parse(g, o);
			return;
		}
	}
	error("Unexpected token %d state %d", token, s_parser.state);
}

// State 6: the boxes of the scene

static void parse_BoxDescription(Game &g, int token) {
	if (token == kTokenBoxEnd) {
		s_parser.state = kStateTop;
		return;
	}
	const int64_t group = int64_t(parseInteger()) - 1; // the files count groups from 1
	const int i = (group >= 0 && group < NUM_BOXES) ? int(group) : -1;
	const int j = (i >= 0 && i < NUM_BOXES) ? g._boxesCountTable[i] : 0;
	KV_CHECK(i >= 0 && i < NUM_BOXES && j >= 0 && j < 10);
	Box *b = &g._boxesTable[i][j];
	const int mode = nextToken(&s_parser.cursor);
	switch (mode) {
	case kTokenDisable: b->state = kBoxDisabled; break;
	case kTokenEnable: b->state = kBoxEnabled; break;
	case kTokenMix:
		b->state = kBoxRedraw;
		b->z = to16(integer());
		b->startColor = to16(integer());
		b->endColor = to16(integer());
		KV_CHECK(b->startColor + b->endColor <= 256);
		break;
	default: error("Unexpected token %d state %d", mode, s_parser.state); break;
	}
	// The words of a broken pair are not left to be read as the next box
	// line, whose group they would not be: the rest of the line goes.
	if (!parseCoord(&s_parser.cursor, &b->x1, &b->y1) || !parseCoord(&s_parser.cursor, &b->x2, &b->y2)) {
		skipLine();
	}
	++g._boxesCountTable[i];
}

// The statement loop

typedef void (*StateParser)(Game &g, int token);

static const StateParser kStateParsers[] = {
	parse_TopLevel,       // kStateTop
	parse_Movies,         // kStateMovies
	parse_BagObject,      // kStateBag
	parse_SceneCondition, // kStateScene
	parse_Object,         // kStateObject
	parse_Object,         // kStateIfNewObject
	parse_BoxDescription, // kStateBox
};

// The conditions in front of a statement, then its keyword: the statement
// token, or -1 when a condition failed and the line was skipped.
static int readStatementToken(Game &g) {
	int token = nextToken(&s_parser.cursor);
	int conditions = 0;
	bool held = true;
	while (token == kTokenGlobalMemory) {
		++conditions;
		// After a failed condition the words of the line are left to the skip.
		if (held) {
			held = parseToken_GlobalMemory(g);
		}
		token = nextToken(&s_parser.cursor);
	}
	if (conditions == 0) {
		return token;
	}
	if (!held) {
		skipLine();
		return -1;
	}
	if (token != kTokenArrow) {
		error("Unexpected token %d", token);
	}
	return nextToken(&s_parser.cursor);
}

static void parseStatements(Game &g) {
	while (!s_parser.end && s_parser.cursor) {
		const int token = readStatementToken(g);
		if (token < 0) {
			continue;
		}
		// The end of the text inside a section is as damaged as at the top
		// level: reported the same way, and never taken for a name or number.
		if (token == kTokenEndOfText) {
			error("Unexpected token %d state %d", token, s_parser.state);
			break;
		}
		const char *statement = currentWord();
		traceStatement(statement);
		kStateParsers[s_parser.state](g, token);
	}
}

void Game::parseSCN(const char *name) {
	debug(kDebugGame, "Game::parseSCN()");
	File *f = _fs->open(name, true);
	if (!f) {
		return;
	}
	const uint32_t size = f->size();
	if (size >= uint32_t(INT_MAX)) {
		error("Unable to allocate %d bytes", INT_MAX);
		_fs->close(f);
		return;
	}
	_sceneDescriptionData = (char *)malloc(size + 1);
	if (!_sceneDescriptionData) {
		error("Unable to allocate %d bytes", int(size + 1));
		_fs->close(f);
		return;
	}
	_sceneDescriptionSize = int(size);
	// A short read leaves the text at what was read; a NUL in a damaged file
	// ends it there.
	const uint32_t count = f->read(_sceneDescriptionData, size);
	_sceneDescriptionData[count] = 0;
	stripComments(_sceneDescriptionData);

	_sceneNumber = 0;
	memcpy(_varsTableSceneStart, _varsTable, sizeof(_varsTableSceneStart));
	s_parser = SceneParser();
	s_parser.cursor = _sceneDescriptionData;
	s_parser.text = _sceneDescriptionData;
	s_parser.textEnd = _sceneDescriptionData + count;
	s_parser.untouched = s_traceProc ? (char *)malloc(count + 1) : nullptr;
	if (s_parser.untouched) {
		memcpy(s_parser.untouched, _sceneDescriptionData, count + 1);
	}
	trace("scene '%s'", name);
	parseStatements(*this);
	free(s_parser.untouched);
	s_parser.untouched = nullptr;

	free(_sceneDescriptionData);
	_sceneDescriptionData = nullptr;
	_sceneDescriptionSize = 0;
	_fs->close(f);
}
