// The decoded form of a script does what its byte code does.
//
// Differential runs: random scripts built from the kit's opcode signatures,
// and damaged ones (words overwritten, cut short, random bytes), run for a
// few passes by two games that differ only in _decodedScripts. After every
// pass the whole game state must be the same, and so must every line the
// two wrote: errors, warnings and the debug lines of the opcodes and game
// channels. A fatal check ends the process that meets it, so each game runs
// in a child process; both must stop at the same script with the same
// message, and the next run goes on after that script.
//
// Beside them: where decoding hands over to the byte code, a script changed
// in place behind the loader's back, and the decoder's operand layouts
// against the kit's signatures.

#include "script_fixture.h"
#include "spr.h"

#include "common/util.h"

#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int kScripts = 800;
const int kPasses = 3;

// Two animations, hero (three objects) and dog (two), each of three motions
// of three frames and three sounds (so that motion, frame and sound numbers
// 1 to 3 all exist), with frames of
// different sizes and offsets packed for the bag, boxes in two groups, a
// bag, exits, pressed keys and mouse buttons.
void buildWorld(ScriptRig &r) {
	r.addAnim("hero", 3, 3, 3, 3);
	r.addAnim("dog", 2, 3, 3, 3);
	Game &g = *r.g;
	for (int f = 0; f < g._sceneObjectFramesCount; ++f) {
		const int w = 3 + f % 4, h = 2 + f % 3;
		const SprFrame packed = makeSprFrame(w, h, std::vector<uint8_t>(size_t(w) * h, uint8_t(f + 1)));
		SceneObjectFrame &fr = g._sceneObjectFramesTable[f];
		free(fr.data);
		fr.data = (uint8_t *)malloc(packed.data.size());
		memcpy(fr.data, packed.data.data(), packed.data.size());
		r.setFrame(f, int16_t(w), int16_t(h), int16_t(f % 3 - 1), int16_t(f % 2));
	}
	for (int i = 0; i < g._sceneObjectsCount; ++i) {
		SceneObject &o = r.obj(i);
		o.x = o.xPrev = int16_t(10 + 7 * i);
		o.y = o.yPrev = int16_t(20 + 3 * i);
		o.z = o.zPrev = int16_t(i % 3);
		o.flip = o.flipPrev = int16_t(i == 1 ? kFlipMirrored : i == 3 ? kFlipVertical : 0);
		o.mode = int16_t(i % 4);
		o.modeRndMul = 3;
		o.varsTable[1] = int16_t(i);
	}
	r.obj(4).statePrev = r.obj(4).state = 2;
	g._keysPressed[37] = 1;
	g._mouseButtonsMask = 1;
	addTestBagObject(g, "HERO2");
	g._currentBagObject = 0;
	g._currentBagAction = 2;
	g._dialogueResult = 1;
	g._dialogueEnded = true;
	g._sceneConditionsCount = 2;
	g._nextScenesTable[0] = {3, "NEXT.SCN"};
	g._nextScenesTable[1] = {4, "OTHER.SCN"};
	g._boxesCountTable[0] = 2;
	g._boxesTable[0][0] = {0, 40, 0, 40, kBoxEnabled, 0, 0, 0};
	g._boxesTable[0][1] = {20, 80, 10, 30, kBoxRedraw, 1, 0, 0};
	g._boxesCountTable[1] = 1;
	g._boxesTable[1][0] = {30, 60, 15, 25, kBoxEnabled, 0, 0, 0};
}

// Writes random statements whose opcodes and operands follow the kit's
// signatures, with operand values mostly in the ranges the world gives a
// meaning to and now and then outside them.
class ScriptMaker {
public:
	explicit ScriptMaker(std::mt19937 &rnd) : _rnd(rnd) {}

	bool wroteUnknownOpcode() const { return _unknown; }

	Bytes script() {
		const int statements = 1 + pick(7);
		for (int s = 0; s < statements; ++s) {
			statement();
		}
		return _w.take();
	}

private:
	int pick(int n) { return int(_rnd() % unsigned(n)); }
	bool chance(int percent) { return pick(100) < percent; }

	void statement() {
		const size_t header = _w.size();
		_w.i16(0);
		for (int n = pick(4); n > 0; --n) {
			opcode(true);
		}
		_w.i16(0);
		for (int n = pick(5); n > 0; --n) {
			if (chance(4)) {
				_w.i16(kScriptStopOpcode);
			} else {
				opcode(false);
			}
		}
		_w.patchU16(header, uint16_t(_w.size()));
	}

