// The player's save folder: where it is for each setting of XDG_DATA_HOME
// and HOME, that the first save makes it (parents included, mode 0700) and
// a load does not, and that a save path given on the command line is never
// made: a save there fails as it always did.

#include "test_save_fixture.h"

#include "shell/default_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SaveFolder, FollowsXdgDataHomeThenHome) {
	const struct {
		const char *xdg, *home, *expected;
	} cases[] = {
		{"/x/data", "/home/p", "/x/data/kv"},
		{nullptr, "/home/p", "/home/p/.local/share/kv"},
		{"", "/home/p", "/home/p/.local/share/kv"},
		{"relative/data", "/home/p", "/home/p/.local/share/kv"},
		{"/x/data", nullptr, "/x/data/kv"},
		{nullptr, nullptr, ""},
		{"", "", ""},
		{"rel", "also/rel", ""},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(userSavePath(c.xdg, c.home), c.expected)
			<< "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
	}
}

int modeOf(const std::string &path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? int(st.st_mode & 07777) : -1;
}

struct SaveFolderTest : testing::Test {
	SaveRig rig;
	std::string home = rig.dir.path() + "/home";
	std::string folder = home + "/.local/share/kv";

	// The rig's Game saving into folder, which the first save is to make or not.
	Game &gameSavingInto(bool makeIt) {
		rig.savePath = folder;
		rig.g = rig.newGame();
		rig.g->_makeSavePath = makeIt;
		return *rig.g;
	}
};

TEST_F(SaveFolderTest, TheFirstSaveMakesItAndItsParents) {
	Game &g = gameSavingInto(true);
	EXPECT_NE(SaveRig::load(g, 1, true), "");
	EXPECT_EQ(modeOf(home), -1) << "a load made the folder";
	EXPECT_EQ(SaveRig::save(g, 1), "");
	for (const std::string &made : {home, home + "/.local", home + "/.local/share", folder}) {
		EXPECT_EQ(modeOf(made), 0700) << made;
	}
	EXPECT_FALSE(rig.slotBytes(1).empty());
	// Once there, it is used as it is.
	EXPECT_EQ(SaveRig::save(g, 2), "");
	EXPECT_FALSE(rig.slotBytes(2).empty());
}

TEST_F(SaveFolderTest, AGivenSavePathIsNeverMade) {
	Game &g = gameSavingInto(false);
	EXPECT_NE(SaveRig::save(g, 1).find("Unable to save game state to file '" + folder + "/kavelto.001'"),
			  std::string::npos);
	EXPECT_EQ(modeOf(home), -1);
}

// A file where a folder should be: the save fails with its warning, and
// nothing is made beside it.
TEST_F(SaveFolderTest, AFileInTheWayFailsTheSaveWithItsWarning) {
	rig.dir.write("home/.local", "not a folder");
	Game &g = gameSavingInto(true);
	EXPECT_NE(SaveRig::save(g, 1).find("Unable to save game state to file"), std::string::npos);
	EXPECT_FALSE(makeDirectories(folder.c_str()));
	EXPECT_EQ(modeOf(home + "/.local"), -1);
}

} // namespace
