// FileSystem: game names in their Windows form found case-insensitively under
// the data directory, the SCN/ rule, what the index leaves out, and paths
// longer than the walk's buffer.

#include "common/fs.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string converted(const char *name) {
	char *p = fixPath(name);
	std::string s = p ? p : "(null)";
	free(p);
	return s;
}

TEST(FixPath, ConvertsGameNames) {
	const struct {
		const char *name, *path;
	} cases[] = {
		{"..\\wgp\\kiss.spr", "wgp/kiss.spr"},
		{"..\\midi\\sadialog.mid", "midi/sadialog.mid"},
		{"PIC4.SCN", "SCN/PIC4.SCN"},
		{"..\\kavelto.wgp", "kavelto.wgp"},
		{"..Xwgp\\a.spr", "wgp/a.spr"}, // the third character goes, whatever it is
		{"..", ""},
		{"a\\b", "SCN/a/b"},
		{"", "SCN/"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(converted(c.name), c.path) << c.name;
	}
}

class FileSystemTest : public testing::Test {
protected:
	TempDir dir;
	std::string data;
	void SetUp() override {
		data = dir.mkdirs("DATA");
		dir.write("DATA/WGP/KISS.SPR", "kiss");
		dir.write("DATA/scn/PIC4.SCN", "pic4");
		dir.write("DATA/Kavelto.WGP", "bag");
		dir.write("DATA/.hidden", "h");
		dir.write("DATA/.secret/inside.txt", "s");
		dir.write("DATA/wgp/.dotfile", "d");
	}
	std::string contents(FileSystem &fs, const char *name) {
		File *f = fs.open(name, true);
		if (!f) {
			return "(missing)";
		}
		std::string s(f->size(), '\0');
		f->read(&s[0], s.size());
		fs.close(f);
		return s;
	}
};

TEST_F(FileSystemTest, FindsNamesIgnoringCase) {
	FileSystem fs(data.c_str());
	EXPECT_EQ(contents(fs, "..\\wgp\\kiss.spr"), "kiss");
	for (const char *name : {"..\\WGP\\KISS.SPR", "..\\Wgp\\kIsS.sPr", "..\\wgp\\kiss.spr"}) {
		EXPECT_TRUE(fs.exists(name)) << name;
	}
	EXPECT_EQ(contents(fs, "pic4.scn"), "pic4");
	EXPECT_EQ(contents(fs, "..\\kavelto.wgp"), "bag");
}

// The path a name resolves to is the index's, in the data's own case.
TEST_F(FileSystemTest, RelativePathIsTheFileTheNameOpens) {
	FileSystem fs(data.c_str());
	const struct {
		const char *name, *path; // null: missing
	} cases[] = {
		{"..\\wgp\\kiss.spr", "WGP/KISS.SPR"},
		{"PIC4.scn", "scn/PIC4.SCN"},
		{"..\\KAVELTO.wgp", "Kavelto.WGP"},
		{"..\\wgp\\frame.spr", nullptr},
		{"..\\.hidden", nullptr},
	};
	for (const auto &c : cases) {
		const char *path = fs.relativePath(c.name);
		EXPECT_STREQ(path, c.path) << c.name;
	}
}

// What is still open when the FileSystem goes is closed with it (the run
// under the sanitizers reports the File otherwise); closing in any order
// keeps the count right.
TEST_F(FileSystemTest, ClosesWhatIsStillOpenWhenItGoes) {
	FileSystem fs(data.c_str());
	File *a = fs.open("..\\wgp\\kiss.spr", true);
	File *b = fs.open("pic4.scn", true);
	File *c = fs.open("..\\kavelto.wgp", true);
	ASSERT_TRUE(a && b && c);
	EXPECT_EQ(fs.openCount(), 3u);
	fs.close(b);
	fs.close(nullptr);
	EXPECT_EQ(fs.openCount(), 2u);
	fs.close(a);
	EXPECT_EQ(fs.openCount(), 1u);
	EXPECT_EQ(fs.open("..\\none.spr", false), nullptr);
	EXPECT_EQ(fs.openCount(), 1u); // c is left for the destructor
}

TEST_F(FileSystemTest, LeavesOutDotEntries) {
	FileSystem fs(data.c_str());
	EXPECT_FALSE(fs.exists("..\\.hidden"));
	EXPECT_FALSE(fs.exists("..\\.secret\\inside.txt"));
	EXPECT_FALSE(fs.exists("..\\wgp\\.dotfile"));
}

TEST_F(FileSystemTest, MissingNameReportsWithTheGameName) {
	FileSystem fs(data.c_str());
	testing::internal::CaptureStderr();
	EXPECT_EQ(fs.open("..\\wgp\\none.spr", true), nullptr);
	EXPECT_EQ(fs.open("..\\wgp\\none.spr", false), nullptr);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Unable to open '..\\wgp\\none.spr'!\n");
	fs.close(nullptr);
}

TEST_F(FileSystemTest, NamesCannotLeaveTheDataDirectory) {
	dir.write("outside.txt", "secret");
	FileSystem fs(data.c_str());
	EXPECT_FALSE(fs.exists("..\\..\\outside.txt"));
	EXPECT_FALSE(fs.exists("../outside.txt"));
	EXPECT_FALSE(fs.exists("..\\scn\\..\\..\\outside.txt"));
}

TEST_F(FileSystemTest, TrailingSlashInDataPath) {
	const std::string withSlash = data + "/";
	FileSystem fs(withSlash.c_str());
	EXPECT_EQ(contents(fs, "..\\wgp\\kiss.spr"), "kiss");
	EXPECT_EQ(contents(fs, "PIC4.SCN"), "pic4");
}

TEST_F(FileSystemTest, MissingDataDirectoryIndexesNothing) {
	FileSystem fs((dir.path() + "/nothing").c_str());
	EXPECT_FALSE(fs.exists("PIC4.SCN"));
	FileSystem empty("");
	EXPECT_FALSE(empty.exists("PIC4.SCN"));
}

TEST_F(FileSystemTest, PathsLongerThanTheBufferAreLeftOutSafely) {
	// Nested folders of 100 characters each: the file's path passes 512 bytes.
	std::string deep = "DATA/deep";
	for (int i = 0; i < 6; ++i) {
		deep += "/" + std::string(100, char('a' + i));
	}
	dir.write(deep + "/far.txt", "far");
	dir.write("DATA/deep/near.txt", "near");
	testing::internal::CaptureStderr();
	FileSystem fs(data.c_str());
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("Path too long"), std::string::npos);
	EXPECT_TRUE(fs.exists("..\\deep\\near.txt"));
	EXPECT_EQ(contents(fs, "..\\kavelto.wgp"), "bag");
}

} // namespace