	void opcode(bool condition) {
		if (chance(2)) {
			_w.i16(int16_t(condition ? 77 : 88)); // in neither table
			_unknown = true;
			return;
		}
		const OpcodeSignature *sig;
		do {
			sig = &kOpcodeSignatures[pick(kOpcodeSignaturesCount)];
		} while (sig->condition != condition);
		_w.i16(sig->number);
		// A rectangle's bounds come in order, or the test stops the program.
		_ordered = strcmp(sig->name, "cop_isObjectInRect") == 0 && chance(95);
		_words = 0;
		for (const char *k = sig->operands; *k; ++k) {
			operand(*k);
		}
	}

	int16_t word() {
		if (chance(96)) {
			return int16_t(1 + pick(3));
		}
		static const int16_t kOthers[] = {-1, 5, 7, 9, 12, 37, 100, -300, 30000};
		return kOthers[pick(int(sizeof(kOthers) / sizeof(kOthers[0])))];
	}

	void name(const char *s) { _w.lengthString(s); }

	void operand(char kind) {
		static const char *const kNames[] = {"hero0", "hero1", "hero2", "dog0", "dog1", "nobody", "HERO2"};
		switch (kind) {
		case 'w':
			_last = _ordered && _words % 2 == 1 ? int16_t(_last + pick(3)) : word();
			_w.i16(_last);
			++_words;
			break;
		case 'o': {
			const int k = pick(20);
			if (k < 8) {
				_w.i16(0); // the current object
			} else if (k < 16) {
				name(kNames[pick(6)]);
			} else if (k < 18) {
				_w.i16(-1);
			} else {
				_w.i16(int16_t(-2 - pick(3)));
			}
			break;
		}
		case 's': name(kNames[pick(7)]); break;
		case 'c':
			if (chance(30)) {
				const int n = pick(4);
				_w.i16(-1).i16(int16_t(n));
				for (int i = 0; i < n; ++i) {
					const int16_t lo = int16_t(pick(4));
					_w.i16(lo).i16(int16_t(chance(97) ? lo + pick(3) : lo - 1));
				}
			} else {
				_w.i16(int16_t(pick(chance(97) ? 6 : 8))).i16(word());
			}
			break;
		case 'a': _w.i16(int16_t(pick(chance(97) ? 5 : 7))).i16(word()); break;
		case 'm': {
			const int16_t mode = int16_t(pick(4));
			_w.i16(mode);
			if (mode == kModeRandom) {
				_w.i16(int16_t(1 + pick(3)));
			}
			break;
		}
		default: FAIL() << "no operand kind " << kind;
		}
	}

	std::mt19937 &_rnd;
	ByteWriter _w;
	bool _unknown = false;
	bool _ordered = false; // the words come in pairs lo, hi
	int _words = 0;
	int16_t _last = 0;
};

// Damage as a broken data file would have it: words overwritten with
// opcodes, lengths and junk, the end cut off, or nothing but random bytes.
void damage(std::mt19937 &rnd, Bytes *code) {
	switch (rnd() % 4) {
	case 0: break;
	case 1:
		for (int k = 1 + int(rnd() % 4); k > 0 && code->size() > 1; --k) {
			static const int16_t kWords[] = {0, -1, -2, 1, 2, 100, 6000, 3000, 3050, 40, 25000, 10000, 32767};
			const size_t at = rnd() % (code->size() - 1);
			const int16_t w = rnd() % 2 ? kWords[rnd() % 13] : int16_t(rnd());
			(*code)[at] = uint8_t(w);
			(*code)[at + 1] = uint8_t(w >> 8);
		}
		break;
	case 2: code->resize(rnd() % (code->size() + 1)); break;
	default:
		code->resize(rnd() % 120);
		for (uint8_t &b : *code) {
			b = uint8_t(rnd());
		}
		break;
	}
}

// The scripts of script n for the two animations; *whole tells whether
// the hero's script, before its damage, held only opcodes of the tables.
void scriptsOf(int n, Bytes *hero, Bytes *dog, Bytes *undamaged = nullptr, bool *whole = nullptr) {
	std::mt19937 rnd(unsigned(n) * 2654435761u + 1);
	ScriptMaker maker(rnd);
	*hero = maker.script();
	*dog = ScriptMaker(rnd).script();
	if (undamaged) {
		*undamaged = *hero;
		*whole = !maker.wroteUnknownOpcode();
	}
	damage(rnd, hero);
	if (rnd() % 4 == 0) {
		damage(rnd, dog);
	}
}

