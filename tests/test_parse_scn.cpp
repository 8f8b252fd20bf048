// The scene description parser on kit-made scenes, object files and
// backgrounds: conditions, the Movies list against the animations already
// loaded, object selection and fields, boxes, exits, bag entries, Screen and
// Midi, long names, line ends, and every message and fatal check.

#include "common/util.h"
#include "test_parse_scn_fixture.h"

#include <cstring>
#include <ostream>

namespace {

// Feeds scene texts to Game::parseSCN and checks two results: what the Game's tables hold
// afterwards, and the exact text written to stderr, which parse() returns. A test must add its
// files before it calls start(), since the file index is made with the Game. State then carries
// over from one parse to the next within a test, so tests seed fields or set counts back between
// parses. Checks that end the program run under EXPECT_DEATH in a child process, which leaves the
// test's own Game as it was. Most table numbers in a scene count from 1, so [3] in the text is
// index 2 in the table.
class ParseScnTest : public SceneFixture {};

// Where an object starts when it is set up again.
struct InitPlacement {
	// The order matters: initOf and the expected values in the tests fill this struct by position.
	int x, y, z, motion, frame, flip;
	bool operator==(const InitPlacement &o) const {
		return x == o.x && y == o.y && z == o.z && motion == o.motion && frame == o.frame && flip == o.flip;
	}
};

// googletest finds this operator in the type's namespace and prints the placement with it when a
// comparison fails, instead of dumping raw bytes.
std::ostream &operator<<(std::ostream &out, const InitPlacement &p) {
	return out << "at (" << p.x << ", " << p.y << ", " << p.z << "), motion " << p.motion << " frame "
			   << p.frame << " flip " << p.flip;
}

// Takes the Init fields only, not the object's current position, motion or frame.
InitPlacement initOf(const SceneObject *o) {
	return {o->xInit, o->yInit, o->zInit, o->motionInit, o->frameInit, o->flipInit};
}

// Conditions

TEST_F(ParseScnTest, ConditionsGateTheirLine) {
	// The values seeded before each parse are 2 in [3], -5 in [1] and 0x7FFF in [310], which is
	// the last variable. The last two rows chain two conditions, and both must hold for the line
	// to run.
	struct Case {
		const char *condition; // in front of "SceneNumber 7"
		bool holds;
	} cases[] = {
		{"GlobalMemory [3] >= 2 ->", true},
		{"GlobalMemory [3] >= 3 ->", false},
		{"GlobalMemory [3] == 2 ->", true},
		{"GlobalMemory [3] != 2 ->", false},
		{"GlobalMemory [3] < 3 ->", true},
		{"GlobalMemory [3] < 2 ->", false},
		{"GlobalMemory [3] <= 2 ->", true},
		{"GlobalMemory [3] > 2 ->", false},
		{"GlobalMemory [1] == -5 ->", true},
		{"GlobalMemory [310] == 0x7FFF ->", true},
		{"GlobalMemory [3] == 2 GlobalMemory [1] < 0 ->", true},
		{"GlobalMemory [3] == 2 GlobalMemory [1] > 0 ->", false},
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		// Each scene first sets number 1, so a line that is skipped leaves 1 and a line that runs
		// leaves 7.
		addScene(
			"C" + std::to_string(i) + ".SCN",
			SceneText().sceneNumber(1).line(std::string(cases[i].condition) + " SceneNumber 7").end().text());
	}
	start();
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		// Seeded again for each case, so that no case depends on what an earlier parse left in the
		// variables.
		g->_varsTable[2] = 2;
		g->_varsTable[0] = -5;
		g->_varsTable[309] = 0x7FFF;
		EXPECT_EQ(parse("C" + std::to_string(i) + ".SCN"), "") << cases[i].condition;
		EXPECT_EQ(g->_sceneNumber, cases[i].holds ? 7 : 1) << cases[i].condition;
	}
}

TEST_F(ParseScnTest, AFailedConditionSkipsTheWholeLineAndLeavesTheRestUnread) {
	// The second condition has no valid operator: evaluated, it would report.
	addScene("A.SCN", SceneText()
						  .line("GlobalMemory [1] == 1 GlobalMemory [2] ?? 0 -> SceneNumber 7")
						  .sceneNumber(2)
						  .end()
						  .text());
	start();
	// Variable 1 is not yet 1, so the first condition fails and the bad operator behind it is
	// never evaluated.
	EXPECT_EQ(parse("A.SCN"), "");
	EXPECT_EQ(g->_sceneNumber, 2);
	g->_varsTable[0] = 1;
	EXPECT_EQ(parse("A.SCN"), "ERROR: Invalid compare operator 49!\n");
	EXPECT_EQ(g->_sceneNumber, 2); // a condition with a bad operator fails
}

TEST_F(ParseScnTest, SceneNumberComparesWithTheNumberSetEarlierInTheFile) {
	// The condition compares variable 1 with the scene number known at that point, 4. When they
	// are equal End stops the parse before the 9 is read; when they differ End is skipped and the
	// 9 wins.
	const std::string scene =
		SceneText().sceneNumber(4).when({{1, "==", "SceneNumber"}}).end().sceneNumber(9).end().text();
	addScene("A.SCN", scene);
	// The spelling ScenenNumber is accepted as well: the last check finds 4, which can only come
	// from this line, as the parse before it left 9.
	addScene("B.SCN",
			 SceneText().line("ScenenNumber 4").when({{1, "==", "SceneNumber"}}).end().sceneNumber(9).text());
	start();
	g->_varsTable[0] = 4;
	parse("A.SCN");
	EXPECT_EQ(g->_sceneNumber, 4); // End came first
	g->_varsTable[0] = 3;
	parse("A.SCN");
	EXPECT_EQ(g->_sceneNumber, 9);
	g->_varsTable[0] = 4;
	parse("B.SCN");
	EXPECT_EQ(g->_sceneNumber, 4);
}

