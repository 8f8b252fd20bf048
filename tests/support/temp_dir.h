// A temporary directory for one test, removed with everything in it when the
// object goes out of scope, and a helper that writes files below it.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	const std::string &path() const { return _path; }
	// Writes bytes to path/relative, creating the folders on the way.
	std::string write(const std::string &relative, const std::vector<unsigned char> &bytes) const;
	std::string write(const std::string &relative, const std::string &text) const;
	// Creates path/relative and the folders above it.
	std::string mkdirs(const std::string &relative) const;

private:
	std::string _path;
};

// Reads a whole file; empty when it cannot be read.
std::vector<unsigned char> readFileBytes(const std::string &path);