uint64_t fnv(uint64_t h, const void *p, size_t n) {
	for (size_t i = 0; i < n; ++i) {
		h = (h ^ ((const uint8_t *)p)[i]) * 1099511628211ull;
	}
	return h;
}

template <typename T> uint64_t fnvOf(const T &v, uint64_t h = 14695981039346656037ull) {
	return fnv(h, &v, sizeof(v));
}

// Where a string handed out by a script lies: animation and offset.
int placeOf(const Game &g, const char *s) {
	for (int a = 0; s && a < g._animationsCount; ++a) {
		const SceneAnimation &anim = g._animationsTable[a];
		if ((const uint8_t *)s >= anim.scriptData && (const uint8_t *)s < anim.scriptData + anim.scriptSize) {
			return a * 65536 + int((const uint8_t *)s - anim.scriptData);
		}
	}
	return s ? -2 : -1;
}

// Field by field: a Box has padding.
uint64_t boxesHash(const Game &g) {
	uint64_t h = fnvOf(g._boxesCountTable);
	for (const auto &group : g._boxesTable) {
		for (const Box &b : group) {
			const int fields[] = {b.x1, b.x2, b.y1, b.y2, b.state, b.z, b.startColor, b.endColor};
			h = fnvOf(fields, h);
		}
	}
	return h;
}

// The game state after a pass, as one line of hashes by part.
std::string stateLine(const Game &g) {
	uint64_t bag = fnvOf(g._bagObjectsCount);
	for (int i = 0; i < g._bagObjectsCount; ++i) {
		const BagObject &b = g._bagObjectsTable[i];
		bag = fnv(fnvOf(b.dataSize, fnv(bag, b.name, sizeof(b.name))), b.data, b.dataSize);
	}
	bag = fnvOf(g._currentBagObject, bag);
	const int places[] = {placeOf(g, g._dialogueStartNode), placeOf(g, g._dialogueFile),
						  placeOf(g, g._dialogueSpriteFileLeft), placeOf(g, g._dialogueSpriteFileRight)};
	uint64_t rest = fnvOf(places);
	const int numbers[] = {g._soundPriority,   g._nextSceneIndex,    g._switchScene,    g._startDialogue,
						   g._gameOver,        g._statementNum,      g._statementNext,  g._currentObjectNum,
						   g._objectNameGiven, g._dialogueEnded,     g._loadDataState,  g._animationsCount,
						   g._mixerSoundId,    g._sceneObjectsCount, int(g._rnd._state)};
	rest = fnv(fnv(fnvOf(numbers, rest), g._nextSceneScn, sizeof(g._nextSceneScn)), g._currentMusic,
			   sizeof(g._currentMusic));
	char line[256];
	snprintf(line, sizeof(line),
			 "objects %016llx vars %016llx boxes %016llx status %016llx bag %016llx rest %016llx",
			 (unsigned long long)fnvOf(g._sceneObjectsTable), (unsigned long long)fnvOf(g._varsTable),
			 (unsigned long long)boxesHash(g),
			 (unsigned long long)fnvOf(g._sceneObjectStatusTable, fnvOf(g._keysPressed)),
			 (unsigned long long)bag, (unsigned long long)rest);
	return line;
}