TEST_F(ParseScnTest, AConditionWithoutArrowDropsTheStrayWord) {
	// With no "->" after the condition, the parser reports the word it finds there, drops it and
	// still runs the rest of the line.
	addScene("A.SCN", "GlobalMemory [1] == 0 Stray SceneNumber 7\r\nEnd\r\n");
	start();
	EXPECT_EQ(parse("A.SCN"), "ERROR: Unexpected token 49!\n");
	EXPECT_EQ(g->_sceneNumber, 7);
}

TEST_F(ParseScnTest, TheVariablesAreSnapshotAtTheStartOfTheScene) {
	addScene("A.SCN", SceneText().sceneNumber(3).end().text());
	start();
	g->_varsTable[5] = 42;
	// The live variable at this index is 0, so the stale 9 disappears only if the snapshot copies
	// this entry too and not just those that are set.
	g->_varsTableSceneStart[6] = 9;
	g->_sceneNumber = 8;
	parse("A.SCN");
	EXPECT_EQ(g->_varsTableSceneStart[5], 42);
	EXPECT_EQ(g->_varsTableSceneStart[6], 0);
	EXPECT_EQ(g->_sceneNumber, 3);
	// After a parse the Game keeps no pointer to the scene text and no size for it.
	EXPECT_EQ(g->_sceneDescriptionData, nullptr);
	EXPECT_EQ(g->_sceneDescriptionSize, 0);
}

TEST_F(ParseScnTest, AConditionOnAVariableOutOfRangeStopsTheProgram) {
	// 311 maps to index 310, one past the end; ConditionsGateTheirLine shows that 310 still works.
	addScene("A.SCN", SceneText().when({{311, "==", "0"}}).end().text());
	start();
	// Calls parseSCN directly and not through parse(), because parse() captures stderr itself and
	// the death check has to match the message there.
	EXPECT_DEATH(g->parseSCN("A.SCN"), "var >= 0 && var < Game::NUM_VARS");
}

// The Movies list against the animations already loaded

class MoviesTest : public ParseScnTest {
protected:
	// Each file gets two objects named after it, such as A1 and A2, and one motion, so the
	// expected table sizes follow from the number of files. The base SetUp comes first, as it adds
	// the startup scene.
	void SetUp() override {
		ParseScnTest::SetUp();
		for (const char *name : {"a", "b", "c", "d"}) {
			addMov(name, {upper(name) + "1", upper(name) + "2"});
		}
		addScene("ABC.SCN", movies({"a", "b", "c"}));
	}
	// Lists b as "B.mov" although the file was added as "b.mov", so each list with b in it also
	// checks that the case of a file name makes no difference.
	static std::string movies(const std::vector<std::string> &names) {
		std::vector<std::string> files;
		for (const std::string &n : names) {
			files.push_back("..\\mov\\" + (n == "b" ? upper(n) : n) + ".mov");
		}
		return SceneText().movies(files).end().text();
	}
	// The first scene, with a mark on every object to tell a kept one from a
	// reloaded one.
	void enterFirstScene() {
		start();
		// A failed ASSERT returns from this helper only; the calling test carries on.
		ASSERT_EQ(parse("ABC.SCN"), "");
		ASSERT_EQ(g->_animationsCount, 3);
		for (int i = 0; i < g->_sceneObjectsCount; ++i) {
			// addMov places objects at x = 100 plus their number, so a freshly loaded object
			// cannot have 999 by itself.
			g->_sceneObjectsTable[i].xInit = 999;
		}
	}
	// Also false when the object does not exist, so a test for a reloaded object has to check
	// first that it is there.
	bool kept(const char *object) {
		SceneObject *o = this->object(object);
		return o && o->xInit == 999;
	}
};

TEST_F(MoviesTest, TheFirstListLoadsEveryFile) {
	start();
	EXPECT_EQ(parse("ABC.SCN"), "");
	// The name of b comes back in lower case, although the list spelled it "B.mov".
	EXPECT_EQ(animationNames(),
			  (std::vector<std::string>{"..\\mov\\a.mov", "..\\mov\\b.mov", "..\\mov\\c.mov"}));
	EXPECT_EQ(g->_sceneObjectsCount, 6);
	EXPECT_EQ(g->_sceneObjectMotionsCount, 3);
	// Loading object files leaves the state at 2; ScreenLoadsTheBackground shows 1 for a scene
	// with a background alone.
	EXPECT_EQ(g->_loadDataState, 2);
}

