/*
 * Replaces paths the command line left out with the installed sample's folders and a save folder
 * taken from the environment. chooseDefaultPaths stores each choice in a file-level string and
 * points the Options at its text, so the strings must stay unchanged while those Options are in
 * use. It creates no folder itself; makeDirectories does that separately.
 */
#include "shell/default_paths.h"

#include "common/util.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KV_SAMPLE_PATH_FROM_BINDIR
#define KV_SAMPLE_PATH_FROM_BINDIR "../share/kv/sample"
#endif
#ifndef KV_SAMPLE_INSTALL_PATH
#define KV_SAMPLE_INSTALL_PATH "/usr/local/share/kv/sample"
#endif

// The strings the Options point to once a default has been chosen.
static std::string g_dataPath, g_musicPath, g_savePath;

static bool isDirectory(const std::string &path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool isAbsolute(const char *path) {
	return path && path[0] == '/';
}

std::string userSavePath(const char *xdgDataHome, const char *home) {
	if (isAbsolute(xdgDataHome)) {
		return std::string(xdgDataHome) + "/kv";
	}
	if (isAbsolute(home)) {
		return std::string(home) + "/.local/share/kv";
	}
	return std::string();
}

std::string installedSamplePath() {
	std::string path = KV_SAMPLE_INSTALL_PATH;
	char exe[PATH_MAX];
	// readlink writes no terminating NUL, so one byte is held back for it. If the link can't be
	// read, the absolute install path stays in use.
	const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
	if (n > 0) {
		exe[n] = '\0';
		*strrchr(exe, '/') = '\0';
		path = std::string(exe) + "/" KV_SAMPLE_PATH_FROM_BINDIR;
	}
	char resolved[PATH_MAX];
	if (!realpath(path.c_str(), resolved) || !isDirectory(std::string(resolved) + "/DATA")) {
		return std::string();
	}
	return resolved;
}

bool makeDirectories(const char *path) {
	std::string partial;
	for (const char *p = path; *p; ++p) {
		partial += *p;
		// Holds at the last character of each path component: /a//b/ makes /a, then /a//b, and
		// extra slashes make nothing.
		if ((p[1] == '/' || p[1] == '\0') && *p != '/') {
			if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
				return false;
			}
		}
	}
	// mkdir reports EEXIST for a plain file too, so this check decides whether path really is a
	// folder.
	return isDirectory(path);
}

void chooseDefaultPaths(int argc, char *argv[], Options *opts, bool *makeSavePath) {
	if (!optionGiven(argc, argv, "datapath=") && !isDirectory(opts->dataPath)) {
		const std::string sample = installedSamplePath();
		if (!sample.empty()) {
			debug(kDebugInfo, "No DATA folder here: playing the sample game from %s", sample.c_str());
			g_dataPath = sample + "/DATA";
			opts->dataPath = g_dataPath.c_str();
			// A music path from the command line is kept even when the sample's data is played.
			if (!optionGiven(argc, argv, "musicpath=")) {
				g_musicPath = sample + "/MUSIC";
				opts->musicPath = g_musicPath.c_str();
			}
		}
	}
	*makeSavePath = false;
	if (!optionGiven(argc, argv, "savepath=")) {
		g_savePath = userSavePath(getenv("XDG_DATA_HOME"), getenv("HOME"));
		if (!g_savePath.empty()) {
			opts->savePath = g_savePath.c_str();
			*makeSavePath = true;
		}
	}
}
