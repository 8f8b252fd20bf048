/*
 * Turns the running game into one saved-game image and reads such an image back into a SaveFile,
 * leaving the Game untouched on the reading side. Nothing in the stream tags its fields, so
 * writeSaveFile and readSaveFile must go through them in the same order; the member tables below
 * are shared by both directions to keep the records alike. SaveWriter appends to one buffer of the
 * largest allowed size. SaveReader hands out bytes in sequence and keeps its first failure, after
 * which reads give null or zero, and loadSaveFile turns that state into its result.
 */
#include "saveload/save_file.h"

#include "common/file.h"
#include "common/util.h"
#include "game/game.h"
#include "resources/raw_sprite.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The 16-bit members of the records, in the order of the file.
static int16_t SceneObject::*const kObjectWords[] = {
	&SceneObject::xInit,       &SceneObject::yInit,        &SceneObject::x,
	&SceneObject::y,           &SceneObject::xPrev,        &SceneObject::yPrev,
	&SceneObject::zInit,       &SceneObject::zPrev,        &SceneObject::z,
	&SceneObject::frameNum,    &SceneObject::frameNumPrev, &SceneObject::flipInit,
	&SceneObject::flip,        &SceneObject::flipPrev,     &SceneObject::motionInit,
	&SceneObject::motionFirst, &SceneObject::motionNum1,   &SceneObject::motionNum2,
	&SceneObject::frameInit,   &SceneObject::mode,         &SceneObject::modeRndMul,
	&SceneObject::statePrev,   &SceneObject::state,
};
// The one-byte state is stored between these four words and the three of kBoxColours, so a box
// takes 8 + 1 + 6 = 15 bytes. The order here is x1, x2, y1, y2.
static int16_t Box::*const kBoxCorners[] = {&Box::x1, &Box::x2, &Box::y1, &Box::y2};
static int16_t Box::*const kBoxColours[] = {&Box::z, &Box::startColor, &Box::endColor};
static int16_t SceneObjectStatus::*const kStatusWords[] = {
	&SceneObjectStatus::x,         &SceneObjectStatus::y,        &SceneObjectStatus::z,
	&SceneObjectStatus::motionNum, &SceneObjectStatus::frameNum, &SceneObjectStatus::flip,
};
// A word added or dropped would move all that follows it in the file, and older saves would be
// misread.
static_assert(sizeof(kObjectWords) / sizeof(kObjectWords[0]) == 23, "the object record has 23 words");
// Names are copied as whole 20-byte arrays in both directions; a smaller member would be overrun
// by readName.
static_assert(sizeof(SceneObject::name) == kSaveNameSize && sizeof(SceneObject::className) == kSaveNameSize &&
				  sizeof(BagObject::name) == kSaveNameSize,
			  "names are stored in their 20 bytes");

// Slot 7 gives "kavelto.007". False when the path does not fit: snprintf returns the length
// without the NUL, so a length equal to size is already truncated.
bool makeSaveFileName(const char *savePath, int slot, char *out, size_t size) {
	const int len = (slot == kAutosaveSlot) ? snprintf(out, size, "%s/kavelto.auto", savePath)
											: snprintf(out, size, "%s/kavelto.%03d", savePath, slot);
	return len >= 0 && size_t(len) < size;
}

// Goes over the whole table rather than the first bagObjectsCount entries, because load_bagObjects
// sets the count last: if its third picture fails, the first two are still freed here. Entries
// without a picture must therefore hold null.
SaveFile::~SaveFile() {
	for (BagObject &b : bagObjects) {
		free(b.data);
	}
}

// --- Writing ---------------------------------------------------------------------

SaveWriter::SaveWriter() : _data((uint8_t *)malloc(kSaveFileMaxSize)) {}

SaveWriter::~SaveWriter() {
	free(_data);
}

// Does nothing when the buffer could not be allocated, so the write functions need no check of
// their own.
void SaveWriter::bytes(const void *p, uint32_t len) {
	if (!_data) {
		return;
	}
	// Compared by subtraction: _size stays within the maximum, so this cannot wrap as _size + len
	// could.
	KV_CHECK(len <= kSaveFileMaxSize - _size);
	memcpy(_data + _size, p, len);
	_size += len;
}

// Stores the low 16 bits, low byte first, whatever the host's byte order. Negative values keep
// their two's complement form: -2 becomes FE FF, which s16 is used to read back.
void SaveWriter::u16(int v) {
	const uint8_t b[2] = {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)};
	bytes(b, 2);
}