TEST_F(MoviesTest, KeptPrefixesAndReloads) {
	// Only the leading files that match the loaded list in order are kept. From a, b, c to a, d, c
	// only a survives: c is loaded again although it was there before, because it comes after the
	// first difference. An empty list unloads everything.
	struct Case {
		std::vector<std::string> list;
		std::vector<std::string> animations;
		std::vector<std::string> keptObjects, newObjects;
	} cases[] = {
		{{"a", "b", "c"}, {"a", "b", "c"}, {"A1", "A2", "B1", "B2", "C1", "C2"}, {}},
		{{"a", "b"}, {"a", "b"}, {"A1", "A2", "B1", "B2"}, {}},
		{{"a", "b", "d"}, {"a", "b", "d"}, {"A1", "B2"}, {"D1", "D2"}},
		{{"a", "d", "c"}, {"a", "d", "c"}, {"A1", "A2"}, {"D1", "C1"}},
		{{"d", "a"}, {"d", "a"}, {}, {"D1", "A1", "A2"}},
		{{"b", "c"}, {"b", "c"}, {}, {"B1", "C2"}}, // same files, but not from the start
		{{}, {}, {}, {}},
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		addScene("N" + std::to_string(i) + ".SCN", movies(cases[i].list));
	}
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		const Case &c = cases[i];
		SCOPED_TRACE(i);
		enterFirstScene();
		EXPECT_EQ(parse("N" + std::to_string(i) + ".SCN"), "");
		std::vector<std::string> expected;
		for (const std::string &n : c.animations) {
			expected.push_back("..\\mov\\" + n + ".mov");
		}
		EXPECT_EQ(animationNames(), expected);
		// Two objects and one motion per file. For a, d, c that makes 6 objects and 3 motions, so
		// leftovers of the dropped b would show up here.
		EXPECT_EQ(g->_sceneObjectsCount, int(2 * c.animations.size()));
		EXPECT_EQ(g->_sceneObjectMotionsCount, int(c.animations.size()));
		for (const std::string &o : c.keptObjects) {
			EXPECT_TRUE(kept(o.c_str())) << o;
		}
		for (const std::string &o : c.newObjects) {
			// Must come before the next check, since kept() is false for a missing object too.
			ASSERT_NE(object(o.c_str()), nullptr) << o;
			EXPECT_FALSE(kept(o.c_str())) << o;
		}
		// Every motion belongs to the animation whose objects point at it.
		for (int a = 0; a < g->_animationsCount; ++a) {
			// A reloaded file can land at another index. With d, a the file a moves from 0 to 1,
			// and its motion and objects have to carry the new numbers.
			const SceneAnimation &anim = g->_animationsTable[a];
			EXPECT_EQ(g->_sceneObjectMotionsTable[anim.firstMotionIndex].animNum, a);
			EXPECT_EQ(g->_sceneObjectsTable[anim.firstObjectIndex].motionFirst, anim.firstMotionIndex);
		}
	}
}

TEST_F(MoviesTest, ObjectResetsAKeptObjectButIfNewObjectLeavesIt) {
	// A1 and A2 belong to the kept file and D1 to the new one, so the same parse shows
	// IfNewObject: on both kinds and Object: on a kept object.
	addScene("N.SCN", SceneText()
						  .movies({"..\\mov\\a.mov", "..\\mov\\d.mov"})
						  .ifNewObject("a1", {"Coord (1,2)"})
						  .ifNewObject("D1", {"Coord (3,4)", "Depth 5"})
						  .object("A2", {"CoordY 6"})
						  .end()
						  .text());
	enterFirstScene();
	SceneObject *a2 = object("A2");
	// Non-zero values that Object: has to clear on A2. The same variable is set on A1 to show that
	// IfNewObject: does not clear it.
	a2->state = 1;
	a2->statePrev = 2;
	a2->varsTable[3] = 8;
	object("A1")->varsTable[3] = 8;
	EXPECT_EQ(parse("N.SCN"), "");
	EXPECT_EQ(object("A1")->xInit, 999); // kept: IfNewObject: leaves it
	EXPECT_EQ(object("A1")->varsTable[3], 8);
	EXPECT_EQ(object("D1")->xInit, 3);
	EXPECT_EQ(object("D1")->yInit, 4);
	EXPECT_EQ(object("D1")->zInit, 5);
	// Looked up by name again, since a parse may change which table slot holds an object.
	a2 = object("A2");
	EXPECT_EQ(a2->yInit, 6); // Object: sets fields whatever the animation
	EXPECT_EQ(a2->state, 0);
	EXPECT_EQ(a2->statePrev, 0);
	EXPECT_EQ(a2->varsTable[3], 0);
}

// Object fields

TEST_F(ParseScnTest, ObjectFields) {
	addMov("a", {"DOOR"});
	// The scene says "door" and the object file DOOR: object names match whatever their case.
	addScene("A.SCN",
			 SceneText()
				 .movies({"..\\mov\\a.mov"})
				 .object("door", {"Class Portal", "Memory [10] -3", "Coord (10, 20)", "AddCoordX 5",
								  "AddCoordY -25", "Depth 0x20", "Cel 3 4", "Mirror XY", "Init Random 6"})
				 .end()
				 .text());
	start();
	EXPECT_EQ(parse("A.SCN"), "");
	const SceneObject *o = object("DOOR");
	ASSERT_NE(o, nullptr);
	EXPECT_STREQ(o->className, "Portal");
	// Memory counts from 1, so [10] is the last of the object's ten variables.
	EXPECT_EQ(o->varsTable[9], -3);
	// Coord gives (10, 20), then AddCoordX 5 makes x 15 and AddCoordY -25 makes y -5, so the Add
	// lines must follow Coord. Depth reads hexadecimal, 0x20 being 32. Cel counts from 1, so 3 4
	// is stored as motion 2, frame 3.
	EXPECT_EQ(initOf(o), (InitPlacement{15, -5, 32, 2, 3, 3}));
	// Init Random stores mode 2 and puts its number, 6, in modeRndMul.
	EXPECT_EQ(o->mode, 2);
	EXPECT_EQ(o->modeRndMul, 6);
}

