#include "game/game.h"

#include "common/file.h"
#include "common/fs.h"
#include "common/load_observer.h"
#include "common/util.h"
#include "resources/resource.h"
#include "resources/unpack.h"

#include <cstdlib>
#include <cstring>

// A packed stream of one transparent pixel: a frame whose own data is
// unusable gets this instead, so that every frame of the table can be
// unpacked and drawn (as nothing) without a test for null.
static const uint8_t kEmptyFrameStream[24] = {
	0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // 5 bytes, 1 unit
	0x01, 0x7C, 0x5F, 0x00,                         // checksum, control word: 5 literals, long match
	0x00, 0x00, 0x00, 0x00, 0x00,                   // width - 1, height - 1, the pixel
	0x00, 0x00, 0x00,                               // length 0, then 0: end of the stream
	0x00, 0x00, 0x00, 0x00,                         // padding to the unit
};

static uint8_t *emptyFrameData() {
	uint8_t *p = (uint8_t *)malloc(sizeof(kEmptyFrameStream));
	if (p) {
		memcpy(p, kEmptyFrameStream, sizeof(kEmptyFrameStream));
	}
	return p;
}

namespace {

// One sprite file being appended to the motion and frame tables.
struct SprReader {
	Game &g;
	File *f;
	const char *name;
	int frameNum; // of the file, for the messages

	bool readMotion(SceneAnimation *anim);
	bool readFrame(SceneObjectFrame *frame);
};

// False at the end of the file: a count of 0, or the file cut short.
bool SprReader::readMotion(SceneAnimation *anim) {
	const int num = f->readUint16LE();
	if (f->ioErr()) {
		if (num != 0) {
			error("Sprite file '%s' is cut short", name);
		}
		return false;
	}
	if (num == 0) {
		return false;
	}
	KV_CHECK_TEXT(g._sceneObjectMotionsCount < NUM_SCENE_MOTIONS,
				  "_sceneObjectMotionsCount < NUM_SCENE_MOTIONS");
	SceneObjectMotion &m = g._sceneObjectMotionsTable[g._sceneObjectMotionsCount];
	m.firstFrameIndex = int16_t(g._sceneObjectFramesCount);
	m.count = int16_t(num);
	m.animNum = int16_t(g._animationsCount);
	KV_CHECK_TEXT(g._sceneObjectFramesCount + num <= NUM_SCENE_OBJECT_FRAMES,
				  "_sceneObjectFramesCount + num <= NUM_SCENE_OBJECT_FRAMES");
	// A file cut short keeps the motion it announced: the frames it no
	// longer holds are empty ones.
	bool whole = true;
	for (int i = 0; i < num; ++i) {
		SceneObjectFrame &frame = g._sceneObjectFramesTable[g._sceneObjectFramesCount];
		g._frameCache.drop(g._sceneObjectFramesCount);
		free(frame.data);
		memset(&frame, 0, sizeof(frame));
		if (whole) {
			whole = readFrame(&frame);
		}
		if (!frame.data) {
			frame.data = emptyFrameData();
		}
		++g._sceneObjectFramesCount;
		++frameNum;
	}
	++anim->motionsCount;
	++g._sceneObjectMotionsCount;
	return whole;
}

// False when the file ended inside the frame.
bool SprReader::readFrame(SceneObjectFrame *frame) {
	const uint16_t size = f->readUint16LE();
	uint8_t *data = (uint8_t *)malloc(size ? size : 1);
	if (!data) {
		error("Unable to allocate %d bytes", size);
		f->seek(size, SEEK_CUR);
	} else {
		f->read(data, size);
	}
	frame->nextFrameNum = int16_t(f->readUint16LE());
	frame->width = int16_t(f->readUint16LE());
	frame->height = int16_t(f->readUint16LE());
	frame->xOffset = int16_t(f->readUint16LE());
	frame->yOffset = int16_t(f->readUint16LE());
	if (f->ioErr()) {
		error("Sprite file '%s' is cut short in frame %d", name, frameNum);
		free(data);
		return false;
	}
	// Each frame is checked here, its checksums reported, as though it were
	// unpacked; it is unpacked when it is first drawn. The drawing takes a
	// frame's length from its header: one stored short is kept whole.
	const char *why = nullptr;
	if (data && (!checkRawSprite(data, size, kTempDecodeBufferSize, &why, kChecksumReport) ||
				 !padPackedStream(&data, 0, size, &why))) {
		error("Sprite file '%s': frame %d is left empty: %s", name, frameNum, why);
		free(data);
		data = nullptr;
	}
	frame->data = data;
	return true;
}

} // namespace

void Game::loadSPR(const char *name, SceneAnimation *anim) {
	debug(kDebugResource, "Game::loadSPR('%s')", name);
	noteLoad(kLoadSpriteFile, name);
	anim->motionsCount = 0;
	anim->firstMotionIndex = int16_t(_sceneObjectMotionsCount);
	File *f = _fs->open(name, true);
	if (!f) {
		return;
	}
	const uint16_t format = f->readUint16LE();
	if (format != kSprFileFormat) {
		error("Invalid spr format %X", format);
	}
	SprReader r = {*this, f, name, 0};
	while (r.readMotion(anim)) {
	}
	_fs->close(f);
}