// Low word first, so 0x00012345 is stored as 45 23 01 00.
void SaveWriter::u32(uint32_t v) {
	u16(int(v & 0xFFFF));
	u16(int(v >> 16));
}

static void writeWords(SaveWriter &w, const int16_t *words, int n) {
	w.u16(n);
	for (int i = 0; i < n; ++i) {
		w.u16(words[i]);
	}
}

// The variables at the end have no count before them, so the length of varsTable is part of the
// format.
static void writeObject(SaveWriter &w, const SceneObject &o) {
	for (int16_t SceneObject::*f : kObjectWords) {
		w.u16(o.*f);
	}
	w.bytes(o.name, kSaveNameSize);
	w.bytes(o.className, kSaveNameSize);
	for (int16_t v : o.varsTable) {
		w.u16(v);
	}
}

static void writeBox(SaveWriter &w, const Box &b) {
	for (int16_t Box::*f : kBoxCorners) {
		w.u16(b.*f);
	}
	w.bytes(&b.state, 1);
	for (int16_t Box::*f : kBoxColours) {
		w.u16(b.*f);
	}
}

// The scene-start variables come from the game, but the current ones are the caller's vars, which
// must hold NUM_VARS words.
void writeSaveFile(const Game &g, const int16_t *vars, SaveWriter &w) {
	writeWords(w, g._varsTableSceneStart, NUM_VARS);
	// The stored length includes the NUL: "abc" is written as 4 and four bytes. readSceneName
	// insists on that.
	const int nameLen = int(strlen(g._currentSceneScn)) + 1;
	w.u16(nameLen);
	w.bytes(g._currentSceneScn, uint32_t(nameLen));
	w.u16(g._sceneObjectsCount);
	for (int i = 0; i < g._sceneObjectsCount; ++i) {
		writeObject(w, g._sceneObjectsTable[i]);
	}
	w.u16(NUM_BOXES);
	for (int c : g._boxesCountTable) {
		w.u16(c);
	}
	// Unused box slots are written too, which lets readBoxes find a record's group from its index
	// alone.
	w.u16(NUM_BOXES * kBoxesPerGroup);
	for (const auto &group : g._boxesTable) {
		for (const Box &b : group) {
			writeBox(w, b);
		}
	}
	writeWords(w, vars, NUM_VARS);
	w.u16(NUM_SCENE_OBJECT_STATUS);
	for (const SceneObjectStatus &s : g._sceneObjectStatusTable) {
		for (int16_t SceneObjectStatus::*f : kStatusWords) {
			w.u16(s.*f);
		}
	}
	w.u16(g._bagPosX);
	w.u16(g._bagPosY);
	w.u16(g._currentBagObject);
	save_bagObjects(w, g._bagObjectsTable, g._bagObjectsCount);
	w.u16(g._currentBagAction);
	// The track is stored twice and the reader takes two values; dropping one copy would shift the
	// music name by four bytes.
	w.u32(uint32_t(g._musicTrack));
	w.u32(uint32_t(g._musicTrack));
	// Unlike the scene name, this one is stored without its NUL: "abc" is written as 3 and three
	// bytes.
	const int musicLen = int(strlen(g._currentMusic));
	w.u16(musicLen);
	w.bytes(g._currentMusic, uint32_t(musicLen));
}

// Writes the pictures as one block, then a count and an offset and name per object. Sizes are not
// stored but follow from the offsets: pictures of 10, 20 and 5 bytes give a block of 35 and
// offsets 0, 10 and 30.
void save_bagObjects(SaveWriter &w, const BagObject *table, int count) {
	uint64_t totalSize = 0;
	for (int i = 0; i < count; ++i) {
		totalSize += table[i].dataSize;
	}
	// The total must fit a 16-bit field; it is summed in 64 bits so that it cannot wrap before
	// this check.
	KV_CHECK(totalSize < 0xFFFF);
	w.u16(int(totalSize));
	for (int i = 0; i < count; ++i) {
		w.bytes(table[i].data, table[i].dataSize);
	}
	w.u16(count);
	uint32_t offset = 0;
	for (int i = 0; i < count; ++i) {
		w.u16(int(offset));
		w.bytes(table[i].name, kSaveNameSize);
		offset += table[i].dataSize;
	}
}

// --- Reading ---------------------------------------------------------------------

bool SaveReader::fail(const char *fmt, ...) {
	// Later failures are mostly consequences of the first, so the first message stays. The result
	// is false in either case, which lets callers return the call itself.
	if (!failed()) {
		va_list va;
		va_start(va, fmt);
		vsnprintf(_why, sizeof(_why), fmt, va);
		va_end(va);
	}
	return false;
}