TEST_F(ParseScnTest, MirrorAndInitModes) {
	// 7 and 9 are marks set before each parse, values that none of these lines store in flip or
	// mode. A row that shows 7 or 9 therefore says that the field was not touched.
	struct Case {
		const char *field;
		int flip, mode;
		const char *error;
	} cases[] = {
		{"Mirror No", 0, 9, ""},
		{"Mirror X", 1, 9, ""},
		{"Mirror Y", 2, 9, ""},
		{"Mirror XY", 3, 9, ""},
		{"Mirror Z", 7, 9, "ERROR: Unexpected mirror mode Z!\n"},
		{"Init NoInit", 7, 0, ""},
		{"Init Simple", 7, 1, ""},
		{"Init Put", 7, 3, ""},
		{"Init Sometimes", 7, 9, "ERROR: Unexpected init mode Sometimes!\n"},
		{"Move 4", 7, 9, ""},
		{"CoordX 7", 7, 9, ""},
		{"Screen", 7, 9, "ERROR: Unexpected token 12 state 5!\n"},
		// A broken pair leaves its words to be read as the next statement.
		{"Coord 7,8", 7, 9, "ERROR: Parse error for coord '7,8'!\nERROR: Unexpected token 49 state 5!\n"},
	};
	addMov("a", {"DOOR"});
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		// These scenes have no Movies section, and IfNewObject: still sets fields on the object
		// that is already loaded.
		addScene("M" + std::to_string(i) + ".SCN",
				 SceneText().ifNewObject("DOOR", {cases[i].field}).end().text());
	}
	addScene("A.SCN", SceneText().movies({"..\\mov\\a.mov"}).end().text());
	start();
	parse("A.SCN");
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		SceneObject *o = object("DOOR");
		o->flipInit = 7;
		o->mode = 9;
		o->frameInit = 5;
		const std::string err = parse("M" + std::to_string(i) + ".SCN");
		EXPECT_EQ(err, cases[i].error) << cases[i].field;
		EXPECT_EQ(o->flipInit, cases[i].flip) << cases[i].field;
		EXPECT_EQ(o->mode, cases[i].mode) << cases[i].field;
	}
	// Neither this field nor motionInit is put back in the loop, so they bring the results of
	// CoordX 7 and Move 4 out to here. Move counts from 1, so 4 is stored as 3.
	EXPECT_EQ(object("DOOR")->xInit, 7);
	EXPECT_EQ(object("DOOR")->motionInit, 3); // from Move 4, which also set frameInit to 0
}

TEST_F(ParseScnTest, LoadStatusCopiesAStatusEntry) {
	addMov("a", {"DOOR"});
	addScene("A.SCN",
			 SceneText().movies({"..\\mov\\a.mov"}).object("DOOR", {"LoadStatus [200]"}).end().text());
	start();
	// Entry 200 is the last in the table. Its six values are copied as they stand: motion 14 and
	// frame 15 are not lowered by one as Cel's numbers are.
	g->_sceneObjectStatusTable[199] = {11, 12, 13, 14, 15, 2};
	EXPECT_EQ(parse("A.SCN"), "");
	const SceneObject *o = object("DOOR");
	EXPECT_EQ(initOf(o), (InitPlacement{11, 12, 13, 14, 15, 2}));
}

TEST_F(ParseScnTest, LinesOfAnUnknownObjectAreSkipped) {
	addMov("a", {"DOOR"});
	// If these lines were read as fields, "Bogus" would be reported and Memory [99] would stop the
	// program. The section still ends properly, as SceneNumber 5 after it takes effect.
	addScene("A.SCN", SceneText()
						  .movies({"..\\mov\\a.mov"})
						  .object("WINDOW", {"Coord (1,2)", "Bogus words here", "Memory [99] 1"})
						  .sceneNumber(5)
						  .end()
						  .text());
	start();
	EXPECT_EQ(parse("A.SCN"), "");
	EXPECT_EQ(g->_sceneNumber, 5);
	// 100 is the x that addMov gave the object, so the unknown object's Coord did not land on
	// DOOR.
	EXPECT_EQ(object("DOOR")->xInit, 100);
}

TEST_F(ParseScnTest, FatalChecksOfObjectFields) {
	// The numbers just outside the tables: [11] becomes index 10, [0] becomes -1 and LoadStatus
	// [201] becomes 200. The second column is a regular expression searched for in the child's
	// stderr.
	struct Case {
		const char *field, *condition;
	} cases[] = {
		{"Memory [11] 5", "var >= 0 && var < 10"},
		{"Memory [0] 5", "var >= 0 && var < 10"},
		{"LoadStatus [201]", "i >= 0 && i < NUM_SCENE_OBJECT_STATUS"},
	};
	addMov("a", {"DOOR"});
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		addScene("F" + std::to_string(i) + ".SCN",
				 SceneText().movies({"..\\mov\\a.mov"}).object("DOOR", {cases[i].field}).end().text());
	}
	start();
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		EXPECT_DEATH(g->parseSCN(("F" + std::to_string(i) + ".SCN").c_str()), cases[i].condition)
			<< cases[i].field;
	}
}

// Boxes