// Runs scripts first .. kScripts - 1 in the world r with the given form and
// debug channels, everything it writes going to fd; ends the process.
[[noreturn]] void runScripts(ScriptRig &r, bool decoded, int first, int fd, uint16_t debugMask) {
	dup2(fd, 1);
	dup2(fd, 2);
	// Unbuffered, so that each line lands in order with the messages of
	// stderr, also when no debug line comes between them.
	setvbuf(stdout, nullptr, _IONBF, 0);
	// The one exit() a child meets is a fatal check's: it ends at once,
	// without the leak check and destructors that would take longer than
	// the scripts.
	atexit([] {
		fflush(nullptr);
		_exit(EXIT_FAILURE);
	});
	g_debugMask = debugMask;
	Game &g = *r.g;
	g._decodedScripts = decoded;
	// The tables the scripts change, as built, for every script to start
	// from; whatever else a script leaves, the next one inherits alike in
	// both forms.
	SceneObject objects[NUM_SCENE_OBJECTS];
	memcpy(objects, g._sceneObjectsTable, sizeof(objects));
	Box boxes[NUM_BOXES][kBoxesPerGroup];
	memcpy(boxes, g._boxesTable, sizeof(boxes));
	int boxesCount[NUM_BOXES];
	memcpy(boxesCount, g._boxesCountTable, sizeof(boxesCount));
	for (int n = first; n < kScripts; ++n) {
		printf("script %d\n", n);
		Bytes hero, dog;
		scriptsOf(n, &hero, &dog);
		memcpy(g._sceneObjectsTable, objects, sizeof(objects));
		memcpy(g._boxesTable, boxes, sizeof(boxes));
		memcpy(g._boxesCountTable, boxesCount, sizeof(boxesCount));
		memset(g._varsTable, 0, sizeof(g._varsTable));
		while (g._bagObjectsCount > 1) {
			free(g._bagObjectsTable[--g._bagObjectsCount].data);
		}
		g._currentBagObject = 0;
		g._rnd.setSeed(uint16_t(n));
		// The strings a dialogue request handed out lie in the scripts about
		// to be replaced: left in place they would dangle, and where they
		// point would depend on the allocator, not on the form that ran.
		g._dialogueStartNode = g._dialogueFile = nullptr;
		g._dialogueSpriteFileLeft = g._dialogueSpriteFileRight = nullptr;
		r.setScriptBytes(0, hero);
		r.setScriptBytes(1, dog);
		for (int pass = 0; pass < kPasses; ++pass) {
			g.runObjectsScript();
			printf("pass %d %s\n", pass, stateLine(g).c_str());
		}
		fflush(stdout);
	}
	_exit(0);
}

struct ModeRun {
	int status;
	std::string log;
};

// The world is built once; each child process starts from its copy.
ModeRun runMode(ScriptRig &r, bool decoded, int first, uint16_t debugMask) {
	char path[] = "/tmp/kv-script-decoded-XXXXXX";
	const int fd = mkstemp(path);
	EXPECT_GE(fd, 0);
	fflush(nullptr);
	const pid_t pid = fork();
	if (pid == 0) {
		runScripts(r, decoded, first, fd, debugMask);
	}
	int status = 0;
	waitpid(pid, &status, 0);

	close(fd);
	Bytes log;
	readFileBytes(path, &log);
	unlink(path);
	return {status, std::string(log.begin(), log.end())};
}

// The last "script N" line of a log.
int lastScript(const std::string &log) {
	const size_t at = log.rfind("script ");
	return at == std::string::npos ? -1 : atoi(log.c_str() + at + 7);
}

std::string firstDifference(const std::string &a, const std::string &b) {
	size_t at = 0;
	while (at < a.size() && at < b.size() && a[at] == b[at]) {
		++at;
	}
	const size_t from = a.rfind("script ", at);
	const int n = atoi(a.c_str() + (from == std::string::npos ? 0 : from + 7));
	const size_t lineStart = a.rfind('\n', at == 0 ? 0 : at - 1);
	const size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
	Bytes hero, dog;
	scriptsOf(n, &hero, &dog);
	return "script " + std::to_string(n) + "\nbyte code: " + a.substr(begin, 400) +
		   "\ndecoded:   " + b.substr(begin, 400) + "\nhero's script:\n" + disassembleScript(hero) +
		   "dog's script:\n" + disassembleScript(dog);
}

// The operand bytes of one opcode of each kind, written from the kit's
// signature letters: a name, a ranges comparison, mode 2 with its extra
// word.
void writeOperands(ByteWriter &w, const char *letters) {
	for (const char *k = letters; *k; ++k) {
		switch (*k) {
		case 'w': w.i16(1); break;
		case 'o': w.lengthString("hero1"); break;
		case 's': w.lengthString("text"); break;
		case 'c': w.i16(-1).i16(2).i16(0).i16(1).i16(3).i16(4); break;
		case 'a': w.i16(kEvalAdd).i16(1); break;
		case 'm': w.i16(kModeRandom).i16(3); break;
		default: FAIL() << "no operand kind " << *k;
		}
	}
}

