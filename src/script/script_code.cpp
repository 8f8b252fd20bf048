#include "script/script_code.h"

#include "common/util.h"
#include "game/game.h"
#include "script/opcodes.h"
#include "script/operands.h"

#include <cstdlib>
#include <cstring>

namespace {

// A table that grows as the decoder appends to it; the decoded script takes
// its items over.
template <typename T> class Growing {
public:
	~Growing() { free(_items); }
	int count() const { return _count; }
	bool push(const T &v) {
		if (_count == _capacity) {
			const int capacity = _capacity ? 2 * _capacity : 16;
			T *items = (T *)realloc(_items, capacity * sizeof(T));
			if (!items) {
				return false;
			}
			_items = items;
			_capacity = capacity;
		}
		_items[_count++] = v;
		return true;
	}
	void truncate(int count) { _count = count; }
	T &operator[](int i) { return _items[i]; }
	T *take() {
		T *items = _items;
		_items = nullptr;
		_count = _capacity = 0;
		return items;
	}

private:
	T *_items = nullptr;
	int _count = 0, _capacity = 0;
};

int16_t wordAt(const uint8_t *p) {
	return int16_t(p[0] | (p[1] << 8));
}

} // namespace

// Decodes the statement chain of one script the way the statement loop
// would read it, and says where it must leave the rest to the byte code.
class ScriptDecoder {
public:
	ScriptDecoder(const uint8_t *data, int size) : _data(data), _size(size) {}
	// False when memory ran out.
	bool run(ScriptCode &code);

private:
	// A statement while decoding: its entries by index.
	struct Pending {
		int32_t conditions, operators, end;
		int16_t next;
		bool stops, endsScript, badNext;
	};

	bool statement(int start, Pending *s);
	bool conditions();
	bool operators(int end, Pending *s);
	bool entry(const ScriptCode::Entry &e, const char *layout);
	bool finish(ScriptCode &code);
	static bool buildSteps(ScriptCode &code);
	bool operands(const char *layout);
	bool operand(char kind);
	bool word(int16_t *v);
	bool keep(int16_t v);
	// Notes why the statement cannot be decoded (the first reason found is
	// the one); false.
	bool fail(ScriptCode::Stop why, int offset);
	// Statements whose next lies inside the one before read the same bytes
	// again; a script that would decode to more entries than it has bytes
	// leaves the rest to the byte code.
	bool roomForOpcode() const { return _entries.count() < _size; }
	bool objectReference();
	bool string();
	bool comparison();
	bool nameSlot(int offset, int len, int16_t *slot);

	const uint8_t *_data;
	int _size;
	int _pos = 0;
	Growing<Pending> _statements;
	Growing<ScriptCode::Entry> _entries;
	Growing<int32_t> _operands; // of each entry, its first word
	Growing<int16_t> _words;
	Growing<ScriptCode::Name> _names;
	int16_t _opcode = 0; // whose operands are being read; 0 for a statement's next offset
	ScriptCode::Stop _stop = ScriptCode::kStopNone;
	int _stopOpcode = 0, _stopOffset = 0;
};

bool ScriptDecoder::fail(ScriptCode::Stop why, int offset) {
	if (_stop == ScriptCode::kStopNone) {
		_stop = why;
		_stopOpcode = _opcode;
		_stopOffset = offset;
	}
	return false;
}

bool ScriptDecoder::keep(int16_t v) {
	if (_words.count() >= _size) {
		return fail(ScriptCode::kStopTooLong, _pos);
	}
	return _words.push(v) || fail(ScriptCode::kStopNoMemory, _pos);
}

bool ScriptDecoder::word(int16_t *v) {
	if (_pos > _size - 2) {
		return fail(ScriptCode::kStopCutShort, _pos);
	}
	*v = wordAt(_data + _pos);
	_pos += 2;
	return true;
}

bool ScriptDecoder::nameSlot(int offset, int len, int16_t *slot) {
	for (int i = 0; i < _names.count(); ++i) {
		if (_names[i].len == len && memcmp(_data + _names[i].offset, _data + offset, len) == 0) {
			*slot = int16_t(i);
			return true;
		}
	}
	*slot = int16_t(_names.count());
	if (_names.count() >= 0x7FFF) {
		return fail(ScriptCode::kStopTooLong, offset);
	}
	return _names.push({uint16_t(offset), int16_t(len), -1, 0}) || fail(ScriptCode::kStopNoMemory, offset);
}

// The length word, then for len > 0 the slot of the name: len 0 is the
// current object, any negative length names none with nothing more read.
bool ScriptDecoder::objectReference() {
	int16_t len, slot;
	if (!word(&len) || !keep(len)) {
		return false;
	}
	if (len <= 0) {
		return true;
	}
	if (len > _size - _pos) {
		return fail(ScriptCode::kStopCutShort, _pos);
	}
	if (!nameSlot(_pos, len, &slot)) {
		return false;
	}
	_pos += len;
	return keep(slot);
}

