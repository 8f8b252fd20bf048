// Damaged saved games: every truncation of a real save, each kind of damage
// to the structure (counts past their tables, names without their NUL, the
// bag block out of order, values the game cannot use) and random byte flips;
// bytes after the end, which are not read; a scene the data lacks; objects
// the entered scene has no motions or frames for. A refused file gives one warning naming the file and
// the reason, and leaves every byte of the running game as it was; a file
// that passes is one the writer would write again byte for byte.

#include "common/util.h"
#include "saveload/save_file.h"
#include "test_save_fixture.h"

#include <functional>
#include <random>
#include <sstream>

namespace {

class SaveDamagedTest : public testing::Test {
protected:
	SaveRig rig;
	Bytes good;
	SaveWalk walk;

	void SetUp() override {
		std::unique_ptr<Game> src = rig.newGame();
		fillSaveState(*src, 2);
		ASSERT_EQ(SaveRig::save(*src, 1), "");
		good = rig.slotBytes(1);
		walk = walkSave(good);
		ASSERT_TRUE(walk.ok);
		ASSERT_EQ(walk.bagEntries.size(), 3u);
		restart();
	}
	// The running game: another state than the saved one.
	void restart() {
		rig.g = rig.newGame();
		fillSaveState(*rig.g, 7);
	}
	std::string refusal(const std::string &reason) const {
		return "WARNING: Refusing damaged game state file '" + rig.slotPath(2) + "': " + reason + "!\n";
	}
	std::string loadFirstPass(const Bytes &b) {
		writeFileBytes(rig.slotPath(2), b);
		return SaveRig::load(*rig.g, 2, true);
	}
};

TEST_F(SaveDamagedTest, TheSaveItselfLoads) {
	EXPECT_EQ(loadFirstPass(good), "");
	EXPECT_TRUE(rig.g->_switchScene);
	EXPECT_STREQ(rig.g->_nextSceneScn, "ROOM2.SCN");
}

TEST_F(SaveDamagedTest, AMissingFileChangesNothing) {
	const GameSnapshot before(*rig.g);
	const std::string missing =
		"WARNING: Unable to load game state to file '" + rig.slotPath(9) + "': no saved game in slot 9!\n";
	EXPECT_EQ(SaveRig::load(*rig.g, 9, true), missing);
	EXPECT_EQ(SaveRig::load(*rig.g, 9, false), missing);
	EXPECT_TRUE(before.matches(*rig.g));
	// Any other reason the file cannot be opened is the system's own.
	const char *savePath = rig.g->_savePath;
	rig.g->_savePath = "/dev/null/save";
	EXPECT_EQ(SaveRig::load(*rig.g, 8, true),
			  "WARNING: Unable to load game state to file '/dev/null/save/kavelto.008': Not a directory!\n");
	rig.g->_savePath = savePath;
	EXPECT_TRUE(before.matches(*rig.g));
}

// Truncated after n bytes, the file ends in the field that byte n begins or
// belongs to.
TEST_F(SaveDamagedTest, EveryTruncationIsRefusedInItsField) {
	const size_t starts[] = {0,
							 walk.sceneLen,
							 walk.objectsCount,
							 walk.boxCountsCount,
							 walk.boxesCount,
							 walk.varsCount,
							 walk.statusCount,
							 walk.bagPos,
							 walk.bagTotal,
							 walk.bagAction,
							 walk.musicTracks,
							 walk.musicLen};
	const GameSnapshot before(*rig.g);
	std::string expected;
	size_t changedAt = good.size();
	testing::internal::CaptureStderr();
	for (size_t n = 0; n < good.size() && changedAt == good.size(); ++n) {
		int field = 0;
		while (field < 12 && starts[field] <= n) {
			++field;
		}
		std::ostringstream reason;
		reason << "the file ends in field " << field << " (";
		expected += reason.str();
		remove(rig.slotPath(2).c_str());
		writeFileBytes(rig.slotPath(2), Bytes(good.begin(), good.begin() + n));
		rig.g->loadState(2, true);
		if (!before.matches(*rig.g)) {
			changedAt = n;
		}
	}
	const std::string err = testing::internal::GetCapturedStderr();
	ASSERT_EQ(changedAt, good.size()) << "a file cut after " << changedAt << " bytes changed the game";
	// One refusal a length, each in the field where the file stops.
	std::istringstream lines(err);
	std::string line, fields;
	size_t count = 0;
	const std::string head = refusal("").substr(0, refusal("").size() - 2);
	while (std::getline(lines, line)) {
		ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
		fields += line.substr(head.size(), line.find('(') + 1 - head.size());
		++count;
	}
	EXPECT_EQ(count, good.size());
	EXPECT_EQ(fields, expected);
}

struct DamageCase {
	const char *what;
	std::function<void(Bytes &, const SaveWalk &)> damage;
	std::string reason;
};

void fill(Bytes &b, size_t at, size_t n, uint8_t v) {
	memset(&b.at(at), v, n);
	(void)b.at(at + n - 1);
}

const DamageCase kDamageCases[] = {
	{"scene-start variables past the table",
	 [](Bytes &b, const SaveWalk &w) { putU16(b, w.varsStartCount, 311); },
	 "311 scene-start variables, more than 310"},
	{"an empty scene name", [](Bytes &b, const SaveWalk &w) { putU16(b, w.sceneLen, 0); },
	 "a scene name of 0 bytes, not 1 to 128"},
	{"a scene name past its field", [](Bytes &b, const SaveWalk &w) { putU16(b, w.sceneLen, 129); },
	 "a scene name of 129 bytes, not 1 to 128"},
	{"a scene name without its NUL",
	 [](Bytes &b, const SaveWalk &w) { b.at(w.sceneLen + 2 + u16At(b, w.sceneLen) - 1) = 'X'; },
	 "the scene name does not end with its only NUL"},
	{"a NUL inside the scene name", [](Bytes &b, const SaveWalk &w) { b.at(w.sceneLen + 3) = 0; },
	 "the scene name does not end with its only NUL"},
	{"a backslash in the scene name", [](Bytes &b, const SaveWalk &w) { b.at(w.sceneLen + 2) = '\\'; },
	 "a backslash in the scene name"},
	{"objects past the table", [](Bytes &b, const SaveWalk &w) { putU16(b, w.objectsCount, 51); },
	 "51 scene objects, more than 50"},
	{"an object name without its NUL",
	 [](Bytes &b, const SaveWalk &w) { fill(b, w.objects[1] + 46, 20, 'A'); },
	 "object 1: name not ended within its 20 bytes"},
	{"a class name without its NUL", [](Bytes &b, const SaveWalk &w) { fill(b, w.objects[2] + 66, 20, 'C'); },
	 "object class 2: name not ended within its 20 bytes"},
	{"box groups past the table", [](Bytes &b, const SaveWalk &w) { putU16(b, w.boxCountsCount, 21); },
	 "21 box groups, more than 20"},
	{"a group of 11 boxes", [](Bytes &b, const SaveWalk &w) { putU16(b, w.boxCountsCount + 2 + 2 * 12, 11); },
	 "box group 12 holds 11 boxes, more than 10"},
	{"boxes past the table", [](Bytes &b, const SaveWalk &w) { putU16(b, w.boxesCount, 210); },
	 "210 boxes, more than 200"},
	{"boxes not in whole groups", [](Bytes &b, const SaveWalk &w) { putU16(b, w.boxesCount, 195); },
	 "195 boxes, not whole groups of 10"},
	{"variables past the table", [](Bytes &b, const SaveWalk &w) { putU16(b, w.varsCount, 400); },
	 "400 variables, more than 310"},
	{"statuses past the table", [](Bytes &b, const SaveWalk &w) { putU16(b, w.statusCount, 201); },
	 "201 object statuses, more than 200"},
	{"bag data of 0xFFFF bytes", [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagTotal, 0xFFFF); },
	 "bag data of 65535 bytes, not below 65535"},
	{"bag objects past the table", [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagCount, 21); },
	 "21 bag objects, more than 20"},
	{"a first bag offset other than 0", [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagEntries[0], 1); },
	 "bag object 0: offset 1 out of order"},
	{"bag offsets going back",
	 [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagEntries[2], uint16_t(u16At(b, w.bagEntries[1]) - 1)); },
	 "bag object 2: offset 9 out of order"},
	{"a bag offset past the data",
	 [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagEntries[2], uint16_t(u16At(b, w.bagTotal) + 1)); },
	 "bag object 2: offset 61 out of order"},
	{"a bag name without its NUL", [](Bytes &b, const SaveWalk &w) { fill(b, w.bagEntries[1] + 2, 20, 'N'); },
	 "bag object 1: name not ended within its 20 bytes"},
	{"a bag picture larger than its bytes", [](Bytes &b, const SaveWalk &w) { b.at(w.bagTotal + 2) = 0x40; },
	 "bag object 0: 10 bytes do not hold its picture"},
	{"a bag object of no bytes",
	 [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagEntries[1], u16At(b, w.bagEntries[2])); },
	 "bag object 1: 0 bytes do not hold its picture"},
	{"bag data without bag objects",
	 [](Bytes &b, const SaveWalk &w) {
		 putU16(b, w.bagCount, 0);
		 b.erase(b.begin() + long(w.bagEntries[0]), b.begin() + long(w.bagAction));
	 },
	 "60 bytes of bag data without bag objects"},
	{"a bag action past the buttons", [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagAction, 4); },
	 "bag action 4, not 0 to 3"},
	{"a negative bag action", [](Bytes &b, const SaveWalk &w) { putU16(b, w.bagAction, 0xFFFF); },
	 "bag action -1, not 0 to 3"},
	{"no scene objects",
	 [](Bytes &b, const SaveWalk &w) {
		 b.erase(b.begin() + long(w.objectsCount + 2), b.begin() + long(w.boxCountsCount));
		 putU16(b, w.objectsCount, 0);
	 },
	 "no scene objects"},
	{"a music name past its field",
	 [](Bytes &b, const SaveWalk &w) {
		 b.resize(w.musicLen + 2);
		 putU16(b, w.musicLen, 40);
		 b.insert(b.end(), 40, 'M');
	 },
	 "a music name of 40 bytes, more than 39"},
	{"a NUL inside the music name", [](Bytes &b, const SaveWalk &w) { b.at(w.musicLen + 4) = 0; },
	 "a NUL inside the music name"},
	{"more bytes than any saved game", [](Bytes &b, const SaveWalk &) { b.resize(kSaveFileMaxSize + 1); },
	 "78158 bytes, more than a saved game holds"},
};