TEST_F(ParseScnTest, BoxesGoToTheirGroupsAndScreenClearsOnlyGroupsOneToTen) {
	addBackground("..\\wgp\\room.wgp");
	// Each entry gives the group, the mode, two corners and, for Mix, the depth and the start and
	// end colours. Here 16 + 240 is 256, the largest sum the parser accepts.
	addScene("A.SCN", SceneText()
						  .boxes({{1, "Enable", 1, 2, 3, 4},
								  {1, "Disable", 5, 6, 7, 8},
								  {10, "Enable", 0, 0, 9, 9},
								  {11, "Mix", 10, 20, 30, 40, 5, 16, 240},
								  {20, "Enable", 1, 1, 2, 2}})
						  .end()
						  .text());
	addScene("S.SCN", SceneText().screen("..\\wgp\\room.wgp").end().text());
	start();
	EXPECT_EQ(parse("A.SCN"), "");
	EXPECT_EQ(g->_boxesCountTable[0], 2);
	EXPECT_EQ(g->_boxesCountTable[9], 1);
	EXPECT_EQ(g->_boxesCountTable[10], 1);
	EXPECT_EQ(g->_boxesCountTable[19], 1);
	const Box &b0 = g->_boxesTable[0][0], &b1 = g->_boxesTable[0][1], &mix = g->_boxesTable[10][0];
	EXPECT_EQ(b0.state, kBoxEnabled);
	EXPECT_EQ(b0.x1, 1);
	EXPECT_EQ(b0.y1, 2);
	EXPECT_EQ(b0.x2, 3);
	EXPECT_EQ(b0.y2, 4);
	EXPECT_EQ(b1.state, kBoxDisabled);
	EXPECT_EQ(b1.y2, 8);
	EXPECT_EQ(mix.state, kBoxRedraw);
	EXPECT_EQ(mix.z, 5);
	EXPECT_EQ(mix.startColor, 16);
	EXPECT_EQ(mix.endColor, 240);
	EXPECT_EQ(mix.x1, 10);
	EXPECT_EQ(mix.y2, 40);

	EXPECT_EQ(parse("S.SCN"), "");
	// Index 0 to 9 are groups 1 to 10. Groups 11 and 20 lie outside that range, so their boxes
	// outlive the change of background.
	for (int group = 0; group < 10; ++group) {
		EXPECT_EQ(g->_boxesCountTable[group], 0) << group;
	}
	EXPECT_EQ(g->_boxesCountTable[10], 1);
	EXPECT_EQ(g->_boxesCountTable[19], 1);
}

TEST_F(ParseScnTest, ABoxWithAnUnknownModeKeepsItsStateAndStillCounts) {
	addScene("A.SCN", "Box\r\n3 Blink (1,2) (3,4)\r\n3 Enable (5,6) (7,8)\r\nBoxEnd\r\nEnd\r\n");
	start();
	// The group is empty, so this is the slot the first box will fill. The mark shows that an
	// unknown mode writes no state, while the coordinates after it are still read.
	g->_boxesTable[2][0].state = kBoxRedraw;
	EXPECT_EQ(parse("A.SCN"), "ERROR: Unexpected token 49 state 6!\n");
	EXPECT_EQ(g->_boxesCountTable[2], 2);
	EXPECT_EQ(g->_boxesTable[2][0].state, kBoxRedraw);
	EXPECT_EQ(g->_boxesTable[2][0].x2, 3);
	EXPECT_EQ(g->_boxesTable[2][1].x1, 5);
}

TEST_F(ParseScnTest, ABrokenPairInABoxLineDropsTheRestOfTheLine) {
	// Both errors quote the text from the broken pair to the end of the line. Parsing resumes on
	// the next line, so the box of group 4 is read normally.
	addScene(
		"A.SCN",
		"Box\r\n3 Enable (5,6) (7 8)\r\n3 Enable 1,2 (3,4)\r\n4 Enable (1,1) (2,2)\r\nBoxEnd\r\nEnd\r\n");
	start();
	EXPECT_EQ(parse("A.SCN"),
			  "ERROR: Parse error for coord '(7 8)'!\nERROR: Parse error for coord '1,2 (3,4)'!\n");
	EXPECT_EQ(g->_boxesCountTable[2], 2); // the box still counts, with what it got
	EXPECT_EQ(g->_boxesTable[2][0].x1, 5);
	EXPECT_EQ(g->_boxesCountTable[3], 1);
}

TEST_F(ParseScnTest, FatalChecksOfBoxes) {
	struct Case {
		std::string lines, condition;
	} cases[] = {
		{"21 Enable (1,1) (2,2)", "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10"},
		{"0 Enable (1,1) (2,2)", "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10"},
		{"1 Mix 0 200 57 (1,1) (2,2)", "b->startColor \\+ b->endColor <= 256"},
	};
	std::string eleven;
	// A group holds ten boxes, so the eleventh gets j = 10 and fails the same check as a bad group
	// number.
	for (int i = 0; i < 11; ++i) {
		eleven += "2 Enable (1,1) (2,2)\r\n";
	}
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		addScene("F" + std::to_string(i) + ".SCN", "Box\r\n" + cases[i].lines + "\r\nBoxEnd\r\nEnd\r\n");
	}
	addScene("E.SCN", "Box\r\n" + eleven + "BoxEnd\r\nEnd\r\n");
	// The accepted neighbour of the failing Mix line: 200 + 56 is exactly 256.
	addScene("OK.SCN", "Box\r\n1 Mix 0 200 56 (1,1) (2,2)\r\nBoxEnd\r\nEnd\r\n");
	start();
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		EXPECT_DEATH(g->parseSCN(("F" + std::to_string(i) + ".SCN").c_str()), cases[i].condition);
	}
	EXPECT_DEATH(g->parseSCN("E.SCN"), "i >= 0 && i < NUM_BOXES && j >= 0 && j < 10");
	EXPECT_EQ(parse("OK.SCN"), "");
}