// Each opcode, followed by a second one in its list: the decoder reads
// exactly the operands the kit lays out, or it would misread the second.
TEST(ScriptDecoded, OperandLayoutsAreTheKitSignatures) {
	const int16_t kNextCondition = 10, kNextOperator = 6100;
	for (int i = 0; i < kOpcodeSignaturesCount; ++i) {
		const OpcodeSignature &sig = kOpcodeSignatures[i];
		ByteWriter w;
		w.i16(0);
		if (sig.condition) {
			w.i16(sig.number);
			writeOperands(w, sig.operands);
			w.i16(kNextCondition).i16(0);
		} else {
			w.i16(0).i16(sig.number);
			writeOperands(w, sig.operands);
			w.i16(kNextOperator).i16(5);
		}
		w.patchU16(0, uint16_t(w.size()));
		const Bytes code = w.take();
		ScriptCode decoded;
		decoded.decode(code.data(), int(code.size()));
		ASSERT_EQ(decoded.resumeStatement(), -1) << sig.name;
		ASSERT_EQ(decoded.statementsCount(), 1) << sig.name;
		const ScriptCode::Statement &s = decoded.statements()[0];
		ASSERT_EQ(s.end - s.conditions, 2) << sig.name;
		EXPECT_EQ(s.operators - s.conditions, sig.condition ? 2 : 0) << sig.name;
		EXPECT_EQ(s.conditions[0].opcode, sig.number) << sig.name;
		EXPECT_EQ(s.conditions[1].opcode, sig.condition ? kNextCondition : kNextOperator) << sig.name;
	}
}

// Statements one after another, each one's next set to its end.
Bytes chain(const std::vector<Bytes> &statements) {
	Bytes code;
	for (const Bytes &st : statements) {
		const size_t end = code.size() + st.size();
		code.insert(code.end(), st.begin(), st.end());
		code[end - st.size()] = uint8_t(end);
		code[end - st.size() + 1] = uint8_t(end >> 8);
	}
	return code;
}

Bytes words(const std::vector<int16_t> &ws) {
	ByteWriter w;
	for (int16_t v : ws) {
		w.i16(v);
	}
	return w.take();
}

// Decoding stops at the first statement it cannot describe, and says why
// and at which byte; the byte code runs that statement and the rest, with
// their messages.
TEST(ScriptDecoded, TheByteCodeTakesOverAtTheFirstDamagedStatement) {
	const Bytes good = ScriptRig::assemble("statement\ncop_isKeyPressed 5\ndo\noop_evalVar 30 += 1\nend\n");
	const int16_t evalVar = findOpcodeSignature("oop_evalVar")->number;
	struct Case {
		const char *what;
		Bytes second; // the statement after a good one, then a good one
		int cut;      // bytes cut off the end
		int decoded;  // statements decoded
		int resume;   // the statement where the byte code takes over, or -1
		ScriptCode::Stop stop;
		int stopOpcode;
		int stopAt; // the byte where it was found, from the start of the resume statement
	};
	const Case cases[] = {
		{"all well formed", good, 0, 3, -1, ScriptCode::kStopNone, 0, 0},
		{"an operator in neither table", words({0, 0, 88}), 0, 1, 1, ScriptCode::kStopUnknownOperator, 88, 4},
		{"a condition in neither table", words({0, 77, 0}), 0, 1, 1, ScriptCode::kStopUnknownCondition, 77,
		 2},
		{"a string without its NUL", words({0, 10000, 2, 0x7978, 0}), 0, 1, 1, ScriptCode::kStopBadString,
		 10000, 4},
		{"a string of length 0", words({0, 10000, 0, 0}), 0, 1, 1, ScriptCode::kStopBadString, 10000, 4},
		{"a name past the end", words({0, 0, 3000, 90}), 0, 1, 1, ScriptCode::kStopCutShort, 3000, 8},
		{"the last statement cut short", good, 3, 2, 2, ScriptCode::kStopCutShort, evalVar, 12},
		{"opcode 100 ends the operators",
		 ScriptRig::assemble("statement\ndo\nstop\noop_evalVar 31 += 1\nend\n"), 0, 3, -1,
		 ScriptCode::kStopNone, 0, 0},
	};
	for (const Case &c : cases) {
		Bytes code = chain({good, c.second, good});
		code.resize(code.size() - c.cut);
		ScriptCode decoded;
		decoded.decode(code.data(), int(code.size()));
		EXPECT_EQ(decoded.statementsCount(), c.decoded) << c.what;
		EXPECT_EQ(decoded.resumeStatement(), c.resume) << c.what;
		EXPECT_EQ(decoded.stop(), c.stop) << c.what;
		EXPECT_EQ(decoded.stopOpcode(), c.stopOpcode) << c.what;
		if (c.resume >= 0) {
			EXPECT_EQ(decoded.resumeOffset(), int(good.size()) * c.resume) << c.what;
			EXPECT_EQ(decoded.stopOffset(), decoded.resumeOffset() + c.stopAt) << c.what;
		}
	}
}