// The pointer leads into the reader's data, not to a copy, and is valid as long as that buffer is.
// A request that fails does not move the position.
const uint8_t *SaveReader::bytes(uint32_t len) {
	if (failed()) {
		return nullptr;
	}
	if (len > left()) {
		fail("the file ends in %s", _field);
		return nullptr;
	}
	const uint8_t *p = _data + _pos;
	_pos += len;
	return p;
}

// Gives 0 after a failure, so a run of values may be read first and failed() asked once at the
// end.
uint16_t SaveReader::u16() {
	const uint8_t *p = bytes(2);
	return p ? uint16_t(p[0] | (p[1] << 8)) : 0;
}

uint32_t SaveReader::u32() {
	// Read in a statement of its own: within one expression the order of the two u16 calls would
	// not be fixed.
	const uint32_t lo = u16();
	return lo | (uint32_t(u16()) << 16);
}

// A table's count from the file; false when the file ends or the count is
// above the table's limit.
static bool readCount(SaveReader &r, int limit, const char *what, int *n) {
	*n = r.u16();
	// Asked before the limit, because the 0 of a failed read would pass for an empty table.
	if (r.failed()) {
		return false;
	}
	return *n <= limit || r.fail("%d %s, more than %d", *n, what, limit);
}

// Fewer than NUM_VARS words are accepted; *n tells how many were stored, and the words after them
// are left as they were.
static bool readWords(SaveReader &r, const char *what, int16_t *words, int *n) {
	if (!readCount(r, NUM_VARS, what, n)) {
		return false;
	}
	for (int i = 0; i < *n; ++i) {
		words[i] = r.s16();
	}
	return !r.failed();
}

// A name stored in its 20 bytes, as in memory: it must end within them.
static bool readName(SaveReader &r, char *dst, const char *what, int i) {
	const uint8_t *p = r.bytes(kSaveNameSize);
	if (!p) {
		return false;
	}
	// Leaves at most 19 characters, and makes dst a proper string once all 20 bytes are copied.
	if (!memchr(p, 0, kSaveNameSize)) {
		return r.fail("%s %d: name not ended within its %d bytes", what, i, kSaveNameSize);
	}
	memcpy(dst, p, kSaveNameSize);
	return true;
}

static bool readObject(SaveReader &r, SceneObject *o, int i) {
	for (int16_t SceneObject::*f : kObjectWords) {
		o->*f = r.s16();
	}
	if (!readName(r, o->name, "object", i) || !readName(r, o->className, "object class", i)) {
		return false;
	}
	for (int16_t &v : o->varsTable) {
		v = r.s16();
	}
	return !r.failed();
}

static bool readBox(SaveReader &r, Box *b) {
	for (int16_t Box::*f : kBoxCorners) {
		b->*f = r.s16();
	}
	// The null check matters here: u16 hides a failed read behind a 0, bytes does not.
	const uint8_t *state = r.bytes(1);
	b->state = state ? *state : 0;
	for (int16_t Box::*f : kBoxColours) {
		b->*f = r.s16();
	}
	return !r.failed();
}

static bool readSceneName(SaveReader &r, char *dst) {
	r.field("field 2 (the scene name)");
	const int len = r.u16();
	if (!r.failed() && (len < 1 || len > kSaveSceneNameSize)) {
		return r.fail("a scene name of %d bytes, not 1 to %d", len, kSaveSceneNameSize);
	}
	const uint8_t *p = r.bytes(uint32_t(len));
	if (!p) {
		return false;
	}
	// One comparison covers both faults: memchr gives the first NUL, or null if there is none, and
	// neither an earlier NUL nor null equals the last byte's address. For "abc" and its NUL, len
	// is 4 and the match must be at index 3.
	if (memchr(p, 0, len) != p + len - 1) {
		return r.fail("the scene name does not end with its only NUL");
	}
	// The writer refuses such a name (a fatal check): one would stop the next save.
	if (memchr(p, '\\', len)) {
		return r.fail("a backslash in the scene name");
	}
	memcpy(dst, p, len);
	return true;
}

static bool readObjects(SaveReader &r, SaveFile *s) {
	r.field("field 3 (the scene objects)");
	if (!readCount(r, NUM_SCENE_OBJECTS, "scene objects", &s->objectsCount)) {
		return false;
	}
	// Every scene holds an object (entering one without stops the game), so
	// no save has none, and applying one would end the game at that check.
	if (s->objectsCount == 0) {
		return r.fail("no scene objects");
	}
	for (int i = 0; i < s->objectsCount; ++i) {
		if (!readObject(r, &s->objects[i], i)) {
			return false;
		}
	}
	return true;
}

