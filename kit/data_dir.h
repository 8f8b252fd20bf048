// A data directory made for one test, removed with its object (a TempDir).
//
// Files are added under their game names: "..\wgp\title.bmp" lands in
// wgp/title.bmp, a bare scene name such as "-01.SCN" in SCN/, the way the
// game's data directory is laid out.
#pragma once

#include "bytes.h"
#include "temp_dir.h"

#include <string>

class DataDir : public TempDir {
public:
	DataDir() : TempDir("kv-data") {}

	// Writes data under the game name; returns the file's path.
	std::string add(const std::string &gameName, const Bytes &data) const;
	// Writes data at a path relative to the directory.
	std::string addFile(const std::string &relative, const Bytes &data) const {
		return write(relative, data);
	}
	// An empty startup scene, so that a Game built on the directory finds one.
	void addStartupScene() const;
};

// The path below the data directory that a game name stands for.
std::string gameNameToPath(const std::string &gameName);
