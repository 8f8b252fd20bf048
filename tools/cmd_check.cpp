// kvtool check DATA_DIR [--musicpath DIR]: the validator of a copy of the
// game's files (check_data.h). Status 0 when every file the game needs is
// there and reads as the engine wants it, 1 when a problem was found or the
// directory cannot be read, 2 on bad arguments.

#include "check_data.h"
#include "commands.h"

#include "game/game.h"
#include "platform/systemstub_headless.h"

#include <cstdio>
#include <fcntl.h>
#include <getopt.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static const char *const kCheckHelp =
	"Reads every file the game's data names, from the startup scene through every scene exit,\n"
	"with the engine's own loaders, and prints one line per file that is missing, damaged or\n"
	"in a format the engine cannot play, then a summary. Status 0 when nothing is wrong.\n"
	"  --musicpath DIR  the music tracks (default 'MUSIC', as for kv)\n";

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
	static const option kOptions[] = {
		{"musicpath", required_argument, nullptr, 'm'},
		{"help", no_argument, nullptr, 'h'},
		{nullptr, 0, nullptr, 0},
	};
	std::vector<char *> args = {const_cast<char *>("kvtool check")};
	args.insert(args.end(), argv, argv + argc);
	const char *musicDir = "MUSIC";
	optind = 0; // a fresh scan
	opterr = 0;
	for (int c; (c = getopt_long(int(args.size()), args.data(), ":h", kOptions, nullptr)) != -1;) {
		switch (c) {
		case 'm': musicDir = optarg; break;
		case 'h': printf("Usage: kvtool check DATA_DIR [--musicpath DIR]\n%s", kCheckHelp); return 0;
		case ':':
			fprintf(stderr, "kvtool check: option '%s' needs a value\n", args[optind - 1]);
			return commandUsage("check");
		default:
			fprintf(stderr, "kvtool check: unknown option '%s'\n", args[optind - 1]);
			return commandUsage("check");
		}
	}
	if (optind != int(args.size()) - 1) {
		return commandUsage("check");
	}
	const char *dataDir = args[optind];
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