TEST_F(SaveDamagedTest, EachDamageIsRefusedWithItsReason) {
	const GameSnapshot before(*rig.g);
	for (const DamageCase &c : kDamageCases) {
		Bytes b = good;
		c.damage(b, walk);
		EXPECT_EQ(loadFirstPass(b), refusal(c.reason)) << c.what;
		EXPECT_TRUE(before.matches(*rig.g)) << c.what;
		// A second pass with no first pass before it reads and checks the
		// file itself.
		EXPECT_EQ(SaveRig::load(*rig.g, 2, false), refusal(c.reason)) << c.what;
		EXPECT_TRUE(before.matches(*rig.g)) << c.what;
	}
}

// A flipped byte that leaves a sound file (a variable, a position, a
// character of a name) is loaded, and the game then saves exactly the file it
// read, but for the first copy of the music track, which is not read.
TEST_F(SaveDamagedTest, RandomFlipsAreRefusedOrLoadedWhole) {
	std::mt19937 rnd(20240611);
	GameSnapshot before(*rig.g);
	int refused = 0, loaded = 0;
	for (int i = 0; i < 1000; ++i) {
		Bytes b = good;
		const int flips = 1 + int(rnd() % 3);
		for (int f = 0; f < flips; ++f) {
			b[rnd() % b.size()] ^= uint8_t(1 + rnd() % 255);
		}
		const std::string err = loadFirstPass(b);
		if (!rig.g->_switchScene) {
			ASSERT_TRUE(before.matches(*rig.g)) << "flip " << i;
			// Damaged, or naming a scene the data does not hold.
			ASSERT_TRUE(err.compare(0, 43, "WARNING: Refusing damaged game state file '") == 0 ||
						err.find("': the data holds no scene '") != std::string::npos)
				<< err;
			++refused;
			continue;
		}
		ASSERT_EQ(err, "") << "flip " << i;
		rig.g->_switchScene = false;
		memcpy(rig.g->_currentSceneScn, rig.g->_nextSceneScn, sizeof(rig.g->_currentSceneScn));
		memcpy(rig.g->_varsTableSceneStart, rig.g->_varsTable, sizeof(rig.g->_varsTableSceneStart));
		// An object that names a motion or frame the scene has not loaded is
		// refused when the scene is there to look at.
		const std::string second = SaveRig::load(*rig.g, 2, false);
		if (!second.empty()) {
			ASSERT_EQ(second.compare(0, 35, "WARNING: Refusing game state file '"), 0) << second;
			ASSERT_NE(second.find("object "), std::string::npos) << second;
			++refused;
			restart();
			before = GameSnapshot(*rig.g);
			continue;
		}
		ASSERT_EQ(SaveRig::save(*rig.g, 3), "");
		Bytes again = rig.slotBytes(3);
		ASSERT_EQ(again.size(), b.size()) << "flip " << i;
		memcpy(&again[walk.musicTracks], &b[walk.musicTracks], 4);
		ASSERT_TRUE(again == b) << "flip " << i;
		++loaded;
		restart();
		before = GameSnapshot(*rig.g);
	}
	// Most bytes are numbers of the game, any value of which is sound.
	EXPECT_GT(refused, 10);
	EXPECT_GT(loaded, 500);
}