static bool readBoxes(SaveReader &r, SaveFile *s) {
	r.field("field 4 (the box counts)");
	if (!readCount(r, NUM_BOXES, "box groups", &s->boxCountsCount)) {
		return false;
	}
	for (int i = 0; i < s->boxCountsCount; ++i) {
		const int n = r.u16();
		if (!r.failed() && n > kBoxesPerGroup) {
			return r.fail("box group %d holds %d boxes, more than %d", i, n, kBoxesPerGroup);
		}
		s->boxesCount[i] = n;
	}
	r.field("field 5 (the boxes)");
	if (!readCount(r, NUM_BOXES * kBoxesPerGroup, "boxes", &s->boxRecordsCount)) {
		return false;
	}
	// The records carry no group number. With groups of 10, record 23 would go to group 2, slot 3,
	// so a partial group means the table does not have the expected shape.
	if (s->boxRecordsCount % kBoxesPerGroup != 0) {
		return r.fail("%d boxes, not whole groups of %d", s->boxRecordsCount, kBoxesPerGroup);
	}
	for (int i = 0; i < s->boxRecordsCount; ++i) {
		if (!readBox(r, &s->boxes[i / kBoxesPerGroup][i % kBoxesPerGroup])) {
			return false;
		}
	}
	return true;
}

static bool readStatuses(SaveReader &r, SaveFile *s) {
	r.field("field 7 (the object statuses)");
	if (!readCount(r, NUM_SCENE_OBJECT_STATUS, "object statuses", &s->statusCount)) {
		return false;
	}
	for (int i = 0; i < s->statusCount; ++i) {
		for (int16_t SceneObjectStatus::*f : kStatusWords) {
			s->status[i].*f = r.s16();
		}
	}
	return !r.failed();
}

static bool readBagSelection(SaveReader &r, SaveFile *s) {
	r.field("field 8 (the bag position)");
	s->bagPosX = r.s16();
	s->bagPosY = r.s16();
	s->currentBagObject = r.s16();
	if (r.failed()) {
		return false;
	}
	r.field("field 9 (the bag)");
	// The pictures loaded here belong to s and are freed by its destructor, even if a later field
	// is refused.
	if (!load_bagObjects(r, s->bagObjects, s->bagObjectsCount)) {
		return false;
	}
	r.field("field 10 (the bag action)");
	s->currentBagAction = r.s16();
	// The bag screen draws the button of actions 0 to 2; 3 is the object row.
	if (!r.failed() && (s->currentBagAction < 0 || s->currentBagAction > 3)) {
		return r.fail("bag action %d, not 0 to 3", s->currentBagAction);
	}
	return !r.failed();
}

static bool readMusic(SaveReader &r, SaveFile *s) {
	r.field("field 11 (the music track)");
	s->musicTrackFirstCopy = r.u32();
	s->musicTrack = int(r.u32());
	if (r.failed()) {
		return false;
	}
	// Any number: a scene's music line sets it after its music has started,
	// and the load restarts the saved music the same way.
	r.field("field 12 (the music name)");
	const int len = r.u16();
	// Leaves room for the NUL added below, which the file does not hold. A length of 0 is accepted
	// and gives an empty name.
	if (!r.failed() && len >= kSaveMusicNameSize) {
		return r.fail("a music name of %d bytes, more than %d", len, kSaveMusicNameSize - 1);
	}
	const uint8_t *p = r.bytes(uint32_t(len));
	if (!p) {
		return false;
	}
	if (memchr(p, 0, len)) {
		return r.fail("a NUL inside the music name");
	}
	memcpy(s->currentMusic, p, len);
	s->currentMusic[len] = 0;
	return true;
}

// The conditions run left to right and stop at the first failure, so their order is the order of
// the file. After a false result s may be partly filled and must not be applied.
bool readSaveFile(SaveReader &r, SaveFile *s) {
	r.field("field 1 (the scene-start variables)");
	if (!readWords(r, "scene-start variables", s->varsSceneStart, &s->varsSceneStartCount) ||
		!readSceneName(r, s->sceneName) || !readObjects(r, s) || !readBoxes(r, s)) {
		return false;
	}
	r.field("field 6 (the variables)");
	if (!readWords(r, "variables", s->vars, &s->varsCount) || !readStatuses(r, s) ||
		!readBagSelection(r, s) || !readMusic(r, s)) {
		return false;
	}
	// Nothing is read after field 12: bytes there change nothing.
	if (r.left() != 0) {
		debug(kDebugInfo, "Saved game: %u bytes after the music name are not read", r.left());
	}
	return true;
}

