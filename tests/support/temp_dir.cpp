/*
 * Makes a uniquely named folder under TMPDIR, or under /tmp when that is unset or empty, and
 * deletes the whole tree in the destructor. Writing a nested file goes through mkdirs() first, so
 * no earlier call is needed. The paths returned start with the folder's own and can go straight to
 * readFileBytes().
 */
#include "temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

TempDir::TempDir() {
	const char *base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/kv-test-XXXXXX";
	// mkdtemp() replaces the X's in place, so it needs a writable buffer that ends in zero.
	std::vector<char> buf(pattern.begin(), pattern.end());
	buf.push_back(0);
	if (mkdtemp(buf.data())) {
		_path = buf.data();
	}
}

static int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
	return remove(path);
}

TempDir::~TempDir() {
	if (!_path.empty()) {
		// Depth first, so a folder's contents go before remove() reaches the folder; FTW_PHYS
		// removes links themselves and does not follow them.
		nftw(_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
	}
}

std::string TempDir::mkdirs(const std::string &relative) const {
	std::string full = _path;
	size_t start = 0;
	while (start <= relative.size()) {
		const size_t slash = relative.find('/', start);
		const size_t end = (slash == std::string::npos) ? relative.size() : slash;
		// Empty parts are skipped: "a//b" makes a, then a/b.
		if (end > start) {
			full += "/" + relative.substr(start, end - start);
			mkdir(full.c_str(), 0755);
		}
		start = end + 1;
	}
	return full;
}

std::string TempDir::write(const std::string &relative, const std::vector<unsigned char> &bytes) const {
	const size_t slash = relative.rfind('/');
	if (slash != std::string::npos) {
		mkdirs(relative.substr(0, slash));
	}
	const std::string full = _path + "/" + relative;
	if (FILE *f = fopen(full.c_str(), "wb")) {
		if (!bytes.empty()) {
			fwrite(bytes.data(), 1, bytes.size(), f);
		}
		fclose(f);
	}
	return full;
}

std::string TempDir::write(const std::string &relative, const std::string &text) const {
	return write(relative, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> readFileBytes(const std::string &path) {
	std::vector<unsigned char> bytes;
	if (FILE *f = fopen(path.c_str(), "rb")) {
		unsigned char buf[4096];
		size_t n;
		while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
			bytes.insert(bytes.end(), buf, buf + n);
		}
		fclose(f);
	}
	return bytes;
}
