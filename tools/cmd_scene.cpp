// kvtool scene FILE.SCN: what a scene description asks for, statement by
// statement, as the engine's own parser reads it, with the messages it
// reports (on standard error, in step), then the scene tables it left.
//
// The scene is parsed into a Game on the headless platform. A file in the
// SCN folder of a data directory is parsed in that directory, so the object
// files, backgrounds and bag pictures it names are really loaded, as the game
// would; a file anywhere else is parsed alone in a temporary data directory,
// where everything it names is missing. No music is played.
//
// A message of the engine makes the status 1 (kvtool's main); a file that is
// not text of a scene is refused before the parser sees it.

#include "command_line.h"
#include "commands.h"
#include "input_file.h"

#include "bytes.h"
#include "temp_dir.h"

#include "common/util.h"
#include "game/game.h"
#include "parsers/parser_scn.h"
#include "platform/systemstub_headless.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>

namespace fs = std::filesystem;

static void printLine(void *, const char *line) {
	printf("%s\n", line);
	fflush(stdout);
}

static void printSummary(const Game &g) {
	printf("scene number %d\n", g._sceneNumber);
	printf("background '%s'\n", g._currentSceneWgp);
	printf("music '%s' track %d\n", g._currentMusic, g._musicTrack);
	for (int i = 0; i < g._animationsCount; ++i) {
		const SceneAnimation &a = g._animationsTable[i];
		printf("animation %d '%s': %d objects, %d motions, %d sounds\n", i, a.name, a.objectsCount,
			   a.motionsCount, a.soundBuffersCount);
	}
	for (int i = 0; i < g._sceneObjectsCount; ++i) {
		const SceneObject &o = g._sceneObjectsTable[i];
		printf("object %d '%s' class '%s': at (%d,%d) depth %d, motion %d frame %d, mirror %d, init %d\n", i,
			   o.name, o.className, o.xInit, o.yInit, o.zInit, o.motionInit, o.frameInit, o.flipInit, o.mode);
	}
	for (int i = 0; i < g._sceneConditionsCount; ++i) {
		printf("exit %d '%s'\n", g._nextScenesTable[i].num, g._nextScenesTable[i].name);
	}
	printf("bag at (%d,%d)", g._bagPosX, g._bagPosY);
	for (int i = 0; i < g._bagObjectsCount; ++i) {
		printf(" '%s'", g._bagObjectsTable[i].name);
	}
	printf("\n");
	for (int i = 0; i < NUM_BOXES; ++i) {
		for (int j = 0; j < g._boxesCountTable[i]; ++j) {
			const Box &b = g._boxesTable[i][j];
			printf("box group %d: state %d (%d,%d) (%d,%d)", i + 1, b.state, b.x1, b.y1, b.x2, b.y2);
			if (b.state == kBoxRedraw) {
				printf(" depth %d colours %d %d", b.z, b.startColor, b.endColor);
			}
			printf("\n");
		}
	}
}

// A temporary data directory holding the one scene, and an empty startup
// scene so that the Game finds one without a word; false when it cannot be
// made.
static bool makeLoneSceneDir(const TempDir &dir, const fs::path &scene) {
	if (dir.path().empty()) {
		return false;
	}
	const fs::path scn = dir.mkdirs("SCN");
	std::error_code ec;
	fs::copy_file(scene, scn / scene.filename(), ec);
	return !ec && writeFileBytes((scn / "-01.SCN").string(), Bytes());
}

// Text, or no kind kvtool knows (a damaged text the parser then reads as
// far as it can), but no other kind, no dialogue description, and not
// nothing.
static bool mayBeScene(FileKind kind) {
	return kind == kFileUnknown || (isTextKind(kind) && kind != kFileDialogueText);
}

static int runScene(const CommandInput &input) {
	const char *name = input.name;
	const FileKind kind = input.kind;
	if (!mayBeScene(kind)) {
		return refuseKind("scene", name, kind, "a scene description");
	}
	const fs::path scene(name);
	std::error_code ec;
	const fs::path folder = fs::absolute(scene, ec).parent_path();
	std::string dataPath;
	std::unique_ptr<TempDir> lone;
	// Named by a fatal check, beside the copy the lone parse reads.
	std::unique_ptr<ReadingFileScope> reading;
	if (strcasecmp(folder.filename().c_str(), "SCN") == 0) {
		dataPath = folder.parent_path().string();
	} else {
		lone.reset(new TempDir("kvtool-scene"));
		if (!makeLoneSceneDir(*lone, scene)) {
			return reportFailure("scene", name, "cannot make a temporary data directory for it");
		}
		dataPath = lone->path();
		reading.reset(new ReadingFileScope(name));
	}
	// A music folder that does not exist: the scene's music is named, not played.
	const std::string noMusic = dataPath + "/.kvtool-no-music";
	SystemStub_Headless stub;
	Game g(&stub, dataPath.c_str(), ".", noMusic.c_str());
	g.allocateBuffers();
	setSceneTrace(printLine, nullptr);
	g.parseSCN(scene.filename().c_str());
	setSceneTrace(nullptr, nullptr);
	printSummary(g);
	fflush(stdout);
	return 0;
}

int cmdScene(int argc, char *argv[]) {
	return runOnInput("scene", argc, argv, 1, 1, runScene);
}