// Exits

TEST_F(ParseScnTest, ExitsAreUpperCasedAndCutToTheirField) {
	addScene("A.SCN",
			 SceneText()
				 .scenes({{1, "b02.scn"}, {-2, "..\\mov\\door.mov"}, {70000, "averyveryverylongname.scn"}})
				 .end()
				 .text());
	start();
	g->_sceneConditionsCount = 0;
	EXPECT_EQ(parse("A.SCN"), "");
	ASSERT_EQ(g->_sceneConditionsCount, 3);
	EXPECT_EQ(g->_nextScenesTable[0].num, 1);
	EXPECT_STREQ(g->_nextScenesTable[0].name, "B02.SCN");
	EXPECT_EQ(g->_nextScenesTable[1].num, -2);
	EXPECT_STREQ(g->_nextScenesTable[1].name, "..\\MOV\\DOOR.MOV");
	// The number is kept in 16 bits, so 70000 wraps to 4464, while -2 is stored unchanged.
	EXPECT_EQ(g->_nextScenesTable[2].num, 70000 - 65536);
	// The name is cut after 21 characters, which here removes the whole extension.
	EXPECT_STREQ(g->_nextScenesTable[2].name, "AVERYVERYVERYLONGNAME");
}

TEST_F(ParseScnTest, TwentyOneExitsStopTheProgram) {
	std::vector<SceneExit> exits;
	for (int i = 0; i < 20; ++i) {
		exits.push_back({i, "X.SCN"});
	}
	addScene("A.SCN", SceneText().scenes(exits).end().text());
	exits.push_back({20, "X.SCN"});
	addScene("B.SCN", SceneText().scenes(exits).end().text());
	start();
	EXPECT_EQ(parse("A.SCN"), "");
	EXPECT_EQ(g->_sceneConditionsCount, 20);
	// Starting from 0 makes B's own twenty-first exit the one that hits the check, not exits that
	// A left behind.
	g->_sceneConditionsCount = 0;
	EXPECT_DEATH(g->parseSCN("B.SCN"), "g->_sceneConditionsCount < Game::NUM_NEXT_SCENES");
}

// Bag

TEST_F(ParseScnTest, BagEntriesAreLoadedOnce) {
	const Bytes key = makeRawSprite(3, 2, {1, 2, 3, 4, 5, 6});
	dir.add("..\\bag\\key.raw", key);
	dir.add("..\\bag\\rope.raw", makeRawSprite(1, 1, {9}));
	// The sprite without its last byte: 9 bytes where the whole one has 10.
	dir.add("..\\bag\\short.raw", Bytes(key.begin(), key.end() - 1));
	addScene("A.SCN", SceneText()
						  .bag(300, 20,
							   {{"KEY", "..\\bag\\key.raw"},
								{"key", "..\\bag\\rope.raw"},
								{"ABagObjectNameTooLongToFit", "..\\bag\\rope.raw"},
								{"NOFILE", "..\\bag\\none.raw"},
								{"SHORT", "..\\bag\\short.raw"}})
						  .end()
						  .text());
	start();
	EXPECT_EQ(parse("A.SCN"),
			  "ERROR: Unable to open '..\\bag\\none.raw'!\n"
			  "ERROR: Bag object file '..\\bag\\short.raw' is not a whole sprite (9 bytes)!\n");
	EXPECT_EQ(g->_bagPosX, 300);
	EXPECT_EQ(g->_bagPosY, 20);
	// Five lines give two entries. "key" is taken as the KEY already in the bag, and the two files
	// that fail to load add nothing.
	ASSERT_EQ(g->_bagObjectsCount, 2);
	EXPECT_STREQ(g->_bagObjectsTable[0].name, "KEY");
	ASSERT_EQ(g->_bagObjectsTable[0].dataSize, key.size());
	EXPECT_EQ(memcmp(g->_bagObjectsTable[0].data, key.data(), key.size()), 0);
	// Cut to 19 characters. The second visit must compare the cut name, or the long one would
	// match nothing and be added again.
	EXPECT_STREQ(g->_bagObjectsTable[1].name, "ABagObjectNameTooLo");
	// Kept to show below that the second visit leaves the loaded data in place instead of loading
	// it anew.
	const uint8_t *keyData = g->_bagObjectsTable[0].data;

	// The next visit finds them all in the bag, the long name too.
	EXPECT_EQ(parse("A.SCN"),
			  "ERROR: Unable to open '..\\bag\\none.raw'!\n"
			  "ERROR: Bag object file '..\\bag\\short.raw' is not a whole sprite (9 bytes)!\n");
	EXPECT_EQ(g->_bagObjectsCount, 2);
	EXPECT_EQ(g->_bagObjectsTable[0].data, keyData);
}

TEST_F(ParseScnTest, TheTwentyFirstBagObjectStopsTheProgram) {
	dir.add("..\\bag\\rope.raw", makeRawSprite(1, 1, {9}));
	std::vector<SceneBagObject> objects;
	for (int i = 0; i < 21; ++i) {
		objects.push_back({"O" + std::to_string(i), "..\\bag\\rope.raw"});
	}
	addScene("A.SCN", SceneText().bag(1, 2, objects).end().text());
	start();
	EXPECT_DEATH(g->parseSCN("A.SCN"), "g->_bagObjectsCount < Game::NUM_BAG_OBJECTS");
}

