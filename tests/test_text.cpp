// The text helpers of the parsers: words, lines, comments, keywords, numbers,
// array indexes and coordinate pairs, on buffers they change in place.

#include "parsers/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A writable copy of a text, with room for nothing past its NUL: any read
// beyond it shows up under AddressSanitizer.
struct Buffer {
	std::vector<char> bytes;
	// The vector holds exactly the text plus one NUL and is not resized afterwards, so pointers
	// into it stay valid as long as the Buffer lives.
	explicit Buffer(const std::string &s) : bytes(s.begin(), s.end()) { bytes.push_back(0); }
	char *data() { return bytes.data(); }
};

// Calls nextWord until it sets the cursor to null, which is the loop's one way out. The words are
// copied into strings because nextWord returns pointers into b, which dies on return.
std::vector<std::string> allWords(const std::string &text) {
	Buffer b(text);
	char *cursor = b.data();
	std::vector<std::string> words;
	while (cursor) {
		const char *w = nextWord(&cursor);
		// Text that ends in spaces yields a last empty word: "x \r\n " gives "x", then "" with a
		// null cursor. That one is dropped here.
		if (*w) {
			words.push_back(w);
		}
	}
	return words;
}

TEST(TextHelpers, SpacesAreTabSpaceLineEndsAndBackquote) {
	for (char c : std::string("\t \n\r`")) {
		EXPECT_TRUE(isSpace(c)) << int(c);
	}
	// Vertical tab and form feed are not spaces here, unlike in the standard isspace, so that
	// function is no substitute.
	for (char c : std::string("a0/;'\"\v\f")) {
		EXPECT_FALSE(isSpace(c)) << int(c);
	}
}

TEST(TextHelpers, SkipSpacesOverwritesThemWithNul) {
	Buffer b(" \t`x y");
	char *p = skipSpaces(b.data());
	EXPECT_EQ(p, b.data() + 3);
	// The length is given because the three bytes are now NUL and a C string comparison would stop
	// at the first. The space between x and y is past the leading run and stays.
	EXPECT_EQ(std::string(b.data(), 3), std::string(3, '\0'));
	EXPECT_STREQ(p, "x y");
}

TEST(TextHelpers, WordsAreSeparatedByAnySpaceCharacter) {
	const std::vector<std::string> expected = {"Screen", "..\\wgp\\a.wgp", "Midi", "x", "1"};
	EXPECT_EQ(allWords("Screen ..\\wgp\\a.wgp\r\nMidi`x\t1"), expected);
	// allWords drops empty words, so this compares the real words and would not notice an empty
	// one between two separators.
	EXPECT_EQ(allWords("  Screen\t\t..\\wgp\\a.wgp ``Midi\nx 1\r\n\r\n  "), expected);
}

TEST(TextHelpers, NextWordEndsTheWordInPlaceAndNullsTheCursorAtTheEnd) {
	Buffer b("ab cd");
	char *cursor = b.data();
	char *w = nextWord(&cursor);
	EXPECT_EQ(w, b.data());
	// The word compares equal to "ab" because the space at index 2 has become its NUL; the cursor
	// then stands at index 3.
	EXPECT_STREQ(w, "ab");
	EXPECT_EQ(cursor, b.data() + 3);
	EXPECT_STREQ(nextWord(&cursor), "cd");
	EXPECT_EQ(cursor, nullptr); // the word reached the end of the text
	// A null cursor gives an empty word, not a null pointer, so callers may dereference the result
	// without a check.
	EXPECT_STREQ(nextWord(&cursor), "");
	EXPECT_EQ(cursor, nullptr);

	Buffer spaces("x \r\n ");
	cursor = spaces.data();
	nextWord(&cursor);
	// A cursor that is not null does not promise another word, as here, where just spaces remain.
	ASSERT_NE(cursor, nullptr);
	EXPECT_STREQ(nextWord(&cursor), ""); // only spaces were left
	EXPECT_EQ(cursor, nullptr);
}

