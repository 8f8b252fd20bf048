// The dialogue description parser on kit-made text: the entry table, the
// comments, the last line with or without a line end, the table limit, and
// damaged or binary text.

#include "game_rig.h"
#include "scene_text.h"

#include "game/game.h"
#include "parsers/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ParseDlgTest : public testing::Test, protected GameRig {
protected:
	std::vector<char> text;

	void SetUp() override {
		dir.write("DATA/SCN/-01.SCN", "End\r\n");
		useDataFolder("DATA");
		start();
	}
	void TearDown() override { g->_dialogueData = nullptr; }

	// Parses the text as the dialogue loader hands it over: comments stripped.
	// Returns what the parser reported.
	std::string parse(const std::string &s) {
		text.assign(s.begin(), s.end());
		text.push_back(0);
		g->_dialogueData = text.data();
		stripComments(g->_dialogueData);
		testing::internal::CaptureStderr();
		g->parseDLG();
		return testing::internal::GetCapturedStderr();
	}

	void expectEntry(int i, const char *id, bool isGoto, const char *next, const char *speech,
					 const char *t) {
		ASSERT_LT(i, g->_dialogueChoiceSize);
		const DialogueEntry &e = g->_dialogueEntriesTable[i];
		EXPECT_STREQ(e.id, id) << i;
		EXPECT_EQ(e.isGoto, isGoto) << i;
		EXPECT_STREQ(e.nextId, next) << i;
		EXPECT_STREQ(e.speechSoundFile, speech) << i;
		EXPECT_STREQ(e.text, t) << i;
	}
};

TEST_F(ParseDlgTest, EntriesOfGotoAndEnd) {
	const std::string t = DialogueText()
							  .comment("the greeting")
							  .entry({"j1", true, "j2", "..\\wav\\hello.wav", "Hello there!"})
							  .note("first choice")
							  .comment("a slash comment", "/")
							  .entry({"j1", false, "3", "..\\wav\\bye.wav", "Bye."})
							  .line("m4\tEnd 3 ..\\wav\\bye.wav ->   Bye now.")
							  .text();
	EXPECT_EQ(parse(t), "");
	ASSERT_EQ(g->_dialogueChoiceSize, 3);
	// The "//" comment is blanked up to the line end: the spaces stay in the text.
	EXPECT_EQ(std::string(g->_dialogueEntriesTable[0].text).find("Hello there!"), 0u);
	EXPECT_EQ(std::string(g->_dialogueEntriesTable[0].text).find_first_not_of(' ', 12), std::string::npos);
	expectEntry(1, "j1", false, "3", "..\\wav\\bye.wav", "Bye.");
	expectEntry(2, "m4", false, "3", "..\\wav\\bye.wav", "Bye now.");
	// The strings point into the text itself.
	EXPECT_GE(g->_dialogueEntriesTable[2].text, text.data());
	EXPECT_LT(g->_dialogueEntriesTable[2].text, text.data() + text.size());
}

TEST_F(ParseDlgTest, TheLastLineMayLackItsLineEnd) {
	struct Case {
		std::string lineEnd;
		bool finalLineEnd;
	} cases[] = {{"\r\n", true}, {"\r\n", false}, {"\n", true}, {"\n", false}};
	for (const Case &c : cases) {
		DialogueText d;
		d.entry({"a", true, "b", "x.wav", "One"}).entry({"b", false, "1", "y.wav", "Two words"});
		EXPECT_EQ(parse(d.text(c.lineEnd, c.finalLineEnd)), "");
		ASSERT_EQ(g->_dialogueChoiceSize, 2);
		expectEntry(0, "a", true, "b", "x.wav", "One");
		expectEntry(1, "b", false, "1", "y.wav", "Two words");
	}
}

