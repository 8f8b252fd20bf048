// kv: runs the game whose data files lie under the data path.

#include "common/util.h"
#include "game/game.h"
#include "platform/systemstub.h"
#include "shell/default_paths.h"
#include "shell/options.h"
#include "ui/options_file.h"
#include "ui/player_layer.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The platform object; destroyed last, by the exit handler.
static SystemStub *g_systemStub = nullptr;

static void exitHandler() {
	// Whatever the platform's shutdown waits for, the program ends: a
	// display that went away must not keep kv running.
	alarm(3);
	if (g_systemStub) {
		g_systemStub->shutdown();
		delete g_systemStub;
		g_systemStub = nullptr;
	}
	alarm(0);
}

// The line after the missing startup scene's message: where kv looked, and
// the three ways to a game.
static void tellWhereTheDataIs(const char *dataPath) {
	char cwd[1024];
	const bool relative = dataPath[0] != '/' && getcwd(cwd, sizeof(cwd));
	fprintf(stderr,
			"kv looked for SCN/-01.SCN in the data path '%s'%s%s%s: run kv from the folder holding DATA, "
			"give --datapath=DIR, or play the sample with `make run`\n",
			dataPath, relative ? " (in " : "", relative ? cwd : "", relative ? ")" : "");
}

int main(int argc, char *argv[]) {
	Options opts;
	// A command line kv cannot use is a failure: the usage goes with the
	// error output, and the status says so to a calling script.
	if (!parseOptions(argc, argv, &opts)) {
		fputs(kUsageText, stderr);
		return kBadCommandLineStatus;
	}
	if (opts.help || opts.version) {
		fputs(opts.help ? kUsageText : kVersionText, stdout);
		return 0;
	}
	g_debugMask = kDebugInfo;
	// The options file first; what the command line says wins.
	PlayerOptions player;
	const std::string optionsPath = optionsFilePath();
	loadOptionsFile(optionsPath, &player);
	if (!optionGiven(argc, argv, "scale=")) {
		opts.scale = player.scale;
	}
	opts.fullscreen = opts.fullscreen || player.fullscreen;
	bool makeSavePath = false;
	chooseDefaultPaths(argc, argv, &opts, &makeSavePath);
	g_systemStub = SystemStub_SDL_create(opts.scale, opts.fullscreen);
	g_systemStub->setScaling(player.smoothScaling);
	atexit(exitHandler);
	Game *g = new Game(g_systemStub, opts.dataPath, opts.savePath, opts.musicPath);
	g->_makeSavePath = makeSavePath;
	g->_startLoadSlot = opts.loadSlot;
	g->_ui->useOptions(optionsPath, player);
	g->_ui->_windowScale = opts.scale;
	g->_ui->_windowFullscreen = opts.fullscreen;
	g->_ui->_autosaves = true;
	// Without a startup scene there is nothing to play: end after the
	// constructor's message, before any window opens.
	if (!g->_startupScene) {
		tellWhereTheDataIs(opts.dataPath);
		delete g;
		return EXIT_FAILURE;
	}
	g->mainLoop();
	delete g;
	return 0;
}