TEST(TextHelpers, AQuotedWordRunsToItsClosingQuoteOrLineEnd) {
	Buffer b("\"two words\" next \"open quote\r\nlast");
	char *cursor = b.data();
	EXPECT_STREQ(nextWord(&cursor), "two words");
	EXPECT_STREQ(nextWord(&cursor), "next");
	// The missing quote ends this word at the carriage return, so the damage stays within its line
	// and "last" is still read separately.
	EXPECT_STREQ(nextWord(&cursor), "open quote");
	EXPECT_STREQ(nextWord(&cursor), "last");
	EXPECT_EQ(cursor, nullptr);

	Buffer unterminated("\"abc");
	cursor = unterminated.data();
	EXPECT_STREQ(nextWord(&cursor), "abc");
	EXPECT_EQ(cursor, nullptr);
}

TEST(TextHelpers, NextLineReturnsTheRestOfTheLine) {
	struct Case {
		const char *text, *first, *second;
		// False when a line end follows the second line, since the cursor then still points at the
		// empty rest; true when the text itself ended there.
		bool nullAfterSecond;
	} cases[] = {
		{"  Hello there!\r\nBye.\r\n", "Hello there!", "Bye.", false},
		{"Hello there!\nBye.\n", "Hello there!", "Bye.", false}, // lone line feeds
		{"a b\r\nlast line without end", "a b", "last line without end", true},
		{"a\rb\r\nc", "a\rb", "c", true}, // a lone CR does not end a line
	};
	for (const Case &c : cases) {
		Buffer b(c.text);
		char *cursor = b.data();
		EXPECT_STREQ(nextLine(&cursor), c.first) << c.text;
		ASSERT_NE(cursor, nullptr) << c.text;
		EXPECT_STREQ(nextLine(&cursor), c.second) << c.text;
		EXPECT_EQ(cursor == nullptr, c.nullAfterSecond) << c.text;
	}
	char *null = nullptr;
	EXPECT_STREQ(nextLine(&null), "");
}

// Each blanked character becomes one space, so lengths hold: "// the hall" turns into 11 spaces.
// Two slashes start a comment anywhere in a line, but a semicolon or single slash does so just as
// the first character after spaces.
TEST(TextHelpers, StripCommentsBlanksCommentsAndTabsButKeepsLineEnds) {
	struct Case {
		const char *text, *expected;
	} cases[] = {
		{"a\tb", "a b"},
		{"Screen x // the hall\r\nEnd", "Screen x            \r\nEnd"},
		{"a // one // two\r\nb // three", "a              \r\nb         "},
		{"; comment\r\nEnd", "         \r\nEnd"},
		{"  / comment\r\nEnd", "           \r\nEnd"},
		{"\t;x\nEnd\n", "   \nEnd\n"}, // lone line feeds
		{"a ; not a comment line\r\n", "a ; not a comment line\r\n"},
		{"End\r\n;", "End\r\n "},
		{"..\\wgp\\a.wgp", "..\\wgp\\a.wgp"},
	};
	for (const Case &c : cases) {
		Buffer b(c.text);
		stripComments(b.data());
		EXPECT_EQ(std::string(b.data()), c.expected) << c.text;
		// bytes keeps the size of the source text, so this ties each expected string to the same
		// length.
		EXPECT_EQ(b.bytes.size(), strlen(c.expected) + 1) << c.text;
	}
}

TEST(TextHelpers, CaseConversionChangesAsciiLettersOnly) {
	// The last byte is above 127, which is negative where char is signed, and has to pass through
	// both conversions unchanged.
	Buffer b("..\\Scn\\A-1.scn\xe9");
	stringToUpperCase(b.data());
	EXPECT_STREQ(b.data(), "..\\SCN\\A-1.SCN\xe9");
	stringToLowerCase(b.data());
	EXPECT_STREQ(b.data(), "..\\scn\\a-1.scn\xe9");
}

TEST(TextHelpers, StringEndsWithIsCaseSensitive) {
	EXPECT_TRUE(stringEndsWith("A01.SCN", "SCN"));
	EXPECT_TRUE(stringEndsWith("SCN", "SCN"));
	EXPECT_FALSE(stringEndsWith("A01.scn", "SCN"));
	// A suffix longer than the string is simply no match.
	EXPECT_FALSE(stringEndsWith("CN", "SCN"));
}

