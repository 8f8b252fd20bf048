// kvtool check DATA_DIR [--musicpath DIR]: the validator of a copy of the
// game's files (check_data.h). Status 0 when every file the game needs is
// there and reads as the engine wants it, 1 when a problem was found or the
// directory cannot be read, 2 on bad arguments.

#include "check_data.h"
#include "command_line.h"
#include "commands.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The Game is built with its standard error stream shut: a missing startup
// scene is one of the problems the check names itself.
static Game *makeGame(SystemStub *stub, const char *dataDir, const char *musicDir) {
	fflush(stderr);
	const int saved = dup(STDERR_FILENO);
	const int devNull = open("/dev/null", O_WRONLY);
	if (saved >= 0 && devNull >= 0) {
		dup2(devNull, STDERR_FILENO);
	}
	Game *g = new Game(stub, dataDir, ".", musicDir);
	fflush(stderr);
	if (saved >= 0 && devNull >= 0) {
		dup2(saved, STDERR_FILENO);
	}
	if (saved >= 0) {
		close(saved);
	}
	if (devNull >= 0) {
		close(devNull);
	}
	return g;
}

int cmdCheck(int argc, char *argv[]) {
	CommandLine line;
	const int status = parseCommandLine("check", argc, argv, {{"musicpath", true}}, 1, 1, &line);
	if (status != kRunCommand) {
		return status;
	}
	const char *musicDir = line.values[0] ? line.values[0] : "MUSIC";
	const char *dataDir = line.operands[0];
	struct stat st;
	if (stat(dataDir, &st) != 0 || !S_ISDIR(st.st_mode)) {
		fprintf(stderr, "kvtool check: '%s' is not a directory\n", dataDir);
		return 1;
	}
	SystemStub_Headless stub;
	Game *g = makeGame(&stub, dataDir, musicDir);
	g->allocateBuffers();
	const int problems = checkGameData(*g);
	delete g;
	return problems == 0 ? 0 : 1;
}
