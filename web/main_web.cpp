// kv in a web browser: the entry point the page calls (callMain) once it has
// chosen the game, with the same options as the desktop's command line.
//
// The frame loop stays as it is: the build's ASYNCIFY turns each SDL_Delay
// into a return to the browser, which draws the canvas and delivers input
// meanwhile. Besides main the page may call three functions: kv_web_state,
// what the game shows (for the page's tests, which play it as the desktop
// tests do), kv_web_autosave, the autosave on the page's way out, and
// kv_web_decode_ogg, the Vorbis decoder's samples of a file.
//
// The player's layer is the desktop's: the options file under
// $XDG_CONFIG_HOME (which the page points into the browser's storage), the
// autosave, --load.

#include "common/util.h"
#include "game/game.h"
#include "platform/systemstub_sdl.h"
#include "shell/options.h"
#include "ui/options_file.h"
#include "ui/player_layer.h"

#include <emscripten.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// The SDL platform that also adds up the time the game works between its
// sleeps, on the page's clock: a frame's cost in the browser.
class WebPlatform : public SystemStub_SDL {
public:
	double busyMs = 0;
	double presentMs = 0; // of busyMs, the part that puts the picture on the canvas
	int presents = 0;

	void sleepMs(int ms) override {
		const double now = emscripten_get_now();
		if (_awakeSince > 0) {
			busyMs += now - _awakeSince;
		}
		SystemStub_SDL::sleepMs(ms);
		_awakeSince = emscripten_get_now();
	}
	void presentScreen() override {
		const double start = emscripten_get_now();
		SystemStub_SDL::presentScreen();
		presentMs += emscripten_get_now() - start;
		++presents;
	}
	// The canvas's size is the page's: the menu's window rows leave it be.
	void setWindow(int, bool) override {}

private:
	double _awakeSince = 0;
};

WebPlatform *g_platform = nullptr;
Game *g_game = nullptr;

} // namespace

extern "C" {

// The game variables kv_web_state lists, from the first.
const int kStateVars = 64;

// A line of JSON: the scene, Tessa's place (the hero of the sample game; -1000
// without her), whether the dialogue waits for a choice, the bag's choice,
// the frame counters, the diagnostics so far and the first variables. Empty
// braces before the game exists.
EMSCRIPTEN_KEEPALIVE const char *kv_web_state() {
	static char buf[2048];
	if (!g_game || !g_platform) {
		return "{}";
	}
	const Game &g = *g_game;
	int heroX = -1000;
	for (int i = 0; i < g._sceneObjectsCount; ++i) {
		if (strcmp(g._sceneObjectsTable[i].name, "TESSA") == 0) {
			heroX = g._sceneObjectsTable[i].xPrev;
		}
	}
	char scene[sizeof(g._currentSceneScn)];
	snprintf(scene, sizeof(scene), "%s", g._currentSceneScn);
	for (char *p = scene; *p; ++p) {
		if (*p == '"' || *p == '\\' || (unsigned char)*p < 0x20) {
			*p = '?';
		}
	}
	const bool choosing = g._dialogueDataState == kDialogueDataLoaded && g._dialogueChoiceCounter > 0 &&
						  !g._dialogueSpeechPlaying;
	int n =
		snprintf(buf, sizeof(buf),
				 "{\"scene\":\"%s\",\"heroX\":%d,\"gameOver\":%s,\"dialogue\":%d,\"choosing\":%s,"
				 "\"bagObjects\":%d,\"bagAction\":%d,\"bagObject\":%d,\"presents\":%d,\"busyMs\":%.3f,"
				 "\"presentMs\":%.3f,\"mouseX\":%d,\"mouseY\":%d,\"menu\":%s,\"frameTime\":%u,"
				 "\"errors\":%d,\"warnings\":%d,\"vars\":[",
				 scene, heroX, g._gameOver ? "true" : "false", g._dialogueDataState,
				 choosing ? "true" : "false", g._bagObjectsCount, g._currentBagAction, g._currentBagObject,
				 g_platform->presents, g_platform->busyMs, g_platform->presentMs, g_platform->_input.mouseX,
				 g_platform->_input.mouseY, g_platform->_menuOpen ? "true" : "false",
				 unsigned(g._lastFrameTimeStamp), diagnosticErrorCount(), diagnosticWarningCount());
	for (int i = 0; i < kStateVars && n > 0 && n < int(sizeof(buf)); ++i) {
		n += snprintf(buf + n, sizeof(buf) - size_t(n), "%s%d", i ? "," : "", g._varsTable[i]);
	}
	if (n > 0 && n < int(sizeof(buf))) {
		snprintf(buf + n, sizeof(buf) - size_t(n), "]}");
	}
	return buf;
}

// The autosave of a player who closes or leaves the page, as the desktop's
// on quit: the page calls it while the game sleeps, which it does only
// between two frames (or in the menu, with the game frozen), so the state
// it writes is whole. Nothing here sleeps. The page then copies the save
// folder into the browser's storage.
EMSCRIPTEN_KEEPALIVE void kv_web_autosave() {
	if (g_game) {
		g_game->_ui->autosaveOnQuit();
	}
}

// Decodes an Ogg Vorbis file to signed 16-bit little-endian samples in out,
// as the mixer reads them; the count of bytes written, or -1.
EMSCRIPTEN_KEEPALIVE int kv_web_decode_ogg(const char *in, const char *out) {
	FILE *fin = fopen(in, "rb");
	if (!fin) {
		return -1;
	}
	OggVorbis_File vf;
	if (ov_open(fin, &vf, nullptr, 0) < 0) {
		fclose(fin);
		return -1;
	}
	FILE *fout = fopen(out, "wb");
	int total = fout ? 0 : -1;
	char buf[4096];
	while (fout) {
		const long n = ov_read(&vf, buf, sizeof(buf), 0, 2, 1, nullptr);
		if (n <= 0) {
			total = n < 0 ? -1 : total;
			break;
		}
		fwrite(buf, 1, size_t(n), fout);
		total += int(n);
	}
	if (fout) {
		fclose(fout);
	}
	ov_clear(&vf); // closes fin
	return total;
}

} // extern "C"

// Tells the page that the game ended, and how; then ends. A failed fatal
// check elsewhere exits on its own: the page learns of it from Module.quit,
// which every exit with a status other than 0 reaches.
[[noreturn]] static void end(int status) {
	EM_ASM(
		{
			if (Module.kvEnded)
				Module.kvEnded($0);
		},
		status);
	exit(status);
}

int main(int argc, char *argv[]) {
	// The browser's file system starts with a umask of 0777, which would
	// leave saved games unreadable even to the page that offers them for
	// download.
	umask(022);
	Options opts;
	if (!parseOptions(argc, argv, &opts)) {
		fputs(kUsageText, stdout);
		return 0;
	}
	g_debugMask = kDebugInfo;
	// The window's scale and full screen are the page's: it fits the canvas.
	PlayerOptions player;
	const std::string optionsPath = optionsFilePath();
	loadOptionsFile(optionsPath, &player);
	g_platform = new WebPlatform();
	Game *g = new Game(g_platform, opts.dataPath, opts.savePath, opts.musicPath);
	g->_startLoadSlot = opts.loadSlot;
	g->_ui->useOptions(optionsPath, player);
	g->_ui->_autosaves = true;
	// exit, not a return: a main that slept returns to nobody.
	if (!g->_startupScene) {
		delete g;
		end(EXIT_FAILURE);
	}
	g_game = g;
	g->mainLoop();
	g_game = nullptr;
	delete g;
	g_platform->shutdown();
	end(EXIT_SUCCESS);
}
