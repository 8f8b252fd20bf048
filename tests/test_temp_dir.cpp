// The kit's temporary directories: made in TMPDIR, removed with the object,
// and removed too by a process that ends at a fatal check, which never
// removes the directories of the process it was forked from.

#include "temp_dir.h"

#include "common/util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Points TMPDIR at a directory for the life of the object.
struct TmpdirScope {
	std::string saved;
	bool hadOne;
	explicit TmpdirScope(const std::string &dir) {
		const char *old = getenv("TMPDIR");
		hadOne = old != nullptr;
		saved = old ? old : "";
		setenv("TMPDIR", dir.c_str(), 1);
	}
	~TmpdirScope() {
		if (hadOne) {
			setenv("TMPDIR", saved.c_str(), 1);
		} else {
			unsetenv("TMPDIR");
		}
	}
};

bool isEmptyDir(const std::string &path) {
	std::error_code ec;
	return fs::is_directory(path, ec) && fs::is_empty(path, ec);
}

TEST(TempDir, IsMadeInTmpdirAndRemovedWithEverythingInIt) {
	const TempDir outer;
	ASSERT_FALSE(outer.path().empty());
	std::string inner, file;
	{
		const TmpdirScope scope(outer.path());
		const TempDir dir("kv-probe");
		inner = dir.path();
		file = dir.write("a/b/c.bin", Bytes{1, 2, 3});
		EXPECT_EQ(fs::path(inner).parent_path(), fs::path(outer.path()));
		EXPECT_EQ(fs::path(inner).filename().string().compare(0, 9, "kv-probe-"), 0) << inner;
		EXPECT_EQ(file, inner + "/a/b/c.bin");
		EXPECT_EQ(readFileBytes(file), (Bytes{1, 2, 3}));
		EXPECT_TRUE(fs::is_directory(dir.mkdirs("x/y")));
	}
	EXPECT_FALSE(fs::exists(inner));
	EXPECT_TRUE(isEmptyDir(outer.path()));
}

void makeDirAndFailACheck() {
	const TempDir dir;
	dir.write("SCN/-01.SCN", std::string());
	KV_CHECK(dir.path().empty());
}

TEST(TempDir, AProcessEndingAtAFatalCheckRemovesOnlyItsOwn) {
	const TempDir outer;
	const TmpdirScope scope(outer.path());
	const TempDir mine("kv-parent");
	EXPECT_EXIT(makeDirAndFailACheck(), testing::ExitedWithCode(EXIT_FAILURE), "dir.path\\(\\).empty\\(\\)");
	// What is left in TMPDIR is the directory of this process alone.
	std::error_code ec;
	int entries = 0;
	for (const fs::directory_entry &e : fs::directory_iterator(outer.path(), ec)) {
		EXPECT_EQ(e.path().string(), mine.path());
		++entries;
	}
	EXPECT_EQ(entries, 1);
}

} // namespace
