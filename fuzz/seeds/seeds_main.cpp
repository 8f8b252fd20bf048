/*
 * Fills an output folder with seed inputs, one subfolder per table entry, by handing each entry's
 * maker a SeedWriter on its subfolder. A folder that cannot be made ends the run with status 1,
 * while a seed that cannot be written is only reported and the status stays 0. Seeds of the same
 * name are overwritten.
 */
#include "seeds.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

static const SeedSet kSeedSets[] = {
	{"packed", seedPacked},
	// The file formats and the round trips.
	{"pack_roundtrip", seedPackRoundtrip},
	{"asm_roundtrip", seedAsmRoundtrip},
	{"wgp", seedWgp},
	{"wav", seedWav},
	{"ogg", seedOgg},
	{"avi", seedAvi},
	{"save", seedSave},
	// The targets that run a Game.
	{"spr", seedSpr},
	{"mov", seedMov},
	{"script", seedScript},
	{"scn", seedScn},
	{"dlg", seedDlg},
	{"game", seedGame},
	{"frames", seedFrames},
};

void SeedWriter::add(const std::string &name, const Bytes &bytes) const {
	std::string path = _dir + "/" + name;
	FILE *f = fopen(path.c_str(), "wb");
	if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
		fprintf(stderr, "kv-fuzz-seeds: unable to write '%s'\n", path.c_str());
	}
}

void SeedWriter::add(const std::string &name, const std::string &text) const {
	add(name, Bytes(text.begin(), text.end()));
}

// EEXIST counts as success, so the tool can run again over its own output. Only the last path
// component is made; the parent has to exist.
static bool makeDir(const std::string &path) {
	return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

int main(int argc, char *argv[]) {
	if (argc != 2) {
		fputs("Usage: kv-fuzz-seeds OUT_DIR\n", stderr);
		return 2;
	}
	std::string out = argv[1];
	if (!makeDir(out)) {
		fprintf(stderr, "kv-fuzz-seeds: unable to create '%s'\n", out.c_str());
		return 1;
	}
	for (const SeedSet &set : kSeedSets) {
		std::string dir = out + "/" + set.target;
		if (!makeDir(dir)) {
			fprintf(stderr, "kv-fuzz-seeds: unable to create '%s'\n", dir.c_str());
			return 1;
		}
		set.make(SeedWriter(dir));
	}
	return 0;
}
