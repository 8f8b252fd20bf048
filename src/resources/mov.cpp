#include "game/game.h"

#include "common/file.h"
#include "common/fs.h"
#include "common/load_observer.h"
#include "common/util.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const uint16_t kMovFormat = 0x354D; // "M5"
static const int kMovHeaderNameSize = 128;
static const uint16_t kSectionScript = 4; // the last section of a file
static const char *const kScriptDumpPath = "dumps/%s.script";

// Reading past the end of the file sets its error flag and yields zeros: a
// value cut short is never taken for an unknown tag or a table index, the
// file is refused instead.

// Reads the len bytes of a string (the name and its NUL) whose length was
// read already, keeping what fits size - 1 characters; the rest is read past.
static void readStringBytes(File *f, uint16_t len, char *dst, int size) {
	const uint16_t keep = len < size - 1 ? len : uint16_t(size - 1);
	f->read(dst, keep);
	dst[keep] = 0;
	for (int i = keep; i < len; ++i) {
		f->readByte();
	}
}

// A uint16 length, then the string's bytes.
static void readString(File *f, char *dst, int size) {
	const uint16_t len = f->readUint16LE();
	readStringBytes(f, len, dst, size);
}

static int16_t readInt16(File *f) {
	return int16_t(f->readUint16LE());
}

// The tagged fields of a scene object, each a uint16 tag and its operands.
static void tagClassName(File *f, SceneObject *o) {
	readString(f, o->className, sizeof(o->className));
}

static void tagMode(File *f, SceneObject *o) {
	o->mode = readInt16(f);
	if (o->mode == kModeRandom) {
		o->modeRndMul = readInt16(f);
	}
}

static void tagPosition(File *f, SceneObject *o) {
	o->xInit = readInt16(f);
	o->yInit = readInt16(f);
}

static void tagDepth(File *f, SceneObject *o) {
	o->zInit = readInt16(f);
}

static void tagFlip(File *f, SceneObject *o) {
	o->flipInit = readInt16(f);
}

static void tagFrame(File *f, SceneObject *o) {
	o->frameInit = int16_t(readInt16(f) - 1);
}

static void tagMotion(File *f, SceneObject *o) {
	o->motionInit = int16_t(readInt16(f) - 1);
}

static void tagVariable(File *f, SceneObject *o) {
	const int var = readInt16(f);
	const int16_t value = readInt16(f);
	if (f->ioErr()) {
		return; // cut short: the file is refused
	}
	KV_CHECK_TEXT(var >= 0 && var < kObjectVarsCount, "var >= 0 && var < 10");
	o->varsTable[var] = value;
}

struct ObjectTag {
	uint16_t tag;
	void (*read)(File *f, SceneObject *o);
};

static const ObjectTag kObjectTags[] = {
	{2000, tagClassName}, {3000, tagMode},  {3500, tagPosition}, {4000, tagDepth},
	{4500, tagFlip},      {5000, tagFrame}, {5500, tagMotion},   {6000, tagVariable},
};

// Only a plain file name may name the dump: no folder, no way up.
static bool isPlainFileName(const char *s) {
	return s[0] != 0 && !strchr(s, '/') && !strchr(s, '\\') && !strstr(s, "..");
}

// The script bytes of an object file named with a folder also go to
// dumps/NAME.script, when that folder exists.
static void dumpScript(const char *movName, const uint8_t *data, uint16_t size) {
	const char *sep = strrchr(movName, '\\');
	if (!sep || !isPlainFileName(sep + 1)) {
		return;
	}
	char path[256];
	if (snprintf(path, sizeof(path), kScriptDumpPath, sep + 1) >= int(sizeof(path))) {
		return;
	}
	FILE *fp = fopen(path, "wb");
	if (fp) {
		fwrite(data, 1, size, fp);
		fclose(fp);
	}
}

namespace {

// One object file being appended to the scene tables.
struct MovReader {
	Game &g;
	File *f;
	const char *name;
	SceneAnimation *anim;