// Kept as the offset of its text, which the reader's checks accept.
bool ScriptDecoder::string() {
	int16_t len;
	if (!word(&len)) {
		return false;
	}
	if (len >= 1 && len > _size - _pos) {
		return fail(ScriptCode::kStopCutShort, _pos);
	}
	if (len < 1 || _data[_pos + len - 1] != 0) {
		return fail(ScriptCode::kStopBadString, _pos - 2);
	}
	const int offset = _pos;
	_pos += len;
	return keep(int16_t(offset));
}

// Single (op, k), or ranges (-1, n, n pairs); a negative n holds none.
bool ScriptDecoder::comparison() {
	int16_t op, v;
	if (!word(&op) || !keep(op) || !word(&v) || !keep(v)) {
		return false;
	}
	for (int i = 0; op == kCompareRanges && i < 2 * v; ++i) {
		int16_t bound;
		if (!word(&bound) || !keep(bound)) {
			return false;
		}
	}
	return true;
}

bool ScriptDecoder::operand(char kind) {
	int16_t v;
	switch (kind) {
	case 'w': return word(&v) && keep(v);
	case 'a': return operand('w') && operand('w');
	case 'o': return objectReference();
	case 's': return string();
	case 'c': return comparison();
	case 'm': return word(&v) && keep(v) && (v != kModeRandom || operand('w'));
	default: return false;
	}
}

// A layout is a list of operand kinds, a letter each.
bool ScriptDecoder::operands(const char *layout) {
	for (const char *p = layout; *p; ++p) {
		if (!operand(*p)) {
			return false;
		}
	}
	return true;
}

bool ScriptDecoder::conditions() {
	for (;;) {
		int16_t op;
		if (!word(&op)) {
			return false;
		}
		if (op == 0) {
			return true;
		}
		_opcode = op;
		const ConditionOpcode *c = findConditionOpcode(op);
		if (!c) {
			return fail(ScriptCode::kStopUnknownCondition, _pos - 2);
		}
		ScriptCode::Entry e = {};
		e.condition = c->decoded;
		e.opcode = op;
		e.inlined = inlinedCondition(c->decoded);
		if (!entry(e, c->operands)) {
			return false;
		}
	}
}

bool ScriptDecoder::operators(int end, Pending *s) {
	while (_pos < end) {
		int16_t op;
		if (!word(&op)) {
			return false;
		}
		if (op == kOpcodeStopScript) {
			s->stops = true;
			return true;
		}
		_opcode = op;
		const OperatorOpcode *o = findOperatorOpcode(op);
		if (!o) {
			return fail(ScriptCode::kStopUnknownOperator, _pos - 2);
		}
		ScriptCode::Entry e = {};
		e.op = o->decoded;
		e.opcode = op;
		e.inlined = inlinedOperator(o->decoded);
		if (!entry(e, o->operands)) {
			return false;
		}
	}
	return true;
}

bool ScriptDecoder::entry(const ScriptCode::Entry &e, const char *layout) {
	const int first = _words.count();
	if (!roomForOpcode()) {
		return fail(ScriptCode::kStopTooLong, _pos);
	}
	return operands(layout) &&
		   ((_entries.push(e) && _operands.push(first)) || fail(ScriptCode::kStopNoMemory, _pos));
}

bool ScriptDecoder::statement(int start, Pending *s) {
	_pos = start;
	_opcode = 0;
	int16_t next;
	if (!word(&next)) {
		return false;
	}
	*s = {};
	s->next = next;
	s->conditions = _entries.count();
	if (!conditions()) {
		return false;
	}
	s->operators = _entries.count();
	if (!operators(next < _size ? next : _size, s)) {
		return false;
	}
	s->end = _entries.count();
	s->endsScript = next >= _size;
	s->badNext = !s->endsScript && next <= start;
	return true;
}

bool ScriptDecoder::run(ScriptCode &code) {
	code._resumeStatement = code._resumeOffset = -1;
	for (int n = 0, start = 0;; ++n) {
		const int entries = _entries.count(), words = _words.count();
		Pending s;
		bool decoded = statement(start, &s);
		if (decoded && !_statements.push(s)) {
			decoded = fail(ScriptCode::kStopNoMemory, start);
		}
		if (!decoded) {
			// What the statement added goes; the byte code runs it.
			_entries.truncate(entries);
			_operands.truncate(entries);
			_words.truncate(words);
			code._resumeStatement = n;
			code._resumeOffset = start;
			code._stop = _stop;
			code._stopOpcode = _stopOpcode;
			code._stopOffset = _stopOffset;
			break;
		}
		if (s.endsScript || s.badNext) {
			break;
		}
		start = s.next;
	}
	return finish(code);
}