TEST_F(ParseDlgTest, EmptyAndCommentOnlyTextsHaveNoEntries) {
	for (const std::string &t : {std::string(""), std::string("\r\n  \r\n"),
								 DialogueText().comment("only").comment("comments", "//").text()}) {
		g->_dialogueChoiceSize = 5;
		EXPECT_EQ(parse(t), "");
		EXPECT_EQ(g->_dialogueChoiceSize, 0);
	}
	g->_dialogueData = nullptr;
	g->_dialogueChoiceSize = 5;
	g->parseDLG();
	EXPECT_EQ(g->_dialogueChoiceSize, 0);
}

TEST_F(ParseDlgTest, MissingKeywordsAreReportedAndTheWordsTakenAsTheyCome) {
	// The second word is no keyword: reported, and the entry ends the dialogue.
	g->_dialogueEntriesTable[0].isGoto = true;
	EXPECT_EQ(parse("a Next b x.wav -> Text\r\n"), "ERROR: Unexpected token 4!\n");
	ASSERT_EQ(g->_dialogueChoiceSize, 1);
	expectEntry(0, "a", false, "b", "x.wav", "Text");

	// No arrow: the word in its place is dropped.
	EXPECT_EQ(parse("a Goto b x.wav Text here\r\n"), "ERROR: Unexpected token 4!\n");
	expectEntry(0, "a", true, "b", "x.wav", "here");
}

TEST_F(ParseDlgTest, ATruncatedEntryStopsAtTheEndOfTheText) {
	struct Case {
		const char *text, *errors;
	} cases[] = {
		{"a", ""},
		{"a Goto", "ERROR: Unexpected token 3!\n"},
		{"a Goto b x.wav", "ERROR: Unexpected token 3!\n"},
		{"a Goto b x.wav ->", ""},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(parse(c.text), c.errors) << c.text;
		EXPECT_LE(g->_dialogueChoiceSize, 1) << c.text;
		for (int i = 0; i < g->_dialogueChoiceSize; ++i) {
			const DialogueEntry &e = g->_dialogueEntriesTable[i];
			EXPECT_NE(e.nextId, nullptr);
			EXPECT_NE(e.speechSoundFile, nullptr);
			EXPECT_NE(e.text, nullptr);
		}
	}
}

std::string entries(int n) {
	DialogueText d;
	for (int i = 0; i < n; ++i) {
		d.entry({"n" + std::to_string(i), true, "n0", "s.wav", "Choice " + std::to_string(i)});
	}
	return d.text();
}

TEST_F(ParseDlgTest, FortyEntriesFillTheTable) {
	EXPECT_EQ(parse(entries(40)), "");
	ASSERT_EQ(g->_dialogueChoiceSize, 40);
	expectEntry(39, "n39", true, "n0", "s.wav", "Choice 39");
	// Spaces and blank lines after the last entry are no further entry.
	EXPECT_EQ(parse(entries(40) + "\r\n \r\n"), "");
	EXPECT_EQ(g->_dialogueChoiceSize, 40);
}

TEST_F(ParseDlgTest, FortyOneEntriesStopTheProgram) {
	const std::string t = entries(41);
	text.assign(t.begin(), t.end());
	text.push_back(0);
	g->_dialogueData = text.data();
	EXPECT_DEATH(g->parseDLG(), "_dialogueChoiceSize < NUM_DIALOG_ENTRIES");
}

TEST_F(ParseDlgTest, BinaryTextStaysInsideItsBuffer) {
	// Every byte value but NUL, in a pseudo-random order: whatever the parser
	// makes of it, it may not read or write past the buffer.
	uint32_t seed = 12345;
	for (int round = 0; round < 50; ++round) {
		std::string t;
		for (int i = 0; i < 200; ++i) {
			seed = seed * 1103515245 + 12345;
			const char c = char((seed >> 16) % 255 + 1);
			t += (seed & 0x100) ? c : " Goto End -> \r\n"[(seed >> 9) % 15];
		}
		parse(t);
		EXPECT_LE(g->_dialogueChoiceSize, NUM_DIALOG_ENTRIES);
	}
}

} // namespace