// Bytes after the music name are not read: the file loads, and a debug line
// says how many there were.
TEST_F(SaveDamagedTest, BytesAfterTheEndAreNotRead) {
	Bytes b = good;
	b.insert(b.end(), {1, 2, 3});
	const uint16_t mask = g_debugMask;
	g_debugMask = kDebugInfo;
	testing::internal::CaptureStdout();
	EXPECT_EQ(loadFirstPass(b), "");
	const std::string out = testing::internal::GetCapturedStdout();
	g_debugMask = mask;
	EXPECT_TRUE(rig.g->_switchScene);
	EXPECT_NE(out.find("Saved game: 3 bytes after the music name are not read\n"), std::string::npos) << out;
}

// A well-formed save of a scene the data does not hold is refused in the
// first pass, before the music stops or a variable changes.
TEST_F(SaveDamagedTest, ASceneTheDataLacksIsRefusedFirst) {
	std::unique_ptr<Game> src = rig.newGame();
	fillSaveState(*src, 3);
	strcpy(src->_currentSceneScn, "NOSUCH.SCN");
	ASSERT_EQ(SaveRig::save(*src, 2), "");
	const GameSnapshot before(*rig.g);
	EXPECT_EQ(SaveRig::load(*rig.g, 2, true), "WARNING: Refusing game state file '" + rig.slotPath(2) +
												  "': the data holds no scene 'NOSUCH.SCN'!\n");
	EXPECT_FALSE(rig.g->_switchScene);
	EXPECT_TRUE(before.matches(*rig.g));
}

