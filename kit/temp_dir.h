// A temporary directory, removed with everything in it when the object goes
// out of scope, and helpers that write files below it.
//
// It is made in TMPDIR (in /tmp when that is unset or empty). A process that
// ends through exit() without unwinding its stack (a fatal check in a death
// test or in a forked child) still removes the directories it made and had
// not removed: an exit handler does, in the process that made them only, so
// that a forked child never removes its parent's. Directories are made and
// removed on one thread.
#pragma once

#include "bytes.h"

#include <string>

class TempDir {
public:
	// The directory's name is prefix-XXXXXX.
	explicit TempDir(const std::string &prefix = "kv-test");
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	// Empty when the directory could not be made.
	const std::string &path() const { return _path; }
	// Writes bytes to path/relative, creating the folders on the way;
	// returns the file's path.
	std::string write(const std::string &relative, const Bytes &bytes) const;
	std::string write(const std::string &relative, const std::string &text) const;
	// Creates path/relative and the folders above it; returns its path.
	std::string mkdirs(const std::string &relative) const;

private:
	std::string _path;
};