// The tables go to the decoded script, indexes turned into pointers.
bool ScriptDecoder::finish(ScriptCode &code) {
	// Words are read one past the last operand at most: the padding keeps
	// that inside the table.
	const int count = _statements.count();
	ScriptCode::Statement *statements =
		(ScriptCode::Statement *)malloc((count ? count : 1) * sizeof(*statements));
	if (!_words.push(0) || !statements) {
		free(statements);
		return false;
	}
	code._words = _words.take();
	code._entries = _entries.take();
	for (int i = 0; i < _operands.count(); ++i) {
		code._entries[i].operands = code._words + _operands[i];
	}
	for (int i = 0; i < count; ++i) {
		const Pending &p = _statements[i];
		statements[i] = {code._entries + p.conditions,
						 code._entries + p.operators,
						 code._entries + p.end,
						 p.next,
						 p.stops,
						 p.endsScript,
						 p.badNext,
						 p.endsScript || p.badNext};
	}
	code._statements = statements;
	code._statementsCount = count;
	code._namesCount = _names.count();
	code._names = _names.take();
	return buildSteps(code);
}

bool ScriptDecoder::buildSteps(ScriptCode &code) {
	const ScriptCode::Statement *statements = code._statements;
	const int count = code._statementsCount;
	int n = 1;
	for (int i = 0; i < count; ++i) {
		const ScriptCode::Statement &s = statements[i];
		n += 1 + int(s.end - s.conditions) + s.stops;
	}
	ScriptCode::Step *steps = (ScriptCode::Step *)calloc(n, sizeof(*steps));
	if (!steps) {
		return false;
	}
	ScriptCode::Step *p = steps;
	for (int i = 0; i < count; ++i) {
		const ScriptCode::Statement &s = statements[i];
		ScriptCode::Step *conditions = p;
		for (const ScriptCode::Entry *e = s.conditions; e != s.operators; ++e, ++p) {
			*p = {conditionStepKind(e->inlined), false, s.next, i, e->operands, {nullptr}, nullptr};
			p->condition = e->condition;
		}
		for (const ScriptCode::Entry *e = s.operators; e != s.end; ++e, ++p) {
			*p = {operatorStepKind(e->inlined), false, s.next, i, e->operands, {nullptr}, nullptr};
			p->op = e->op;
		}
		if (s.stops) {
			*p++ = {kStepStop, false, s.next, i, nullptr, {nullptr}, nullptr};
		}
		// A condition that does not hold goes on after the stop step.
		for (ScriptCode::Step *c = conditions; c != conditions + (s.operators - s.conditions); ++c) {
			c->fail = p;
		}
		if (s.last) {
			*p++ = {kStepEnd, s.badNext, s.next, i, nullptr, {nullptr}, nullptr};
		}
	}
	if (count == 0) {
		*p++ = {kStepResume, false, 0, -1, nullptr, {nullptr}, nullptr};
	} else if (!statements[count - 1].last) {
		*p++ = {kStepResume, false, statements[count - 1].next, count - 1, nullptr, {nullptr}, nullptr};
	}
	code._steps = steps;
	return true;
}

ScriptCode::~ScriptCode() {
	clear();
}

void ScriptCode::clear() {
	free(_statements);
	free(_entries);
	free(_steps);
	free(_words);
	free(_names);
	_statements = nullptr;
	_entries = nullptr;
	_steps = nullptr;
	_words = nullptr;
	_names = nullptr;
	_source = nullptr;
	_size = 0;
	_statementsCount = 0;
	_namesCount = 0;
	_resumeStatement = _resumeOffset = 0;
	_stop = kStopNone;
	_stopOpcode = _stopOffset = 0;
}

void ScriptCode::decode(const uint8_t *data, int size) {
	clear();
	_source = data;
	_size = size;
	ScriptDecoder decoder(data, size);
	if (!decoder.run(*this)) {
		// Without its tables the script runs from the byte code.
		error("Unable to allocate the decoded form of a script of %d bytes", size);
		clear();
		_source = data;
		_size = size;
		_stop = kStopNoMemory;
	}
}

void ScriptCode::forgetPasses() {
	for (int i = 0; _names && i < _namesCount; ++i) {
		_names[i].pass = 0;
	}
}

void ScriptCode::lookUp(const Game &g, Name &n, uint32_t pass) {
	n.object = int16_t(g.lookUpObjectName((const char *)_source + n.offset, n.len));
	n.pass = pass;
}
