// Game file names to files under the data directory.
//
// The data directory tree is indexed once, when the FileSystem is built. Game
// names keep their 16-bit Windows form ("..\wgp\kiss.spr", or a bare scene
// name such as "PIC4.SCN", which lives under SCN/); they are converted with
// fixPath and matched against the index ignoring letter case. Only indexed
// files can be opened, so a name can never reach outside the data directory.
#pragma once

#include "common/file.h"

#include <vector>

class FileSystem_impl {
public:
	char **_filesList = nullptr; // full path of every regular file found
	int _filesCount = 0;
	int _rootPathLen = 0; // data path length + 1: entry + _rootPathLen is the relative path

	virtual ~FileSystem_impl();
	// Adds every regular file below dir to the list, recursively.
	virtual void buildFileList(const char *dir) = 0;
};

class FileSystem_POSIX : public FileSystem_impl {
public:
	void buildFileList(const char *dir) override;

private:
	void addFile(const char *path);
};

// Converts a game name into a path relative to the data directory; the
// caller frees the result.
char *fixPath(const char *name);

class FileSystem {
public:
	explicit FileSystem(const char *dataPath);
	~FileSystem();
	FileSystem(const FileSystem &) = delete;
	FileSystem &operator=(const FileSystem &) = delete;

	bool exists(const char *name) const;
	// The path relative to the data directory, as the index holds it, of
	// the file open() would open for the name; null when it is missing.
	const char *relativePath(const char *name) const;
	// Opens a game file for reading; null when it is missing or cannot be
	// opened, reported with "Unable to open '%s'" when errorIfMissing is set.
	// Until close, a fatal check names the file (beginReadingFile).
	File *open(const char *name, bool errorIfMissing);
	void close(File *f);
	// Files opened and not closed yet.
	size_t openCount() const { return _open.size(); }

private:
	// Index of the first list entry matching the name, or -1.
	int findFile(const char *name) const;

	FileSystem_impl *_impl;
	// What open gave and close has not taken back: the destructor closes
	// it, so that a run ended inside a loader (at a fatal check, which the
	// fuzz builds unwind) leaves no descriptor behind.
	std::vector<File *> _open;
};