TEST(Tokenizer, KeywordsGetTheirNumbers) {
	struct Case {
		const char *word;
		// Matching is exact and case-sensitive: "End" is 9 but "end" is 49, the number of every
		// word here that is no keyword. Two spellings, SceneNumber and ScenenNumber, share 1.
		int token;
	} cases[] = {
		{"GlobalMemory", 0}, {"SceneNumber", 1},
		{"ScenenNumber", 1}, {"==", 2},
		{"!=", 3},           {"<", 4},
		{"<=", 5},           {">", 6},
		{">=", 7},           {"->", 8},
		{"End", 9},          {"Movies", 10},
		{"Scene", 11},       {"Screen", 12},
		{"Midi", 13},        {"NULL", 14},
		{"Object:", 15},     {"IfNewObject:", 16},
		{"Bag", 17},         {"Box", 18},
		{"BagEnd", 19},      {"MoviesEnd", 20},
		{"SceneEnd", 21},    {"ObjectEnd", 22},
		{"BoxEnd", 23},      {"Class", 24},
		{"Memory", 25},      {"Coord", 26},
		{"AddCoordX", 27},   {"AddCoordY", 28},
		{"CoordX", 29},      {"CoordY", 30},
		{"Depth", 31},       {"Move", 32},
		{"Cel", 33},         {"Mirror", 34},
		{"No", 35},          {"X", 36},
		{"Y", 37},           {"XY", 38},
		{"Init", 39},        {"NoInit", 40},
		{"Simple", 41},      {"Random", 42},
		{"Put", 43},         {"LoadStatus", 44},
		{"Disable", 45},     {"Enable", 46},
		{"Mix", 47},         {"end", 49},
		{"Object", 49},      {"SceneNumbers", 49},
		{"=", 49},           {"door", 49},
	};
	for (const Case &c : cases) {
		Buffer b(c.word);
		char *cursor = b.data();
		EXPECT_EQ(nextToken(&cursor), c.token) << c.word;
		// currentWord takes no cursor: it reports the word that the last nextToken call read, so
		// it is asked before another token is read.
		EXPECT_STREQ(currentWord(), c.word);
	}
	Buffer empty("  \r\n");
	char *cursor = empty.data();
	EXPECT_EQ(nextToken(&cursor), kTokenEndOfText);
	EXPECT_EQ(cursor, nullptr);
	EXPECT_EQ(nextToken(&cursor), kTokenEndOfText); // and so it stays
}

TEST(Tokenizer, ParseIntegerReadsCNotationUpToTheFirstStrangeCharacter) {
	struct Case {
		const char *word;
		// A word without digits gives 0 silently, while one outside the int range gives 0 with a
		// message, so the value alone does not reveal a failure. The lowest int is written as a
		// subtraction because 2147483648 does not fit an int literal.
		int value;
		bool error;
	} cases[] = {
		{"12", 12, false},
		{"-7", -7, false},
		{"+7", 7, false},
		{"0x1F", 31, false},
		{"0X1f", 31, false},
		{"-0x10", -16, false},
		{"017", 15, false}, // octal after a leading 0
		{"019", 1, false},  // 9 is no octal digit
		{"0", 0, false},
		{"12]", 12, false},
		{"12,5", 12, false},
		{"abc", 0, false},
		{"0x", 0, false},
		{"", 0, false},
		{"2147483647", 2147483647, false},
		{"-2147483648", -2147483647 - 1, false},
		{"0x7FFFFFFF", 2147483647, false},
		{"2147483648", 0, true},
		{"-2147483649", 0, true},
		{"0x100000000", 0, true},
		{"99999999999999999999999", 0, true},
	};
	for (const Case &c : cases) {
		Buffer b(c.word);
		char *cursor = b.data();
		testing::internal::CaptureStderr();
		const int value = readInteger(&cursor);
		const std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(value, c.value) << c.word;
		if (c.error) {
			EXPECT_EQ(err, std::string("ERROR: Parse error for integer '") + c.word + "'!\n");
		} else {
			EXPECT_EQ(err, "") << c.word;
		}
	}
}

