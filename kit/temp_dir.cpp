#include "temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

struct MadeDir {
	std::string path;
	pid_t owner;
};

// Never destroyed, so that the exit handler can still read it after the
// static objects are gone. Tests make directories from several threads at
// once, so the list is only touched under its lock.
std::vector<MadeDir> &madeDirs() {
	static std::vector<MadeDir> *dirs = new std::vector<MadeDir>;
	return *dirs;
}

std::mutex &madeDirsLock() {
	static std::mutex *lock = new std::mutex;
	return *lock;
}

void removeTree(const std::string &path) {
	std::error_code ec;
	std::filesystem::remove_all(path, ec);
}

// A process that ends while another of its threads holds the lock (or a
// child forked at such a moment) leaves its directories rather than wait.
void removeLeftOvers() {
	std::unique_lock<std::mutex> held(madeDirsLock(), std::try_to_lock);
	if (!held.owns_lock()) {
		return;
	}
	for (const MadeDir &d : madeDirs()) {
		if (d.owner == getpid()) {
			removeTree(d.path);
		}
	}
}

void remember(const std::string &path) {
	static const bool handlerSet = atexit(removeLeftOvers) == 0;
	(void)handlerSet;
	std::lock_guard<std::mutex> held(madeDirsLock());
	madeDirs().push_back({path, getpid()});
}

void forget(const std::string &path) {
	std::lock_guard<std::mutex> held(madeDirsLock());
	std::vector<MadeDir> &dirs = madeDirs();
	for (size_t i = 0; i < dirs.size(); ++i) {
		if (dirs[i].path == path && dirs[i].owner == getpid()) {
			dirs.erase(dirs.begin() + i);
			return;
		}
	}
}

} // namespace

TempDir::TempDir(const std::string &prefix) {
	const char *base = getenv("TMPDIR");
	const std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
	std::vector<char> buf(pattern.begin(), pattern.end());
	buf.push_back(0);
	if (mkdtemp(buf.data())) {
		_path = buf.data();
		remember(_path);
	}
}

TempDir::~TempDir() {
	if (!_path.empty()) {
		removeTree(_path);
		forget(_path);
	}
}

std::string TempDir::mkdirs(const std::string &relative) const {
	const std::string full = relative.empty() ? _path : _path + "/" + relative;
	std::error_code ec;
	std::filesystem::create_directories(full, ec);
	return full;
}

std::string TempDir::write(const std::string &relative, const Bytes &bytes) const {
	const std::string full = _path + "/" + relative;
	std::error_code ec;
	std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
	writeFileBytes(full, bytes);
	return full;
}

std::string TempDir::write(const std::string &relative, const std::string &text) const {
	return write(relative, Bytes(text.begin(), text.end()));
}
