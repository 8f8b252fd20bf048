// A save that does not complete never costs the slot its previous save: a
// child process saving over and over is killed at random moments, a save
// runs into the file-size limit (a full disk), and a save goes to a folder
// that cannot be written. The slot's file is always a whole save, the old or
// the new one; a failed save warns with the file's name and leaves no
// temporary file behind.

#include "test_save_fixture.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<std::string> folderEntries(const std::string &path) {
	std::vector<std::string> names;
	if (DIR *d = opendir(path.c_str())) {
		while (const dirent *e = readdir(d)) {
			if (e->d_name[0] != '.') {
				names.push_back(e->d_name);
			}
		}
		closedir(d);
	}
	std::sort(names.begin(), names.end());
	return names;
}

// Two states whose saves differ in size as well as in content (a bag of
// large pictures in one), so that a mix or a cut file cannot look like
// either.
void stateA(Game &g) {
	fillSaveState(g, 1);
	addBagPicture(g, "BIG", 200, 150, 0, 1);
	addBagPicture(g, "BIGGER", 120, 200, 0, 2);
}

void stateB(Game &g) {
	fillSaveState(g, 2);
}

class SaveCrashTest : public testing::Test {
protected:
	SaveRig rig;
	Bytes savedA, savedB;

	void SetUp() override {
		std::unique_ptr<Game> b = rig.newGame();
		stateB(*b);
		ASSERT_EQ(SaveRig::save(*b, 2), "");
		savedB = rig.slotBytes(2);
		remove(rig.slotPath(2).c_str());
		stateA(*rig.g);
		ASSERT_EQ(SaveRig::save(*rig.g, 1), "");
		savedA = rig.slotBytes(1);
		ASSERT_GT(savedA.size(), savedB.size() + 50000);
	}
};

TEST_F(SaveCrashTest, AKilledSaveLeavesTheOldOrTheNewSave) {
	std::unique_ptr<Game> b = rig.newGame();
	stateB(*b);
	std::mt19937 rnd(7);
	int sawNew = 0;
	for (int round = 0; round < 60; ++round) {
		const pid_t child = fork();
		ASSERT_GE(child, 0);
		if (child == 0) {
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			const int devNull = open("/dev/null", O_WRONLY);
			dup2(devNull, 2);
			for (int i = 0; i < 100000; ++i) {
				(i % 2 ? *rig.g : *b).saveState(1);
			}
			_exit(0);
		}
		// Every other round lets the child finish a save first, so that the
		// kills fall on later saves too.
		for (int wait = 0; round % 2 && wait < 2000 && rig.slotBytes(1) != savedB; ++wait) {
			usleep(1000);
		}
		usleep(useconds_t(rnd() % 4000));
		kill(child, SIGKILL);
		int status = 0;
		ASSERT_EQ(waitpid(child, &status, 0), child);
		const Bytes now = rig.slotBytes(1);
		ASSERT_TRUE(now == savedA || now == savedB)
			<< "round " << round << ": a file of " << now.size() << " bytes in slot 1";
		sawNew += now == savedB;
	}
	EXPECT_GT(sawNew, 0);
}

TEST_F(SaveCrashTest, AFullDiskKeepsTheOldSave) {
	std::unique_ptr<Game> b = rig.newGame();
	stateB(*b);
	const std::string errPath = rig.dir.path() + "/stderr.txt";
	const pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		signal(SIGXFSZ, SIG_IGN);
		const rlimit limit = {4096, 4096};
		setrlimit(RLIMIT_FSIZE, &limit);
		const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(fd, 2);
		b->saveState(1);
		_exit(0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
	EXPECT_TRUE(rig.slotBytes(1) == savedA);
	Bytes err;
	readFileBytes(errPath, &err);
	EXPECT_EQ(std::string(err.begin(), err.end()),
			  "WARNING: Unable to save game state to file '" + rig.slotPath(1) + "': File too large!\n");
	EXPECT_EQ(folderEntries(rig.savePath), std::vector<std::string>{"kavelto.001"});
}

TEST_F(SaveCrashTest, AFolderThatCannotBeWrittenKeepsTheOldSave) {
	if (geteuid() == 0) {
		// root writes anywhere: a save path below a plain file stands in.
		rig.g->_savePath = "/dev/null/save";
		EXPECT_EQ(
			SaveRig::save(*rig.g, 1),
			"WARNING: Unable to save game state to file '/dev/null/save/kavelto.001': Not a directory!\n");
		return;
	}
	ASSERT_EQ(chmod(rig.savePath.c_str(), 0555), 0);
	std::unique_ptr<Game> b = rig.newGame();
	stateB(*b);
	EXPECT_EQ(SaveRig::save(*b, 1),
			  "WARNING: Unable to save game state to file '" + rig.slotPath(1) + "': Permission denied!\n");
	chmod(rig.savePath.c_str(), 0755);
	EXPECT_TRUE(rig.slotBytes(1) == savedA);
	EXPECT_EQ(folderEntries(rig.savePath), std::vector<std::string>{"kavelto.001"});
}

TEST_F(SaveCrashTest, ASaveReplacesTheSlotWithPlainFilePermissions) {
	std::unique_ptr<Game> b = rig.newGame();
	stateB(*b);
	const mode_t mask = umask(022);
	EXPECT_EQ(SaveRig::save(*b, 1), "");
	umask(mask);
	EXPECT_TRUE(rig.slotBytes(1) == savedB);
	struct stat st = {};
	ASSERT_EQ(stat(rig.slotPath(1).c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0644u);
	EXPECT_EQ(folderEntries(rig.savePath), std::vector<std::string>{"kavelto.001"});
}

} // namespace