// A script put in place without the loader runs from its byte code until it
// is decoded; one changed where it lies runs its new bytes once decoded
// again: what runs is always the byte code as it is now, and the engine
// keeps no copy of it to compare.
TEST(ScriptDecoded, AScriptChangedInPlaceRunsItsNewBytes) {
	ScriptRig r;
	r.addAnim("hero", 1);
	const Bytes first = ScriptRig::assemble("statement\ndo\noop_evalVar 30 += 1\nend\n");
	const Bytes second = ScriptRig::assemble("statement\ndo\noop_evalVar 31 += 5\nend\n");
	ASSERT_EQ(first.size(), second.size());
	r.setScriptBytes(0, first);
	r.g->runObjectsScript();
	EXPECT_EQ(r.g->_varsTable[30], 1);
	SceneAnimation &a = r.g->_animationsTable[0];
	memcpy(a.scriptData, second.data(), second.size());
	r.g->decodeScript(0);
	r.g->runObjectsScript();
	EXPECT_EQ(r.g->_varsTable[30], 1);
	EXPECT_EQ(r.g->_varsTable[31], 5);
	r.g->runObjectScript(0); // a run outside a pass
	EXPECT_EQ(r.g->_varsTable[31], 10);
	memcpy(a.scriptData, first.data(), first.size());
	r.g->decodeScript(0);
	r.g->runObjectScript(0);
	EXPECT_EQ(r.g->_varsTable[30], 2);
	// Bytes elsewhere that nobody decoded: the byte code runs them.
	uint8_t *moved = (uint8_t *)malloc(second.size());
	memcpy(moved, second.data(), second.size());
	free(a.scriptData);
	a.scriptData = moved;
	r.g->runObjectsScript();
	EXPECT_EQ(r.g->_varsTable[31], 15);
	EXPECT_FALSE(r.g->_scriptCodes[0].decodedFrom(a.scriptData, a.scriptSize));
}

// Runs every script in both forms with the given debug channels, from the
// script after each fatal check on, and expects the same logs.
void expectSameRuns(uint16_t debugMask) {
	ScriptRig r;
	buildWorld(r);
	int first = 0, fatalStops = 0;
	while (first < kScripts) {
		const ModeRun byteCode = runMode(r, false, first, debugMask);
		const ModeRun decoded = runMode(r, true, first, debugMask);
		ASSERT_TRUE(WIFEXITED(byteCode.status) && WIFEXITED(decoded.status))
			<< "script " << lastScript(byteCode.log) << ":\n"
			<< byteCode.log.substr(byteCode.log.size() > 2000 ? byteCode.log.size() - 2000 : 0);
		ASSERT_TRUE(byteCode.log == decoded.log) << firstDifference(byteCode.log, decoded.log);
		ASSERT_EQ(WEXITSTATUS(byteCode.status), WEXITSTATUS(decoded.status));
		ASSERT_EQ(byteCode.log.find("Sanitizer"), std::string::npos) << byteCode.log;
		if (WEXITSTATUS(byteCode.status) == 0) {
			break;
		}
		ASSERT_EQ(WEXITSTATUS(byteCode.status), 1) << byteCode.log;
		ASSERT_NE(byteCode.log.find("Assertion failed: '", byteCode.log.rfind("script ")), std::string::npos)
			<< byteCode.log.substr(byteCode.log.rfind("script "));
		++fatalStops;
		first = lastScript(byteCode.log) + 1;
	}
	// Most scripts run their passes to the end: the test sees the decoded
	// form work, not only stop.
	EXPECT_LT(fatalStops, kScripts / 3);
}

TEST(ScriptDecoded, RunsRandomAndDamagedScriptsAsTheByteCodeDoes) {
	// A script of known opcodes with well-formed operands decodes whole: the
	// byte code, which would hide a wrong operand layout, never takes over.
	for (int n = 0; n < kScripts; ++n) {
		Bytes hero, dog, undamaged;
		bool whole = false;
		scriptsOf(n, &hero, &dog, &undamaged, &whole);
		ScriptCode code;
		code.decode(undamaged.data(), int(undamaged.size()));
		if (whole) {
			ASSERT_EQ(code.resumeStatement(), -1) << "script " << n << "\n" << disassembleScript(undamaged);
		}
	}
	expectSameRuns(kDebugOpcodes | kDebugGame);
}

// With every debug channel off the decoded script runs along its steps, a
// walk of its own: the same scripts, compared by the state they leave and
// the messages and fatal checks that still print.
TEST(ScriptDecoded, RunsRandomAndDamagedScriptsAsTheByteCodeDoesWithTheChannelsOff) {
	expectSameRuns(0);
}

} // namespace
