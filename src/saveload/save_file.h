// The saved-game file: its layout, the writer of that layout, the staging
// record a saved game is read into, and the reader that checks it.
//
// A saved game holds, every number little-endian, in this order: (1) the
// scene-start variables, (2) the scene name with its NUL, (3) the scene
// objects, (4) the box count of each group, (5) every box, (6) the
// variables, (7) the object statuses, (8) the bag position and the selected
// bag object, (9) the bag block, (10) the bag action, (11) the music track
// twice, (12) the music name without its NUL. Tables are preceded by their
// count as a 16-bit value, names by their length.
//
// The writer encodes the whole file into memory before anything is written.
// The reader takes the whole file and accepts it only when every count lies
// within its table, there is a scene object, every name ends within its
// field, and the bag block is consistent and holds whole pictures; bytes
// after field 12 are not read. Otherwise it gives the reason and the record
// is not to be used.
#pragma once

#include "game/records.h"

#include <cstddef>
#include <cstdint>

class Game;

static const int kSaveSceneNameSize = 128;        // Game::_nextSceneScn, with its NUL
static const int kSaveMusicNameSize = 40;         // Game::_currentMusic, with its NUL
static const int kSaveNameSize = 20;              // object, class and bag names, as in memory
static const uint32_t kSaveBagDataLimit = 0xFFFF; // the bag data stays below it
static const int kSavePathSize = 512;

// Record sizes in the file.
static const int kSaveObjectRecordSize = 23 * 2 + 2 * kSaveNameSize + kObjectVarsCount * 2; // 106
static const int kSaveBoxRecordSize = 4 * 2 + 1 + 3 * 2;                                    // 15
static const int kSaveStatusRecordSize = 6 * 2;                                             // 12
static const int kSaveBagEntrySize = 2 + kSaveNameSize;                                     // 22

// The largest file the layout allows.
static const uint32_t kSaveFileMaxSize =
	2 + 2 * NUM_VARS + 2 + kSaveSceneNameSize + 2 + NUM_SCENE_OBJECTS * kSaveObjectRecordSize + 2 +
	2 * NUM_BOXES + 2 + NUM_BOXES * kBoxesPerGroup * kSaveBoxRecordSize + 2 + 2 * NUM_VARS + 2 +
	NUM_SCENE_OBJECT_STATUS * kSaveStatusRecordSize + 3 * 2 + 2 + (kSaveBagDataLimit - 1) + 2 +
	NUM_BAG_OBJECTS * kSaveBagEntrySize + 2 + 2 * 4 + 2 + (kSaveMusicNameSize - 1);

// The autosave's own file, "kavelto.auto", never one of the 999 slots.
static const int kAutosaveSlot = 0;

// "%s/kavelto.%03d" of the save path and the slot ("%s/kavelto.auto" for
// kAutosaveSlot); false when it does not fit size bytes.
bool makeSaveFileName(const char *savePath, int slot, char *out, size_t size);

// The bytes of a saved game, encoded in memory.
class SaveWriter {
public:
	SaveWriter();
	~SaveWriter();
	SaveWriter(const SaveWriter &) = delete;
	SaveWriter &operator=(const SaveWriter &) = delete;

	bool ok() const { return _data != nullptr; } // false when no memory was found
	const uint8_t *data() const { return _data; }
	uint32_t size() const { return _size; }

	void u16(int v); // the low 16 bits
	void u32(uint32_t v);
	void bytes(const void *p, uint32_t len);

private:
	uint8_t *_data;
	uint32_t _size = 0;
};

// A cursor over the bytes of a saved game. Every read past the end fails the
// reader with the field being read; the first reason given is kept.
class SaveReader {
public:
	SaveReader(const uint8_t *data, uint32_t size) : _data(data), _size(size) {}

	void field(const char *name) { _field = name; } // what is being read, for the reason
	uint16_t u16();
	int16_t s16() { return int16_t(u16()); }
	uint32_t u32();
	// The next len bytes, or null when the file ends first.
	const uint8_t *bytes(uint32_t len);
	bool fail(const char *fmt, ...) __attribute__((format(printf, 2, 3))); // returns false
	bool failed() const { return _why[0] != 0; }
	const char *why() const { return _why; }
	uint32_t left() const { return _size - _pos; }

private:
	const uint8_t *_data;
	uint32_t _size, _pos = 0;
	const char *_field = "";
	char _why[160] = {};
};

// A saved game as read and checked, before it is applied to the game. The
// counts are those of the file, each within its table; the bag pictures are
// owned by the record until they are moved into the game.
struct SaveFile {
	int varsSceneStartCount = 0;
	int16_t varsSceneStart[NUM_VARS] = {};
	char sceneName[kSaveSceneNameSize] = {};
	int objectsCount = 0;
	SceneObject objects[NUM_SCENE_OBJECTS] = {};
	int boxCountsCount = 0; // field 4: groups whose box count is given
	int boxesCount[NUM_BOXES] = {};
	int boxRecordsCount = 0; // field 5: boxes given, a multiple of kBoxesPerGroup
	Box boxes[NUM_BOXES][kBoxesPerGroup] = {};
	int varsCount = 0;
	int16_t vars[NUM_VARS] = {};
	int statusCount = 0;
	SceneObjectStatus status[NUM_SCENE_OBJECT_STATUS] = {};
	int bagPosX = 0, bagPosY = 0, currentBagObject = 0;
	int bagObjectsCount = 0;
	BagObject bagObjects[NUM_BAG_OBJECTS] = {};
	int currentBagAction = 0;
	uint32_t musicTrackFirstCopy = 0; // not used
	int musicTrack = 0;
	char currentMusic[kSaveMusicNameSize] = {};

	SaveFile() = default;
	~SaveFile();
	SaveFile(const SaveFile &) = delete;
	SaveFile &operator=(const SaveFile &) = delete;
};

// Fields 1 to 12 of the game, with vars in place of its current variables.
// Fatal check: the bag data below 0xFFFF bytes.
void writeSaveFile(const Game &g, const int16_t *vars, SaveWriter &w);
// Field 9.
void save_bagObjects(SaveWriter &w, const BagObject *table, int count);

// Reads and checks a whole file into an empty record; false, with the reason
// in the reader, when the file is not a sound saved game.
bool readSaveFile(SaveReader &r, SaveFile *s);
// Field 9 into an empty table.
bool load_bagObjects(SaveReader &r, BagObject *table, int &count);

enum SaveLoadResult {
	kSaveLoaded,
	kSaveMissing, // the file cannot be opened: errno says why, and why its text
	kSaveDamaged, // the reason is in why
};

// Reads the file at path into an empty record, checking it whole.
SaveLoadResult loadSaveFile(const char *path, SaveFile *s, char *why, size_t whySize);
