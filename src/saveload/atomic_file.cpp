#include "saveload/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static const int kTempPathSize = 1024;

static bool writeAll(int fd, const uint8_t *p, uint32_t size) {
	while (size > 0) {
		const ssize_t n = write(fd, p, size);
		if (n < 0 && errno == EINTR) {
			continue;
		}
		if (n <= 0) {
			if (n == 0) {
				errno = EIO;
			}
			return false;
		}
		p += n;
		size -= uint32_t(n);
	}
	return true;
}

// The temporary file is made private; the saved game gets the permissions a
// plain new file would have (0666 less the umask). Only this thread creates
// files, so reading the umask by setting it back is safe.
static bool setPlainFileMode(int fd) {
	const mode_t mask = umask(0);
	umask(mask);
	return fchmod(fd, 0666 & ~mask) == 0;
}

// Makes the rename itself durable. Some file systems cannot sync a
// directory; the file is already complete at its path, so that is no failure.
static void syncDirectoryOf(const char *path) {
	char dir[kTempPathSize];
	snprintf(dir, sizeof(dir), "%s", path);
	char *slash = strrchr(dir, '/');
	if (slash == dir) {
		slash[1] = 0;
	} else if (slash) {
		*slash = 0;
	} else {
		snprintf(dir, sizeof(dir), ".");
	}
	const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0) {
		fsync(fd);
		close(fd);
	}
}

bool writeFileAtomically(const char *path, const void *data, uint32_t size) {
	char temp[kTempPathSize];
	const int len = snprintf(temp, sizeof(temp), "%s.XXXXXX", path);
	if (len < 0 || len >= kTempPathSize) {
		errno = ENAMETOOLONG;
		return false;
	}
	const int fd = mkostemp(temp, O_CLOEXEC);
	if (fd < 0) {
		return false;
	}
	bool ok = setPlainFileMode(fd) && writeAll(fd, (const uint8_t *)data, size) && fsync(fd) == 0;
	int err = errno;
	if (close(fd) != 0 && ok) {
		ok = false;
		err = errno;
	}
	if (ok && rename(temp, path) != 0) {
		ok = false;
		err = errno;
	}
	if (!ok) {
		unlink(temp);
		errno = err;
		return false;
	}
	syncDirectoryOf(path);
	return true;
}