TEST(Tokenizer, ArrayIndexesCountFromOne) {
	struct Case {
		const char *word;
		// The index is the number minus one, so "[0x10]" gives 16 - 1 = 15. "[0]" and "[]" give -1
		// without a message, which leaves the range check to the caller. The lowest int is
		// refused, as subtracting one would overflow.
		int index;
		const char *error;
	} cases[] = {
		{"[1]", 0, ""},
		{"[310]", 309, ""},
		{"[0x10]", 15, ""},
		{"[0]", -1, ""},
		{"[]", -1, ""},
		{"[5", 4, ""},
		{"3", kNoArrayIndex, "ERROR: Parse error for array index '3'!\n"},
		{"", kNoArrayIndex, "ERROR: Parse error for array index ''!\n"},
		{"[4294967296]", kNoArrayIndex, "ERROR: Parse error for integer '[4294967296]'!\n"},
		{"[-2147483648]", kNoArrayIndex, "ERROR: Parse error for integer '[-2147483648]'!\n"},
	};
	for (const Case &c : cases) {
		Buffer b(c.word);
		char *cursor = b.data();
		testing::internal::CaptureStderr();
		EXPECT_EQ(parseArrayIndex(&cursor), c.index) << c.word;
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error) << c.word;
	}
}

TEST(Tokenizer, CoordPairsWithOrWithoutSpaces) {
	struct Case {
		const char *text;
		int a, b;
		const char *rest; // the word after the pair
	} cases[] = {
		{"(10,20) next", 10, 20, "next"},       {"(10, 20) next", 10, 20, "next"},
		{"  (-5,\t0x10)next", -5, 16, "next"},  {"(10 ,20)", 10, 20, ""},
		{"(70000,1) x", 70000 - 65536, 1, "x"}, // cut to 16 bits as the game state is
	};
	for (const Case &c : cases) {
		Buffer b(c.text);
		char *cursor = b.data();
		// The numbers are read as int and then cut to these 16 bits: 70000 arrives as 70000 -
		// 65536 = 4464, with no error.
		int16_t a = 0, bb = 0;
		testing::internal::CaptureStderr();
		EXPECT_TRUE(parseCoord(&cursor, &a, &bb)) << c.text;
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
		EXPECT_EQ(a, c.a) << c.text;
		EXPECT_EQ(bb, c.b) << c.text;
		// Reading on shows that the cursor was left just behind the closing bracket, even where
		// "next" follows it without a space.
		EXPECT_STREQ(nextWord(&cursor), c.rest) << c.text;
	}
}

TEST(Tokenizer, ABrokenCoordIsReportedAndLeavesTheCursorOnItsText) {
	struct Case {
		// The message quotes the text up to the line end, and a pair has to be complete within its
		// line: "(10,\n20)" fails and shows "(10,".
		const char *text, *shown;
	} cases[] = {
		{"10,20) End", "10,20) End"},
		{"(10 20) End\r\nBoxEnd", "(10 20) End"},
		{"(10,20 End", "(10,20 End"},
		{"(99999999999,1) End", "(99999999999,1) End"},
		{"(1,99999999999) End", "(1,99999999999) End"},
		{"(", "("},
		{"(10 20)\r\n(1,2)", "(10 20)"}, // the comma of the next line does not count
		{"(10,\n20)", "(10,"},
	};
	for (const Case &c : cases) {
		Buffer b(c.text);
		char *cursor = b.data();
		// Values that no case contains, so a partial write would show: both outputs keep them even
		// when the first number was readable, as in "(1,99999999999)".
		int16_t a = 7, bb = 8;
		testing::internal::CaptureStderr();
		EXPECT_FALSE(parseCoord(&cursor, &a, &bb)) << c.text;
		// The exact comparison also proves that a number out of range adds no integer message of
		// its own.
		EXPECT_EQ(testing::internal::GetCapturedStderr(),
				  std::string("ERROR: Parse error for coord '") + c.shown + "'!\n");
		EXPECT_EQ(a, 7);
		EXPECT_EQ(bb, 8);
		ASSERT_NE(cursor, nullptr);
		EXPECT_EQ(*cursor, c.text[0]) << c.text; // the words are still there to read
	}
	char *null = nullptr;
	int16_t a = 0, bb = 0;
	testing::internal::CaptureStderr();
	EXPECT_FALSE(parseCoord(&null, &a, &bb));
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Parse error for coord ''!\n");
}

} // namespace
