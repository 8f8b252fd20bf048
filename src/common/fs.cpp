#include "common/fs.h"

#include "common/util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

// The fixed size of the path buffer of the directory walk.
static const int kMaxPathLen = 512;

FileSystem_impl::~FileSystem_impl() {
	for (int i = 0; i < _filesCount; ++i) {
		free(_filesList[i]);
	}
	free(_filesList);
}

void FileSystem_POSIX::addFile(const char *path) {
	char **list = (char **)realloc(_filesList, (_filesCount + 1) * sizeof(char *));
	if (!list) {
		return;
	}
	_filesList = list;
	char *copy = strdup(path);
	if (!copy) {
		return;
	}
	_filesList[_filesCount++] = copy;
}

void FileSystem_POSIX::buildFileList(const char *dir) {
	DIR *d = opendir(dir);
	if (!d) {
		return;
	}
	while (struct dirent *de = readdir(d)) {
		if (de->d_name[0] == '.') {
			continue;
		}
		// A data path given with a trailing "/" must still yield entries whose
		// relative part starts at _rootPathLen.
		const size_t dirLen = strlen(dir);
		const char *sep = (dirLen > 0 && dir[dirLen - 1] == '/') ? "" : "/";
		char path[kMaxPathLen];
		const int len = snprintf(path, sizeof(path), "%s%s%s", dir, sep, de->d_name);
		if (len < 0 || len >= kMaxPathLen) {
			// The path does not fit the walk's buffer: leave it out rather than
			// index a truncated name.
			warning("Path too long, not indexed: '%s/%s'", dir, de->d_name);
			continue;
		}
		struct stat st;
		if (stat(path, &st) != 0) {
			continue;
		}
		if (S_ISDIR(st.st_mode)) {
			buildFileList(path);
		} else {
			addFile(path);
		}
	}
	closedir(d);
}

char *fixPath(const char *name) {
	const size_t len = strlen(name);
	char *path = (char *)malloc(len + 5);
	if (!path) {
		return nullptr;
	}
	if (name[0] == '.' && name[1] == '.') {
		// ".." and the separator after it, whatever that character is.
		const char *rest = name + 2;
		if (*rest) {
			++rest;
		}
		strcpy(path, rest);
	} else {
		strcpy(path, "SCN/");
		strcat(path, name);
	}
	for (char *p = path; *p; ++p) {
		if (*p == '\\') {
			*p = '/';
		}
	}
	return path;
}

FileSystem::FileSystem(const char *dataPath) : _impl(new FileSystem_POSIX) {
	size_t rootLen = strlen(dataPath);
	if (rootLen > 0 && dataPath[rootLen - 1] == '/') {
		--rootLen; // "DATA/" indexes as "DATA"
	}
	_impl->_rootPathLen = int(rootLen) + 1;
	_impl->buildFileList(dataPath);
}

FileSystem::~FileSystem() {
	while (!_open.empty()) {
		close(_open.back());
	}
	delete _impl;
}

int FileSystem::findFile(const char *name) const {
	char *path = fixPath(name);
	if (!path) {
		return -1;
	}
	int found = -1;
	for (int i = 0; i < _impl->_filesCount; ++i) {
		if (strcasecmp(_impl->_filesList[i] + _impl->_rootPathLen, path) == 0) {
			found = i;
			break;
		}
	}
	free(path);
	return found;
}

bool FileSystem::exists(const char *name) const {
	return findFile(name) >= 0;
}

const char *FileSystem::relativePath(const char *name) const {
	const int i = findFile(name);
	return i >= 0 ? _impl->_filesList[i] + _impl->_rootPathLen : nullptr;
}

File *FileSystem::open(const char *name, bool errorIfMissing) {
	const int i = findFile(name);
	if (i >= 0) {
		File *f = new File;
		if (f->open(_impl->_filesList[i], "rb")) {
			// Until close: the list entry lives as long as the FileSystem.
			beginReadingFile(f, _impl->_filesList[i]);
			_open.push_back(f);
			return f;
		}
		delete f;
	}
	if (errorIfMissing) {
		error("Unable to open '%s'", name);
	}
	return nullptr;
}

void FileSystem::close(File *f) {
	if (!f) {
		return;
	}
	for (size_t i = _open.size(); i-- > 0;) {
		if (_open[i] == f) {
			_open.erase(_open.begin() + i);
			break;
		}
	}
	endReadingFile(f);
	f->close();
	delete f;
}
