// The scene descriptions and the dialogue file, as the game's CR LF text.

#include "sample_build.h"

#include <filesystem>

namespace fs = std::filesystem;

void buildTexts(BuildContext &ctx) {
	std::vector<fs::path> scenes;
	std::error_code ec;
	// With ec passed, a folder that cannot be opened gives an empty range instead of an exception,
	// and the check below reports it.
	for (const fs::directory_entry &e : fs::directory_iterator(ctx.source + "/scenes", ec)) {
		scenes.push_back(e.path());
	}
	if (scenes.empty()) {
		ctx.fail("no scene descriptions in " + ctx.source + "/scenes");
	}
	for (const fs::path &p : scenes) {
		Bytes text;
		if (readGameText(p.string(), &text)) {
			ctx.add(p.filename().string(), text);
		} else {
			// One unreadable scene is recorded, and the remaining scenes and the dialogue are
			// still added.
			ctx.fail("cannot read " + p.string());
		}
	}
	Bytes dialogue;
	if (readGameText(ctx.source + "/dialogue/keeper.dlg", &dialogue)) {
		ctx.add("..\\dlg\\keeper.dlg", dialogue);
	} else {
		ctx.fail("cannot read the dialogue file");
	}
}
