// kv-sample-build SOURCE_DIR OUT_DIR: builds the sample game (sample/) into
// OUT_DIR/DATA and OUT_DIR/MUSIC; see sample_build.h.
// kv-sample-build --icon SIZE OUT.png: draws kv's icon (icon.h).

#include "icon.h"
#include "sample_build.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

static int writeIcon(const char *size, const char *out) {
	const int n = atoi(size);
	// atoi gives 0 for text that is no number, so the range check turns that away too.
	if (n < 16 || n > 1024) {
		fprintf(stderr, "kv-sample-build: an icon is 16 to 1024 pixels, not '%s'\n", size);
		return 2;
	}
	if (!writePng(out, drawIcon(n))) {
		fprintf(stderr, "kv-sample-build: cannot write '%s'\n", out);
		return 1;
	}
	return 0;
}

int main(int argc, char *argv[]) {
	if (argc == 4 && strcmp(argv[1], "--icon") == 0) {
		return writeIcon(argv[2], argv[3]);
	}
	if (argc != 3) {
		fprintf(stderr, "Usage: kv-sample-build SOURCE_DIR OUT_DIR\n"
						"       kv-sample-build --icon SIZE OUT.png\n");
		return 2;
	}
	BuildContext ctx;
	ctx.source = argv[1];
	const fs::path out = argv[2];
	ctx.data = (out / "DATA").string();
	ctx.music = (out / "MUSIC").string();
	ctx.work = (out / "work").string();
	std::error_code ec;
	// Clearing these folders first keeps files of an earlier build out of the result; build.log
	// lies outside them and goes on growing.
	for (const std::string &dir : {ctx.data, ctx.music, ctx.work}) {
		fs::remove_all(dir, ec);
		fs::create_directories(dir, ec);
	}
	buildPictures(ctx);
	buildObjects(ctx);
	buildTexts(ctx);
	buildSounds(ctx);
	// Music is built beside the movies, which read their sounds from the work folder. The join
	// must come before the failures are read, since the thread works on the same ctx.
	std::thread music(buildMusic, std::ref(ctx));
	buildMovies(ctx);
	music.join();
	for (const std::string &f : ctx.failures) {
		fprintf(stderr, "kv-sample-build: %s\n", f.c_str());
	}
	if (!ctx.failures.empty()) {
		fprintf(stderr, "kv-sample-build: the build log is %s/build.log\n", out.string().c_str());
		return 1;
	}
	// A failed build returns before this, so its work files stay for inspection next to the log.
	fs::remove_all(ctx.work, ec);
	return 0;
}
