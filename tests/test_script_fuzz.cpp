// Damaged byte code under the sanitizers: random bytes, and assembled
// scripts with words overwritten, cut short or given lengths that point
// past the end. Whatever they hold, the interpreter stays inside the
// script and the tables: a run may only end normally or through one of the
// engine's fatal checks, never through a sanitizer report.
//
// The scripts run in a child process, which a fatal check ends; the parent
// then goes on with the script after the one that stopped it.

#include "script_fixture.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int kScripts = 1500;

const char *const kSeedScript =
	"statement\n\tcop_isKeyPressed 37\n\tcop_testObjectVar 2 \"hero1\" in 1..5 10..12\n"
	"\tcop_isObjectInBox 1 self 0 1 0 1 1 0 0 1 0 1 1 0\n\tcop_isCurrentBagObject \"HERO2\"\ndo\n"
	"\toop_evalVar 5 += 1\n\toop_setupObjectPos_122 self 0 1 0 1 1 0 0 1 0 1 1 0 1 2\n"
	"\toop_setObjectMode \"hero1\" 2 7\n\toop_startDialogue \"n\" \"d\" \"l\" \"r\"\nend\n"
	"statement\n\tcop_testObjectAndObjectXPos self 0 1 0 1 1 0 \"hero1\" 0 1 0 1 1 0\ndo\n"
	"\toop_adjustObjectPos_vv1v1v \"hero1\" 1 2 3 4\n\toop_setBoxToObject 1 0 self 0 1 0 1 1 0 0 1 0 1 1 0\n"
	"\toop_removeObjectFromBag \"hero2\"\n\toop_switchSceneCopyBoxes 3\nend\n";

Bytes randomScript(std::mt19937 &rnd, const Bytes &seed) {
	Bytes code;
	switch (rnd() % 3) {
	case 0: // random words
		code.resize(rnd() % 200);
		for (uint8_t &b : code) {
			b = uint8_t(rnd());
		}
		break;
	case 1: // the seed script with words overwritten by opcodes, lengths and junk
		code = seed;
		for (int k = 1 + rnd() % 6; k > 0; --k) {
			static const int16_t kWords[] = {0,    -1,   -2,   1,     2,     100,   6000,
											 3000, 3050, 7000, 25000, 10000, 32767, -32768};
			const size_t at = rnd() % (code.size() - 1);
			const int16_t w = rnd() % 2 ? kWords[rnd() % 14] : int16_t(rnd());
			code[at] = uint8_t(w);
			code[at + 1] = uint8_t(w >> 8);
		}
		break;
	default: // the seed script cut short
		code = seed;
		code.resize(rnd() % code.size());
		break;
	}
	return code;
}

// Runs scripts first .. kScripts - 1, writing the one being run to *current.
void runScripts(int first, volatile int *current) {
	ScriptRig r;
	r.addAnim("hero", 3, 2, 3, 2);
	r.g->_keysPressed[37] = 1;
	r.g->_boxesCountTable[1] = 1;
	r.g->_boxesTable[1][0] = {0, 100, 0, 100, kBoxEnabled, 0, 0, 0};
	r.g->_sceneConditionsCount = 1;
	r.g->_nextScenesTable[0] = {3, "NEXT.SCN"};
	SceneObject objects[NUM_SCENE_OBJECTS];
	memcpy(objects, r.g->_sceneObjectsTable, sizeof(objects));
	const Bytes seed = ScriptRig::assemble(kSeedScript);
	for (int n = first; n < kScripts; ++n) {
		*current = n;
		std::mt19937 rnd(n);
		const Bytes code = randomScript(rnd, seed);
		memcpy(r.g->_sceneObjectsTable, objects, sizeof(objects));
		memset(r.g->_varsTable, 0, sizeof(r.g->_varsTable));
		while (r.g->_bagObjectsCount > 0) {
			free(r.g->_bagObjectsTable[--r.g->_bagObjectsCount].data);
		}
		addTestBagObject(*r.g, "HERO2");
		r.g->_currentBagObject = 0;
		r.setScriptBytes(0, code);
		for (int i = 0; i < 3; ++i) {
			r.g->runObjectScript(i);
			EXPECT_LE(r.g->_objectScript.dataOffset, int(code.size()));
		}
	}
}

TEST(ScriptFuzz, DamagedByteCodeNeverLeavesTheScript) {
	const TempDir logDir("kv-script-fuzz");
	const std::string logPath = logDir.path() + "/child.log";
	const int logFd = open(logPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
	ASSERT_GE(logFd, 0);
	volatile int *current =
		(volatile int *)mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	ASSERT_NE(current, MAP_FAILED);
	int first = 0, fatalStops = 0;
	while (first < kScripts) {
		ASSERT_EQ(ftruncate(logFd, 0), 0);
		lseek(logFd, 0, SEEK_SET);
		const pid_t pid = fork();
		ASSERT_GE(pid, 0);
		if (pid == 0) {
			dup2(logFd, 1);
			dup2(logFd, 2);
			runScripts(first, current);
			_exit(testing::Test::HasFailure() ? 3 : 0);
		}
		int status = 0;
		waitpid(pid, &status, 0);
		Bytes log;
		readFileBytes(logPath, &log);
		const std::string text(log.begin(), log.end());
		ASSERT_EQ(text.find("Sanitizer"), std::string::npos) << "script " << *current << ":\n" << text;
		ASSERT_EQ(text.find("runtime error"), std::string::npos) << "script " << *current << ":\n" << text;
		ASSERT_TRUE(WIFEXITED(status)) << "script " << *current << ":\n" << text;
		if (WEXITSTATUS(status) == 0) {
			break;
		}
		ASSERT_EQ(WEXITSTATUS(status), 1) << "script " << *current << ":\n" << text;
		ASSERT_NE(text.find("Assertion failed: '"), std::string::npos) << "script " << *current << ":\n"
																	   << text;
		++fatalStops;
		first = *current + 1;
	}
	close(logFd);
	munmap((void *)current, sizeof(int));
	// Most damaged scripts run to their end without a fatal check.
	EXPECT_LT(fatalStops, kScripts / 2);
}

} // namespace