// Objects that the next frames would run, move on or restart from motions
// or frames the entered scene has not loaded pass the first pass (the scene
// is not there yet) and are refused by the second, before anything of it is
// applied; the variables the first pass set for the switch are put back.
TEST_F(SaveDamagedTest, ObjectsOutsideTheScenesTablesAreRefusedByTheSecondPass) {
	// Words of an object record, and the scene's tables: 3 motions, 4 frames.
	enum { kFrameNum = 9, kFlipInit = 11, kMotionInit = 14, kMotionFirst = 15, kMotionNum1 = 16 };
	enum { kFrameInit = 18, kMode = 19, kStatePrev = 21, kState = 22 };
	const struct {
		const char *what;
		std::vector<std::pair<int, int>> words; // of object 1
		std::string reason;
	} cases[] = {
		{"a running object's motion",
		 {{kStatePrev, 1}, {kMotionNum1, 3}},
		 "its motion is not one the scene loaded"},
		{"an animated object's frame",
		 {{kFrameNum, 4}},
		 "it moves on from a motion or frame the scene did not load"},
		{"a restarted object's start motion",
		 {{kState, 0}, {kMode, kModeAlways}, {kMotionFirst, 2}, {kMotionInit, 1}},
		 "its start motion is not one the scene loaded"},
		{"a restarted mirrored object's start frame",
		 {{kState, 0},
		  {kMode, kModeStill},
		  {kMotionFirst, 0},
		  {kMotionInit, 0},
		  {kFlipInit, kFlipMirrored},
		  {kFrameInit, 4}},
		 "its start frame is not one the scene loaded"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		restart();
		Bytes b = good;
		for (const auto &w : c.words) {
			putU16(b, walk.objects[1] + 2 * size_t(w.first), uint16_t(w.second));
		}
		int16_t ownVars[NUM_VARS];
		memcpy(ownVars, rig.g->_varsTable, sizeof(ownVars));
		ASSERT_EQ(loadFirstPass(b), "");
		ASSERT_TRUE(rig.g->_switchScene);
		rig.g->_switchScene = false;
		memcpy(rig.g->_currentSceneScn, rig.g->_nextSceneScn, sizeof(rig.g->_currentSceneScn));
		const Game &g = *rig.g;
		GameSnapshot entered(g);
		entered.leaveOut(g, g._varsTable);
		entered.leaveOut(g, g._stagedLoad);
		EXPECT_EQ(SaveRig::load(*rig.g, 2, false), "WARNING: Refusing game state file '" + rig.slotPath(2) +
													   "': object 1 ('door1'): " + c.reason + "!\n");
		EXPECT_EQ(memcmp(g._varsTable, ownVars, sizeof(ownVars)), 0);
		GameSnapshot after(g);
		after.leaveOut(g, g._varsTable);
		after.leaveOut(g, g._stagedLoad);
		EXPECT_TRUE(after == entered) << "something of the record was applied";
	}
}

} // namespace
