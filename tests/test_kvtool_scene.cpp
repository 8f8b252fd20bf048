// kvtool scene as a process: the statements of a kit-made scene as the
// parser reads them, what it decided, the loaders' and parser's messages,
// the summary of the tables, and the exit status on bad arguments and on
// the engine's messages.

#include "run_process.h"
#include "test_parse_scn_fixture.h"

namespace {

// Each test writes its scene into the fixture's temporary directory, runs the kvtool binary on it
// as a child process, and judges it by exit status, standard output and standard error alone. The
// startup scene's output is compared whole and then serves as the reference for other line
// endings. The scene with failing parts is checked by fragments, since its statements and messages
// go to separate streams. Status 0 means a clean run, 1 a problem with the input and 2 a wrong
// command line.
class KvtoolSceneTest : public SceneFixture {};

TEST_F(KvtoolSceneTest, PrintsTheStartupSceneStatementByStatement) {
	addStartupWorld();
	const ProcessResult r = runProcess({KVTOOL_BINARY, "scene", dir.path() + "/SCN/-01.SCN"});
	ASSERT_EQ(r.exitCode, 0) << r.err;
	// Object numbers run on across the animations: door.mov gives one object, number 0, so the two
	// of cat.mov become 1 and 2, and "Object: CAT" resolves to 1. The echo keeps the scene's
	// spelling, b02.scn, while the summary shows the stored name, B02.SCN.
	const std::string expected =
		"scene '-01.SCN'\n"
		"SceneNumber 1\n"
		"Movies\n"
		"  ..\\mov\\door.mov\n"
		"  -> loaded: animation 0\n"
		"  ..\\mov\\cat.mov\n"
		"  -> loaded: animation 1\n"
		"  MoviesEnd\n"
		"Screen ..\\wgp\\hall.wgp\n"
		"Midi ..\\midi\\caves.mid 0\n"
		"Object: CAT\n"
		"  -> object 1\n"
		"  Coord (320,240)\n"
		"  Init Simple\n"
		"  ObjectEnd\n"
		"Scene\n"
		"  1 b02.scn\n"
		"  SceneEnd\n"
		"Box\n"
		"  11 Enable (0,400) (639,479)\n"
		"  BoxEnd\n"
		"End\n"
		"scene number 1\n"
		"background '..\\wgp\\hall.wgp'\n"
		"music '..\\midi\\caves.mid' track 0\n"
		"animation 0 '..\\mov\\door.mov': 1 objects, 1 motions, 0 sounds\n"
		"animation 1 '..\\mov\\cat.mov': 2 objects, 2 motions, 0 sounds\n"
		"object 0 'DOOR' class '': at (100,50) depth 0, motion 0 frame 0, mirror 0, init 1\n"
		"object 1 'CAT' class '': at (320,240) depth 0, motion 0 frame 0, mirror 0, init 1\n"
		"object 2 'KITTEN' class '': at (101,50) depth 0, motion 0 frame 0, mirror 0, init 1\n"
		"exit 1 'B02.SCN'\n"
		"bag at (585,23)\n"
		"box group 11: state 1 (0,400) (639,479)\n";
	EXPECT_EQ(r.out, expected);
	EXPECT_EQ(r.err, "");
}

// Lone LF ends a line as CR LF does: the same statements, echoed the same.
TEST_F(KvtoolSceneTest, LoneLineFeedsPrintTheSameAsCrLf) {
	const std::string crlf = addStartupWorld();
	std::string lf;
	for (char c : crlf) {
		if (c != '\r') {
			lf += c;
		}
	}
	const std::string path = dir.path() + "/SCN/-01.SCN";
	const ProcessResult first = runProcess({KVTOOL_BINARY, "scene", path});
	ASSERT_EQ(first.exitCode, 0) << first.err;
	// The runs below are compared only with this first one, so it must be known to hold parsed
	// statements; otherwise equally wrong outputs would pass.
	ASSERT_NE(first.out.find("Scene\n  1 b02.scn\n  SceneEnd\n"), std::string::npos) << first.out;
	// The cuts rely on the text ending in a line break: one byte for LF, two for CR LF.
	const struct {
		const char *what;
		std::string text;
	} kEndings[] = {
		{"LF", lf},
		{"LF, none after the last line", lf.substr(0, lf.size() - 1)},
		{"CR LF, none after the last line", crlf.substr(0, crlf.size() - 2)},
	};
	for (const auto &e : kEndings) {
		// Reusing the name keeps the path and the "scene '-01.SCN'" line the same, so only the
		// line endings can change the output.
		addScene("-01.SCN", e.text);
		const ProcessResult r = runProcess({KVTOOL_BINARY, "scene", path});
		EXPECT_EQ(r.exitCode, 0) << e.what;
		EXPECT_EQ(r.out, first.out) << e.what;
		EXPECT_EQ(r.err, first.err) << e.what;
	}
}

TEST_F(KvtoolSceneTest, ALoneFileShowsConditionsAndMessages) {
	const std::string scene = SceneText()
								  .when({{1, "==", "0"}})
								  .sceneNumber(3)
								  .when({{2, ">", "5"}, {3, "==", "1"}})
								  .sceneNumber(4)
								  .movies({"..\\mov\\gone.mov"})
								  .object("NOBODY", {"Depth 1"})
								  .line("Bogus")
								  .end()
								  .text();
	const std::string path = dir.addFile("elsewhere/A.SCN", Bytes(scene.begin(), scene.end()));
	const ProcessResult r = runProcess({KVTOOL_BINARY, "scene", path});
	// The parse goes on after the engine's messages, and they make the status.
	EXPECT_EQ(r.exitCode, 1) << r.err;
	EXPECT_NE(r.out.find("GlobalMemory [1] == 0: variable 0 is 0, holds\nSceneNumber 3\n"), std::string::npos)
		<< r.out;
	// The first failing condition settles the line: [3] == 1 is not reported, and the next
	// statement follows directly. The printed variable is one below the index written in the
	// scene, so [2] is variable 1.
	EXPECT_NE(r.out.find("GlobalMemory [2] > 5: variable 1 is 0, fails, line skipped\nMovies\n"),
			  std::string::npos)
		<< r.out;
	EXPECT_NE(r.out.find("Object: NOBODY\n  -> no such object: its lines are skipped\n"), std::string::npos)
		<< r.out;
	// The skipped SceneNumber 4 left the 3 in place.
	EXPECT_NE(r.out.find("scene number 3\n"), std::string::npos) << r.out;
	EXPECT_NE(r.out.find("Movies\n  ..\\mov\\gone.mov\n  -> not loaded\n  MoviesEnd\n"), std::string::npos)
		<< r.out;
	EXPECT_NE(r.err.find("ERROR: Unable to open '..\\mov\\gone.mov'!\n"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("ERROR: Unexpected token 49 state 0!\n"), std::string::npos) << r.err;
	// The two errors are the movie that cannot be opened and the unexpected token; the unknown
	// object NOBODY is only noted on standard output.
	EXPECT_NE(r.err.find("kvtool scene: the engine reported 2 errors and 0 warnings on its input\n"),
			  std::string::npos)
		<< r.err;
}

TEST_F(KvtoolSceneTest, BadArgumentsAndMissingFiles) {
	ProcessResult r = runProcess({KVTOOL_BINARY, "scene"});
	EXPECT_EQ(r.exitCode, 2);
	EXPECT_NE(r.err.find("Usage: kvtool scene FILE.SCN\n"), std::string::npos) << r.err;
	r = runProcess({KVTOOL_BINARY, "scene", dir.path() + "/SCN/NONE.SCN"});
	EXPECT_EQ(r.exitCode, 1);
	EXPECT_EQ(r.err, "kvtool scene: '" + dir.path() + "/SCN/NONE.SCN': no such file\n");
}

} // namespace