	void readSounds();
	void readBoxes();
	void readObject();
	void readScript();
	void readMotionNumOffset();
	bool readSections();
};

void MovReader::readSounds() {
	for (;;) {
		const uint16_t len = f->readUint16LE();
		if (len == 0 || f->ioErr()) {
			break;
		}
		KV_CHECK_TEXT(g._soundBuffersCount < NUM_SOUND_BUFFERS, "_soundBuffersCount < NUM_SOUND_BUFFERS");
		readStringBytes(f, len, g._soundBuffersTable[g._soundBuffersCount], kSoundNameSize);
		++g._soundBuffersCount;
		++anim->soundBuffersCount;
	}
}

void MovReader::readBoxes() {
	for (;;) {
		const int group = f->readUint16LE();
		if (group == 0 || f->ioErr()) {
			break;
		}
		const int i = group - 1;
		const int j = (i >= 0 && i < NUM_BOXES) ? g._boxesCountTable[i] : 0;
		KV_CHECK_TEXT(i >= 0 && i < NUM_BOXES && j >= 0 && j < kBoxesPerGroup,
					  "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10");
		Box &b = g._boxesTable[i][j];
		b.state = f->readByte();
		b.x1 = readInt16(f);
		b.y1 = readInt16(f);
		b.x2 = readInt16(f);
		b.y2 = readInt16(f);
		++g._boxesCountTable[i];
	}
}

void MovReader::readObject() {
	KV_CHECK_TEXT(g._sceneObjectsCount < NUM_SCENE_OBJECTS, "_sceneObjectsCount < NUM_SCENE_OBJECTS");
	SceneObject &o = g._sceneObjectsTable[g._sceneObjectsCount];
	readString(f, o.name, sizeof(o.name));
	for (int i = 0; i < g._sceneObjectsCount; ++i) {
		if (strcmp(g._sceneObjectsTable[i].name, o.name) == 0) {
			error("Duplicate object name %s", o.name);
		}
	}
	o.frameInit = o.motionInit = o.flipInit = o.zInit = o.yInit = o.xInit = 0;
	o.mode = kModeNever;
	o.statePrev = o.state = kObjectInactive;
	o.motionFirst = int16_t(g._sceneObjectMotionsCount);
	for (;;) {
		const uint16_t tag = f->readUint16LE();
		if (tag == 0 || f->ioErr()) {
			break;
		}
		const ObjectTag *t = nullptr;
		for (const ObjectTag &candidate : kObjectTags) {
			if (candidate.tag == tag) {
				t = &candidate;
			}
		}
		if (!t) {
			KV_CHECK(0); // an unknown tag
		}
		t->read(f, &o);
	}
	++g._sceneObjectsCount;
	++anim->objectsCount;
}

void MovReader::readScript() {
	anim->scriptSize = f->readUint16LE();
	if (anim->scriptSize == 0) {
		return;
	}
	anim->scriptData = (uint8_t *)malloc(anim->scriptSize);
	if (!anim->scriptData) {
		error("Unable to allocate %d bytes", anim->scriptSize);
		anim->scriptSize = 0;
		return;
	}
	if (f->read(anim->scriptData, anim->scriptSize) == anim->scriptSize) {
		dumpScript(name, anim->scriptData, anim->scriptSize);
		g.decodeScript(int(anim - g._animationsTable));
	}
}

void MovReader::readMotionNumOffset() {
	anim->motionNumOffset = readInt16(f);
}

// False when the file ends before its script section.
bool MovReader::readSections() {
	struct Section {
		uint16_t type;
		void (MovReader::*read)();
	};
	static const Section kSections[] = {
		{1, &MovReader::readSounds},          {2, &MovReader::readBoxes},
		{3, &MovReader::readObject},          {kSectionScript, &MovReader::readScript},
		{5, &MovReader::readMotionNumOffset},
	};
	for (;;) {
		const uint16_t type = f->readUint16LE();
		if (f->ioErr()) {
			return false;
		}
		const Section *s = nullptr;
		for (const Section &candidate : kSections) {
			if (candidate.type == type) {
				s = &candidate;
			}
		}
		if (!s) {
			KV_CHECK(0); // an unknown section type
		}
		(this->*s->read)();
		if (f->ioErr()) {
			return false;
		}
		if (type == kSectionScript) {
			return true;
		}
	}
}

// The scene's first object file brings its background, and the scene's
// objects start again.
void beginSceneObjects(Game &g, const char *wgpName) {
	g.loadWGP(wgpName);
	snprintf(g._currentSceneWgp, sizeof(g._currentSceneWgp), "%s", wgpName);
	g._sceneObjectFramesCount = g._sceneObjectMotionsCount = g._sceneObjectsCount = 0;
	for (SceneObject &o : g._sceneObjectsTable) {
		memset(o.varsTable, 0, sizeof(o.varsTable));
	}
}

// The animation's entry before its sections are read: its objects and sounds
// follow those of the scene so far.
void beginAnimation(Game &g, SceneAnimation *anim) {
	free(anim->scriptData);
	anim->scriptData = nullptr;
	anim->scriptSize = 0;
	anim->firstObjectIndex = int16_t(g._sceneObjectsCount);
	anim->firstSoundBufferIndex = int16_t(g._soundBuffersCount);
	anim->motionNumOffset = 0;
	anim->objectsCount = 0;
	anim->soundBuffersCount = 0;
}

// A file cut short is refused whole: what it added is taken back, and the
// box counts are those it found (boxesCount).
void takeBackAnimation(Game &g, SceneAnimation *anim, const int *boxesCount) {
	for (int i = anim->firstObjectIndex; i < g._sceneObjectsCount; ++i) {
		g._sceneObjectsTable[i].state = kObjectInactive;
		memset(g._sceneObjectsTable[i].varsTable, 0, sizeof(g._sceneObjectsTable[i].varsTable));
	}
	g._sceneObjectsCount = anim->firstObjectIndex;
	g._soundBuffersCount = anim->firstSoundBufferIndex;
	memcpy(g._boxesCountTable, boxesCount, sizeof(g._boxesCountTable));
	free(anim->scriptData);
	memset(anim, 0, sizeof(*anim));
}

// The sprite file lies in the object file's folder.
void spriteFilePath(const char *movName, const char *sprName, char *path, size_t size) {
	const char *sep = strrchr(movName, '\\');
	const int dirLen = sep ? int(sep - movName + 1) : 0;
	snprintf(path, size, "%.*s%s", dirLen, movName, sprName);
}

} // namespace

