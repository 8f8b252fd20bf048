// The seed corpora of the fuzz targets, written by the authoring kit when the
// fuzz build is made (nothing binary is committed): kv-fuzz-seeds OUT_DIR
// fills OUT_DIR/<target>/ for every target of the table in seeds_main.cpp.
#pragma once

#include "bytes.h"

#include <string>

class SeedWriter {
public:
	explicit SeedWriter(const std::string &dir) : _dir(dir) {}
	// Writes one seed input, named after what it shows.
	void add(const std::string &name, const Bytes &bytes) const;
	void add(const std::string &name, const std::string &text) const;

private:
	std::string _dir;
};

using SeedMaker = void (*)(const SeedWriter &out);

struct SeedSet {
	const char *target; // the fuzz target's name, fuzz_<target>
	SeedMaker make;
};

void seedPacked(const SeedWriter &out);
// The file formats and the round trips.
void seedPackRoundtrip(const SeedWriter &out);
void seedAsmRoundtrip(const SeedWriter &out);
void seedWgp(const SeedWriter &out);
void seedWav(const SeedWriter &out);
void seedOgg(const SeedWriter &out);
void seedAvi(const SeedWriter &out);
void seedSave(const SeedWriter &out);

// The targets that run a Game (seeds_game.cpp).
void seedSpr(const SeedWriter &out);
void seedMov(const SeedWriter &out);
void seedScript(const SeedWriter &out);
void seedScn(const SeedWriter &out);
void seedDlg(const SeedWriter &out);
void seedGame(const SeedWriter &out);
void seedFrames(const SeedWriter &out);