// Screen and Midi

TEST_F(ParseScnTest, ScreenLoadsTheBackground) {
	addBackground("..\\wgp\\room.wgp", 5);
	addMov("a", {"DOOR"});
	addScene("A.SCN", SceneText().screen("..\\wgp\\room.wgp").end().text());
	addScene("B.SCN", SceneText().movies({"..\\mov\\a.mov"}).screen("..\\wgp\\room.wgp").end().text());
	start();
	EXPECT_EQ(parse("A.SCN"), "");
	EXPECT_STREQ(g->_currentSceneWgp, "..\\wgp\\room.wgp");
	EXPECT_EQ(g->_loadDataState, 1);
	// The buffer's w and h hold the last column and row of the 640 x 480 picture, not its size.
	EXPECT_EQ(g->_bitmapBuffer1.w, 639);
	EXPECT_EQ(g->_bitmapBuffer1.h, 479);
	const Picture pic = makePicture(640, 480, kPictureFlat, 5);
	const uint8_t *pal = g->_bitmapBuffer0 + kBitmapPaletteOffset;
	// Palette entries take four bytes and store the channels in reverse, so channel 0 of the
	// picture's colour 3 is byte 4 * 3 + 2 = 14.
	EXPECT_EQ(pal[4 * 3 + 2], pic.palette[3][0]);
	EXPECT_EQ(pal[4 * 3 + 1], pic.palette[3][1]);
	EXPECT_EQ(pal[4 * 3 + 0], pic.palette[3][2]);
	EXPECT_EQ(parse("B.SCN"), "");
	// With Movies in the scene the state ends at 2, even though Screen comes after it.
	EXPECT_EQ(g->_loadDataState, 2);
}

TEST_F(ParseScnTest, MidiStartsMusicOnlyWhenItChanges) {
	addScene("A.SCN", SceneText().midi("..\\midi\\caves.mid", 4).end().text());
	addScene("N.SCN", SceneText().midiNull().end().text());
	start();
	const uint16_t mask = g_debugMask;
	// Music calls are counted by the debug lines they print to stdout. That does not clash with
	// parse(), which captures stderr. The old mask goes back afterwards, as it is global and other
	// tests share it.
	g_debugMask = kDebugGame;
	testing::internal::CaptureStdout();
	parse("A.SCN");
	EXPECT_EQ(g->_musicTrack, 4);
	EXPECT_STREQ(g->_currentMusic, "..\\midi\\caves.mid");
	parse("A.SCN");
	parse("N.SCN");
	const std::string out = testing::internal::GetCapturedStdout();
	g_debugMask = mask;
	EXPECT_EQ(g->_musicTrack, 0);
	const auto count = [&out](const std::string &line) {
		size_t n = 0;
		for (size_t p = out.find(line); p != std::string::npos; p = out.find(line, p + 1)) {
			++n;
		}
		return n;
	};
	EXPECT_EQ(count("Game::playMusic('..\\midi\\caves.mid')"), 1u) << out;
	EXPECT_EQ(count("Game::stopMusic()"), 2u) << out; // once as the music starts, once for NULL
	// After NULL no music is the scene's: the same music named again starts.
	EXPECT_STREQ(g->_currentMusic, "");
	testing::internal::CaptureStdout();
	g_debugMask = kDebugGame;
	parse("A.SCN");
	g_debugMask = mask;
	const std::string again = testing::internal::GetCapturedStdout();
	EXPECT_NE(again.find("Game::playMusic('..\\midi\\caves.mid')"), std::string::npos) << again;
}

TEST_F(ParseScnTest, LongNamesAreCutToTheirFields) {
	// Each name is longer than its field: 151 characters are cut to 127, the 62 of the music to
	// 39, and the 30 of the class to 19.
	const std::string wgp = "..\\wgp\\" + std::string(140, 'w') + ".wgp";
	const std::string midi = "..\\midi\\" + std::string(50, 'm') + ".mid";
	addMov("a", {"DOOR"});
	addScene("A.SCN", SceneText()
						  .movies({"..\\mov\\a.mov"})
						  .screen(wgp)
						  .midi(midi, 1)
						  .object("DOOR", {"Class " + std::string(30, 'c')})
						  .end()
						  .text());
	start();
	// The report is ignored, since no file with the long background name was added; only the
	// stored names matter here.
	parse("A.SCN");
	EXPECT_EQ(std::string(g->_currentSceneWgp), wgp.substr(0, 127));
	EXPECT_EQ(std::string(g->_currentMusic), midi.substr(0, 39));
	EXPECT_EQ(std::string(object("DOOR")->className), std::string(19, 'c'));
}

// Text

TEST_F(ParseScnTest, CommentsTabsBackquotesAndLoneLineFeeds) {
	addMov("a", {"DOOR"});
	// Written with "\n" alone as line end. The backquote counts as a blank, "//" ends a line
	// early, and a line that starts with ";" is skipped, or the scene number would be 99.
	const std::string scene = SceneText()
								  .comment("a scene")
								  .line("\tSceneNumber`12 // the hall")
								  .comment("not here", "/")
								  .line("; SceneNumber 99")
								  .movies({"..\\mov\\a.mov"})
								  .object("DOOR", {"Coord\t(10,20)", "Depth 3 // deep"})
								  .end()
								  .text("\n");
	addScene("A.SCN", scene);
	start();
	EXPECT_EQ(parse("A.SCN"), "");
	EXPECT_EQ(g->_sceneNumber, 12);
	EXPECT_EQ(object("DOOR")->xInit, 10);
	EXPECT_EQ(object("DOOR")->zInit, 3);
}