// The offsets are the running sums of the sizes: the first is 0, each one
// at least the one before, none past the block.
static bool readBagEntries(SaveReader &r, BagObject *table, int count, uint32_t total, uint32_t *offsets) {
	for (int i = 0; i < count; ++i) {
		offsets[i] = r.u16();
		if (!readName(r, table[i].name, "bag object", i)) {
			return false;
		}
		// Rising offsets keep the size subtraction in load_bagObjects from wrapping. With a total
		// of 35, offsets 0, 10, 30 pass and 0, 30, 10 fail at the third. Equal neighbours pass and
		// give a size of 0, which is left to rawSpriteFits.
		const uint32_t low = (i == 0) ? 0 : offsets[i - 1];
		if ((i == 0 && offsets[i] != 0) || offsets[i] < low || offsets[i] > total) {
			return r.fail("bag object %d: offset %u out of order", i, offsets[i]);
		}
	}
	if (count == 0 && total != 0) {
		return r.fail("%u bytes of bag data without bag objects", total);
	}
	return true;
}

// Reads what save_bagObjects writes. count is set only on success, though on failure the table may
// already own some pictures.
bool load_bagObjects(SaveReader &r, BagObject *table, int &count) {
	const uint32_t total = r.u16();
	if (!r.failed() && total >= kSaveBagDataLimit) {
		return r.fail("bag data of %u bytes, not below %u", total, kSaveBagDataLimit);
	}
	const uint8_t *block = r.bytes(total);
	int n = 0;
	uint32_t offsets[NUM_BAG_OBJECTS] = {};
	if (!block || !readCount(r, Game::NUM_BAG_OBJECTS, "bag objects", &n) ||
		!readBagEntries(r, table, n, total, offsets)) {
		return false;
	}
	for (int i = 0; i < n; ++i) {
		// A picture ends where the next begins, the last at the end of the block: offsets 0, 10,
		// 30 and a total of 35 give 10, 20 and 5 bytes.
		const uint32_t size = ((i + 1 < n) ? offsets[i + 1] : total) - offsets[i];
		if (!rawSpriteFits(block + offsets[i], size, nullptr)) { // a bag picture is one raw sprite
			return r.fail("bag object %d: %u bytes do not hold its picture", i, size);
		}
		table[i].data = (uint8_t *)malloc(size);
		if (!table[i].data) {
			return r.fail("no memory for the %u bytes of bag object %d", size, i);
		}
		// Copied because block points into the file's buffer, which loadSaveFile frees once
		// reading is over.
		memcpy(table[i].data, block + offsets[i], size);
		table[i].dataSize = size;
	}
	count = n;
	return true;
}

SaveLoadResult loadSaveFile(const char *path, SaveFile *s, char *why, size_t whySize) {
	ReadingFileScope reading(path);
	File f;
	// Cleared so that an error left by an earlier call is not reported for this file; an open that
	// sets none counts as ENOENT.
	errno = 0;
	if (!f.open(path, "rb")) {
		const int err = errno ? errno : ENOENT;
		snprintf(why, whySize, "%s", strerror(err));
		// Set again because the calls that build the message may have changed it.
		errno = err;
		return kSaveMissing;
	}
	const uint32_t size = f.size();
	if (size > kSaveFileMaxSize) {
		snprintf(why, whySize, "%u bytes, more than a saved game holds", size);
		return kSaveDamaged;
	}
	// malloc(0) may return null, which would make an empty file look like a lack of memory. With
	// one byte allocated, an empty file fails in field 1 instead.
	uint8_t *data = (uint8_t *)malloc(size ? size : 1);
	if (!data) {
		snprintf(why, whySize, "no memory for its %u bytes", size);
		return kSaveDamaged;
	}
	const uint32_t count = f.read(data, size);
	SaveReader r(data, count);
	// A short read goes through fail like a damaged field, so both are reported the same way
	// below.
	if (count != size || f.ioErr()) {
		r.fail("a read error after %u of %u bytes", count, size);
	} else {
		// The result can be ignored, as r.failed() carries the same answer.
		readSaveFile(r, s);
	}
	free(data);
	snprintf(why, whySize, "%s", r.why());
	return r.failed() ? kSaveDamaged : kSaveLoaded;
}