void Game::loadMOV(const char *name) {
	debug(kDebugResource, "Game::loadMOV('%s')", name);
	noteLoad(kLoadObjectFile, name);
	File *f = _fs->open(name, true);
	if (!f) {
		return;
	}
	const uint16_t format = f->readUint16LE();
	if (format != kMovFormat) {
		error("Invalid mov format %X", format);
	}
	KV_CHECK(_animationsCount < NUM_SCENE_ANIMATIONS);
	SceneAnimation *anim = &_animationsTable[_animationsCount];
	char sprName[kMovHeaderNameSize], wgpName[kMovHeaderNameSize];
	readString(f, sprName, sizeof(sprName));
	readString(f, wgpName, sizeof(wgpName));
	const uint16_t speed = f->readUint16LE();
	debug(kDebugResource, "speed %d ms", speed);
	if (_loadDataState == kLoadDataNone) {
		beginSceneObjects(*this, wgpName);
	}
	beginAnimation(*this, anim);
	int boxesCount[NUM_BOXES];
	memcpy(boxesCount, _boxesCountTable, sizeof(boxesCount));
	MovReader r = {*this, f, name, anim};
	if (!r.readSections()) {
		error("Object file '%s' is cut short", name);
		takeBackAnimation(*this, anim, boxesCount);
		_fs->close(f);
		return;
	}
	char sprPath[kMovHeaderNameSize * 2];
	spriteFilePath(name, sprName, sprPath, sizeof(sprPath));
	loadSPR(sprPath, anim);
	snprintf(anim->name, sizeof(anim->name), "%s", name);
	for (char *p = anim->name; *p; ++p) {
		*p = char(tolower((unsigned char)*p));
	}
	_loadDataState = kLoadDataObjects;
	++_animationsCount;
	_fs->close(f);
}