TEST_F(ParseScnTest, UnexpectedStatementsAreReported) {
	// The state in a message is the section being read: 0 outside any section, 1 in Movies, 5 in
	// an object, 6 in Box. Neither text has an End, so token 48 is reported where the text runs
	// out.
	addScene("A.SCN", "Hello\r\nObjectEnd\r\nSceneNumber 3\r\n");
	addScene("B.SCN", "Movies\r\n");
	start();
	EXPECT_EQ(parse("A.SCN"), "ERROR: Unexpected token 49 state 0!\nERROR: Unexpected token 22 state 0!\n"
							  "ERROR: Unexpected token 48 state 0!\n");
	EXPECT_EQ(g->_sceneNumber, 3);
	// A text that ends inside a section: nothing is taken for a file name.
	EXPECT_EQ(parse("B.SCN"), "ERROR: Unexpected token 48 state 1!\n");
	EXPECT_EQ(g->_animationsCount, 0);
}

TEST_F(ParseScnTest, AMissingSceneFileChangesNothing) {
	start();
	g->_sceneNumber = 4;
	g->_varsTable[1] = 3;
	EXPECT_EQ(parse("NONE.SCN"), "ERROR: Unable to open 'NONE.SCN'!\n");
	EXPECT_EQ(g->_sceneNumber, 4);
	// The snapshot of the variables is not taken either when the file cannot be opened.
	EXPECT_EQ(g->_varsTableSceneStart[1], 0);
}

// Every cut of a whole scene, and binary noise: whatever the parser makes of
// them, it stays inside its buffer (AddressSanitizer watches) and its tables.
TEST_F(ParseScnTest, TruncatedAndBinaryTextStaysInsideItsBuffer) {
	addMov("a", {"DOOR"});
	addBackground("..\\wgp\\room.wgp");
	const std::string full = SceneText()
								 .sceneNumber(2)
								 .when({{2, ">=", "0"}})
								 .movies({"..\\mov\\a.mov"})
								 .screen("..\\wgp\\room.wgp")
								 .midi("..\\midi\\caves.mid", 0)
								 .object("DOOR", {"Class c", "Coord (1,2)", "Cel 1 1", "Init Random 3"})
								 .boxes({{3, "Mix", 1, 2, 3, 4, 1, 2, 3}})
								 .scenes({{1, "B.SCN"}})
								 .end()
								 .text();
	// Takes every third length, from the empty text up to the whole one.
	for (size_t n = 0; n <= full.size(); n += 3) {
		addScene("T" + std::to_string(n) + ".SCN", full.substr(0, n));
	}
	// A fixed seed gives the same noise on each run, so a failure can be repeated. The unsigned
	// arithmetic wraps by definition.
	uint32_t seed = 99;
	for (int r = 0; r < 40; ++r) {
		std::string noise;
		for (int i = 0; i < 300; ++i) {
			seed = seed * 1103515245 + 12345;
			// No "[" and no box or exit sections: those would stop at their
			// fatal checks, which is their business and not this test's.
			static const char *const kWords[] = {
				"Object: ", "DOOR ", "(",   ",",          ")",      "Mirror ",       "Init ", " ",
				"\r\n",     "\"",    "-> ", "Movies\r\n", "Coord ", "GlobalMemory ", "End"};
			// Gives 1 to 255, so the noise never holds a zero byte.
			char c = char((seed >> 17) % 255 + 1);
			if (c == '[') {
				c = '{';
			}
			// One bit of the seed chooses between a single byte and one of the 15 words, so real
			// keywords turn up between the random bytes.
			noise += (seed & 0x10000) ? std::string(1, c) : kWords[(seed >> 8) % 15];
		}
		addScene("R" + std::to_string(r) + ".SCN", noise);
	}
	start();
	// Cut inside the box section, a word such as "Box" (from "BoxEnd") reads
	// as a line for group 0, and "[" alone as index -1: those stop at their
	// fatal checks, tested above.
	const size_t boxStart = full.find("Box\r\n"), boxEnd = full.find("BoxEnd") + 6;
	for (size_t n = 0; n <= full.size(); n += 3) {
		// A cut exactly at either end of the section is kept, because it holds none of the box
		// text or all of it.
		if ((n > boxStart && n < boxEnd) || (n > 0 && full[n - 1] == '[')) {
			continue;
		}
		parse("T" + std::to_string(n) + ".SCN");
		ASSERT_LE(g->_animationsCount, 1);
		// Clears what the last text added, so that boxes and exits cannot pile up over the many
		// parses and reach the limits of 10 and 20.
		g->_boxesCountTable[2] = 0;
		g->_sceneConditionsCount = 0;
	}
	for (int r = 0; r < 40; ++r) {
		parse("R" + std::to_string(r) + ".SCN");
		// Noise could add a box to any group, so here each group is cleared, not just the one used
		// by the cut scenes.
		for (int group = 0; group < NUM_BOXES; ++group) {
			g->_boxesCountTable[group] = 0;
		}
		g->_sceneConditionsCount = 0;
	}
}

} // namespace
