// kvtool save FILE: a saved game field by field: the scene, the variables
// that differ from 0, each object, the boxes in use, the statuses that were
// set, the bag and the music. Box groups and statuses count from 1, as in a
// scene description. The file is checked by the engine's own reader,
// so a file the game would refuse is refused here with the same reason.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"

#include "resources/raw_sprite.h"
#include "saveload/save_file.h"

#include <cstdio>
#include <memory>
#include <string>

// Entries are printed as index=value with the index from 0, so the values 0, 5, 0, -2 give " 1=5
// 3=-2". A count of 0, or nothing but zeros, gives " none".
static void printVariables(const char *title, const int16_t *vars, int count) {
	printf("%s:", title);
	int shown = 0;
	for (int i = 0; i < count; ++i) {
		if (vars[i] != 0) {
			printf(" %d=%d", i, vars[i]);
			++shown;
		}
	}
	printf("%s\n", shown ? "" : " none");
}

static void printObject(int i, const SceneObject &o) {
	printf("object %d '%s' class '%s': state %d (was %d), at (%d,%d) depth %d (was (%d,%d) depth %d, start "
		   "(%d,%d) "
		   "depth %d)\n",
		   i, o.name, o.className, o.state, o.statePrev, o.x, o.y, o.z, o.xPrev, o.yPrev, o.zPrev, o.xInit,
		   o.yInit, o.zInit);
	printf("  frame %d (was %d, start %d), motion %d (shown %d, first %d, start %d), mirror %d (was %d, "
		   "start %d), "
		   "init %d (1 in %d)\n",
		   o.frameNum, o.frameNumPrev, o.frameInit, o.motionNum2, o.motionNum1, o.motionFirst, o.motionInit,
		   o.flip, o.flipPrev, o.flipInit, o.mode, o.modeRndMul);
	printf("  variables");
	// Zeros are printed too, so that a value's place in the line gives its index.
	for (int16_t v : o.varsTable) {
		printf(" %d", v);
	}
	printf("\n");
}

static void printBoxes(const SaveFile &s) {
	for (int g = 0; g < s.boxCountsCount; ++g) {
		// The sum is the box's place when the groups are laid end to end: with 10 boxes to a
		// group, j = 2 in g = 3 would be record 32. It stops the listing at boxRecordsCount, even
		// where a group's own count asks for more.
		for (int j = 0; j < s.boxesCount[g] && (g * kBoxesPerGroup + j) < s.boxRecordsCount; ++j) {
			const Box &b = s.boxes[g][j];
			printf("box group %d: state %d (%d,%d) (%d,%d) depth %d colours %d %d\n", g + 1, b.state, b.x1,
				   b.y1, b.x2, b.y2, b.z, b.startColor, b.endColor);
		}
	}
}

static void printStatuses(const SaveFile &s) {
	for (int i = 0; i < s.statusCount; ++i) {
		const SceneObjectStatus &st = s.status[i];
		// A status counts as set when one of its six fields differs from 0. Skipped ones still use
		// up their number, so the list may have gaps.
		if (st.x || st.y || st.z || st.motionNum || st.frameNum || st.flip) {
			printf("status %d: at (%d,%d) depth %d, motion %d frame %d, mirror %d\n", i + 1, st.x, st.y, st.z,
				   st.motionNum, st.frameNum, st.flip);
		}
	}
}

static void printBag(const SaveFile &s) {
	printf("bag at (%d,%d), object %d selected, action %d\n", s.bagPosX, s.bagPosY, s.currentBagObject,
		   s.currentBagAction);
	for (int i = 0; i < s.bagObjectsCount; ++i) {
		const BagObject &b = s.bagObjects[i];
		printf("bag object %d '%s': %d x %d picture, %u bytes\n", i, b.name, rawSpriteWidth(b.data),
			   rawSpriteHeight(b.data), b.dataSize);
	}
}

static int runSave(const CommandInput &input) {
	const char *name = input.name;
	const FileKind kind = input.kind;
	if (kind != kFileSave && kind != kFileUnknown) {
		return refuseKind("save", name, kind, "a saved game");
	}
	std::unique_ptr<SaveFile> saved(new SaveFile);
	SaveFile &s = *saved;
	char why[160] = "";
	switch (loadSaveFile(name, &s, why, sizeof(why))) {
	case kSaveMissing: return reportFailure("save", name, "cannot open");
	case kSaveDamaged: return reportFailure("save", name, std::string("damaged: ") + why);
	case kSaveLoaded: break;
	}
	printf("scene '%s'\n", s.sceneName);
	printVariables("scene-start variables", s.varsSceneStart, s.varsSceneStartCount);
	printVariables("variables", s.vars, s.varsCount);
	for (int i = 0; i < s.objectsCount; ++i) {
		printObject(i, s.objects[i]);
	}
	printBoxes(s);
	printStatuses(s);
	printBag(s);
	printf("music '%s' track %d\n", s.currentMusic, s.musicTrack);
	return 0;
}

int cmdSave(int argc, char *argv[]) {
	return runOnInput("save", argc, argv, 1, 1, runSave);
}
