// One dialogue through handleDialogue on kit-made files and the headless
// platform, with the real mixer: where the face and the text stand, how Up,
// Down, Return and Escape act on a waiting node and on a line being spoken,
// the End results (100 plays the closing animation), a Goto to an empty
// node, the line breaks, the music, the fatal checks, and the files that are
// missing or damaged.

#include "test_dialogue_world.h"

#include "oracle_tools.h"
#include "quote_regex.h"

#include "common/util.h"
#include "resources/unpack.h"

#include <cstdio>
#include <cstring>

namespace {

DialogueLine line(const std::string &id, bool isGoto, const std::string &next, const std::string &speech,
				  const std::string &text) {
	return DialogueLine{id, isGoto, next, speech, text};
}

const int kFrameX = 13, kFrameY = (480 - 180) / 2; // the frame of the left face
const int kRightFrameX = 640 - 120 - 13;

void removeFile(DataDir &d, const std::string &gameName) {
	std::remove((d.path() + "/" + gameNameToPath(gameName)).c_str());
}

std::string captureRun(DialogueRig &r, const char *node, int maxFrames = 200) {
	testing::internal::CaptureStderr();
	r.run(node, maxFrames);
	return testing::internal::GetCapturedStderr();
}

TEST(DialogueSession, TheFirstLetterOfTheNodePlacesTheFace) {
	struct Case {
		const char *node;
		int speaker, frameX, textX;
	};
	const Case cases[] = {
		{"j1", kDialogueSpeakerLeft, kFrameX, 120 + 23},
		{"Jungle", kDialogueSpeakerLeft, kFrameX, 120 + 23},
		{"m1", kDialogueSpeakerRight, kRightFrameX, 10},
		{"k", kDialogueSpeakerRight, kRightFrameX, 10},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.node);
		DialogueRig r(DialogueText()
						  .entry(line(c.node, true, "x", "..\\wav\\a.wav", "Hello"))
						  .entry(line(c.node, true, "x", "..\\wav\\b.wav", "World")));
		r.tap(2, DialogueRig::escape);
		const std::vector<WorldSprite> &faces = c.speaker == kDialogueSpeakerLeft ? r.art.left : r.art.right;
		const WorldSprite &face = faces[1]; // the second frame drawn
		const int faceX = c.frameX + (120 - face.w) / 2, faceY = kFrameY + (180 - face.h) / 2;
		r.probeAt = {{c.frameX, kFrameY}, {faceX, faceY}, {c.frameX - 1, kFrameY}, {faceX - 1, faceY}};
		EXPECT_EQ(captureRun(r, c.node), "");
		ASSERT_EQ(r.trace.size(), 2u);
		EXPECT_EQ(r.trace[1].speaker, c.speaker);
		EXPECT_EQ(r.g->_dialogueTextX, c.textX);
		EXPECT_EQ(r.g->_dialogueTextY, 10);
		EXPECT_EQ(r.g->_dialogueTextW, 640 - 120 - 23);
		EXPECT_EQ(r.g->_dialogueTextH, 460);
		const std::vector<uint32_t> &p = r.trace[1].probes;
		EXPECT_EQ(p[0], r.paletteColour(r.art.frame.pixels[0])) << "the frame's top-left corner";
		EXPECT_EQ(p[1], r.paletteColour(face.pixels[0])) << "the face's top-left corner";
		EXPECT_NE(p[2], p[0]);
		EXPECT_NE(p[3], p[1]);
		// The text starts at its own left edge: none of it lies to the left.
		const uint32_t ink =
			r.paletteColour(nearestEntry(r.g->_bitmapBuffer0 + kBitmapPaletteOffset, 255, 246, 202));
		// Searched between the frame and the screen's far edge.
		const int fromX = c.speaker == kDialogueSpeakerLeft ? c.frameX + 120 : 0;
		const int toX = c.speaker == kDialogueSpeakerLeft ? 640 : c.frameX;
		int firstInkX = 640;
		for (int y = 0; y < 480; ++y) {
			for (int x = fromX; x < toX; ++x) {
				if (r.pixel(x, y) == ink && x < firstInkX) {
					firstInkX = x;
				}
			}
		}
		EXPECT_GE(firstInkX, c.textX);
		EXPECT_LT(firstInkX, c.textX + 8);
	}
}

// A node of one choice speaks at once: Up and Down do nothing while it
// plays, and Return cuts it short, after which the dialogue follows it.
TEST(DialogueSession, AOneChoiceNodeSpeaksAtOnceAndReturnCutsItShort) {
	DialogueRig r(DialogueText()
					  .entry(line("m1", true, "m2", "..\\wav\\greet.wav", "Good morning to you."))
					  .entry(line("m2", false, "3", "..\\wav\\a.wav", "Fine."))
					  .entry(line("m2", false, "4", "..\\wav\\b.wav", "Go away.")),
				  [](DataDir &d) { d.add("..\\wav\\greet.wav", speechOf(40000, 1000)); });
	r.taps({{2, DialogueRig::down},
			{4, DialogueRig::up},
			{5, DialogueRig::down},
			{7, DialogueRig::enter},
			{10, DialogueRig::escape}});
	EXPECT_EQ(captureRun(r, "m1"), "");
	ASSERT_EQ(r.trace.size(), 10u);
	for (int k = 0; k < 7; ++k) {
		SCOPED_TRACE(k);
		EXPECT_EQ(r.trace[k].choices, 1);
		EXPECT_EQ(r.trace[k].choiceNum, 0);
		EXPECT_TRUE(r.trace[k].speaking);
		EXPECT_EQ(r.trace[k].sample, 1000) << "the line plays from the first frame on";
		EXPECT_EQ(r.trace[k].speaker, kDialogueSpeakerRight);
	}
	// Return stopped the line; the same poll found it ended and went on.
	for (int k = 7; k < 10; ++k) {
		SCOPED_TRACE(k);
		EXPECT_EQ(r.trace[k].choices, 2);
		EXPECT_EQ(r.trace[k].firstText, "Fine.");
		EXPECT_EQ(r.trace[k].choiceNum, 0) << "the presses during the line do not count afterwards";
		EXPECT_FALSE(r.trace[k].speaking);
		EXPECT_EQ(r.trace[k].sample, 0);
	}
	EXPECT_FALSE(r.g->_dialogueEnded);
}

// Three choices wait: Down twice selects the third, a third Down keeps it,
// Up goes back one; Escape ends the dialogue at once and leaves the result
// of the last one as it was.
TEST(DialogueSession, DownAndUpMoveTheSelectionAndEscapeEndsAtOnce) {
	DialogueRig r(DialogueText()
					  .entry(line("j1", false, "1", "..\\wav\\a.wav", "One"))
					  .entry(line("j1", false, "2", "..\\wav\\b.wav", "Two"))
					  .entry(line("j1", false, "3", "..\\wav\\c.wav", "Three")));
	r.g->_dialogueResult = 42;
	r.g->_dialogueEnded = false;
	r.taps({{1, DialogueRig::down},
			{3, DialogueRig::down},
			{5, DialogueRig::down},
			{6, DialogueRig::up},
			{8, DialogueRig::escape}});
	EXPECT_EQ(captureRun(r, "j1"), "");
	ASSERT_EQ(r.trace.size(), 8u) << "Escape ends the dialogue before its frame is drawn";
	const int expected[8] = {0, 1, 1, 2, 2, 2, 1, 1};
	for (int k = 0; k < 8; ++k) {
		EXPECT_EQ(r.trace[k].choiceNum, expected[k]) << "frame " << k;
		EXPECT_FALSE(r.trace[k].speaking);
	}
	EXPECT_FALSE(r.g->_dialogueEnded);
	EXPECT_EQ(r.g->_dialogueResult, 42);
	EXPECT_EQ(r.g->_keysPressed[13], 0);
}

// An End choice sets the result once its line has been spoken to its end.
TEST(DialogueSession, AnEndChoiceGivesItsNumberWhenItsLineEnds) {
	for (int downs : {0, 1}) {
		SCOPED_TRACE(downs);
		const int kLineFrames = 3000;
		DialogueRig r(DialogueText()
						  .entry(line("j1", false, "7", "..\\wav\\yes.wav", "Yes."))
						  .entry(line("j1", false, "3", "..\\wav\\no.wav", "No.")),
					  [](DataDir &d) {
						  d.add("..\\wav\\yes.wav", speechOf(kLineFrames, 700));
						  d.add("..\\wav\\no.wav", speechOf(kLineFrames, 900));
					  });
		if (downs) {
			r.tap(1, DialogueRig::down);
		}
		r.tap(2, DialogueRig::enter);
		r.tap(5, DialogueRig::up); // no effect while the line plays
		EXPECT_EQ(captureRun(r, "j1"), "");
		ASSERT_GE(r.trace.size(), 3u);
		const size_t spoken = r.trace.size() - 2;
		EXPECT_GE(spoken * kDialogueAudioFramesPerPoll, size_t(kLineFrames))
			<< "the line was heard to its end";
		for (size_t k = 2; k < r.trace.size(); ++k) {
			SCOPED_TRACE(k);
			EXPECT_TRUE(r.trace[k].speaking);
			EXPECT_FALSE(r.trace[k].ended);
			EXPECT_EQ(r.trace[k].choiceNum, downs);
		}
		EXPECT_EQ(r.trace[2].sample, downs ? 900 : 700);
		EXPECT_TRUE(r.g->_dialogueEnded);
		EXPECT_EQ(r.g->_dialogueResult, downs ? 3 : 7);
		EXPECT_FALSE(r.g->_dialogueSpeechPlaying);
	}
}

// End 100: the closing animation plays once, one frame each 50 ms, centred,
// and the dialogue then ends with the result it had.
TEST(DialogueSession, EndHundredPlaysTheClosingAnimationOnce) {
	DialogueRig r(DialogueText()
					  .entry(line("j1", false, "100", "..\\wav\\kiss.wav", "Kiss me."))
					  .entry(line("j1", false, "5", "..\\wav\\bye.wav", "Bye.")),
				  [](DataDir &d) { d.add("..\\wav\\kiss.wav", speechOf(500, 300)); });
	r.g->_dialogueResult = 9;
	r.tap(2, DialogueRig::enter);
	const int frameX = (640 - 120) / 2;
	const WorldSprite &kiss0 = r.art.kiss[0];
	r.probeAt = {{frameX + (120 - kiss0.w) / 2, kFrameY + (180 - kiss0.h) / 2}};
	EXPECT_EQ(captureRun(r, "j1"), "");
	std::vector<size_t> closing;
	for (size_t k = 0; k < r.trace.size(); ++k) {
		if (r.trace[k].speaker == kDialogueSpeakerClosing) {
			closing.push_back(k);
		}
	}
	ASSERT_EQ(closing.size(), size_t(DialogueArt::kKissFrames)) << "every frame once";
	EXPECT_EQ(closing.back(), r.trace.size() - 1) << "the dialogue ends after the animation's last frame";
	for (size_t n = 0; n < closing.size(); ++n) {
		SCOPED_TRACE(n);
		const DialogueStep &s = r.trace[closing[n]];
		EXPECT_EQ(s.probes[0], r.paletteColour(r.art.kiss[n].pixels[0]));
		if (n > 0) {
			EXPECT_EQ(s.timeMs - r.trace[closing[n - 1]].timeMs, 50u);
			EXPECT_EQ(closing[n], closing[n - 1] + 1);
		}
		EXPECT_FALSE(s.ended && n + 1 < closing.size());
	}
	EXPECT_TRUE(r.g->_dialogueEnded);
	EXPECT_EQ(r.g->_dialogueResult, 9);
}

// A Goto to a node without entries ends the dialogue by itself, without a
// result.
TEST(DialogueSession, AGotoToAnEmptyNodeEndsWithoutAResult) {
	DialogueRig r(DialogueText().entry(line("m1", true, "nowhere", "..\\wav\\hi.wav", "Hi.")),
				  [](DataDir &d) { d.add("..\\wav\\hi.wav", speechOf(500, 300)); });
	r.g->_dialogueResult = 42;
	EXPECT_EQ(captureRun(r, "m1"), "");
	EXPECT_GE(r.trace.size(), 1u);
	EXPECT_LT(r.trace.size(), 5u);
	EXPECT_FALSE(r.stub._quitRequested);
	EXPECT_FALSE(r.g->_dialogueEnded);
	EXPECT_EQ(r.g->_dialogueResult, 42);
	EXPECT_EQ(r.g->_dialogueDataState, kDialogueDataNone);
	EXPECT_EQ(r.g->_dialogueChoiceCounter, 0) << "no choice is left pointing at the freed text";
}

// A line cut off by Escape goes on in the scene, but it is not the next
// dialogue's: that one waits for its player's choice.
TEST(DialogueSession, ALineCutOffByEscapeDoesNotSpeakForTheNextDialogue) {
	DialogueRig r(DialogueText()
					  .entry(line("m1", true, "m2", "..\\wav\\long.wav", "Let me tell you a long story."))
					  .entry(line("j1", false, "1", "..\\wav\\a.wav", "One"))
					  .entry(line("j1", false, "2", "..\\wav\\b.wav", "Two")),
				  [](DataDir &d) { d.add("..\\wav\\long.wav", speechOf(40000, 1000)); });
	r.tap(2, DialogueRig::escape);
	EXPECT_EQ(captureRun(r, "m1"), "");
	ASSERT_EQ(r.trace.size(), 2u);
	EXPECT_FALSE(r.g->_dialogueSpeechPlaying);
	const int presents = r.stub._presentCount;
	r.tap(presents + 1, DialogueRig::down);
	r.tap(presents + 3, DialogueRig::escape);
	EXPECT_EQ(captureRun(r, "j1"), "");
	ASSERT_EQ(r.trace.size(), 3u);
	EXPECT_EQ(r.trace[0].sample, 1000) << "the first line still plays";
	EXPECT_FALSE(r.trace[0].speaking);
	EXPECT_EQ(r.trace[1].choiceNum, 1) << "Down moves the selection at once";
	EXPECT_EQ(r.trace[2].choices, 2) << "still the node the dialogue started with";
	EXPECT_FALSE(r.g->_dialogueEnded);
}

// A node name longer than the dialogue's copy of it ends the dialogue
// without a result, with a message.
TEST(DialogueSession, ANodeNameTooLongToCopyEndsTheDialogue) {
	const std::string name(200, 'x');
	DialogueRig r(DialogueText().entry(line("m1", true, name, "..\\wav\\hi.wav", "Hi.")),
				  [](DataDir &d) { d.add("..\\wav\\hi.wav", speechOf(100, 300)); });
	EXPECT_EQ(captureRun(r, "m1"),
			  "ERROR: Dialogue '..\\dlg\\talk.dlg': the name '" + name + "' is too long!\n");
	EXPECT_LT(r.trace.size(), 5u);
	EXPECT_FALSE(r.g->_dialogueEnded);
	EXPECT_STREQ(r.g->_nextSceneScn, "");
}

TEST(DialogueKit, AFrameFileIsTwoUnusedBytesThenAPackedRawSprite) {
	const Bytes file = makeDialogueFrame(2, 1, {5, 6}, 0xBEEF);
	ASSERT_GT(file.size(), 2u + kPackedHeaderSize);
	EXPECT_EQ(file[0], 0xEF);
	EXPECT_EQ(file[1], 0xBE);
	uint8_t out[16] = {};
	const char *why = nullptr;
	ASSERT_TRUE(unpackRawSprite(file.data() + 2, file.size() - 2, out, sizeof(out), &why)) << why;
	const uint8_t expected[] = {1, 0, 0, 0, 5, 6}; // width - 1, height - 1, the row
	EXPECT_EQ(Bytes(out, out + 6), Bytes(expected, expected + 6));
}

// The text rows (counted from the top of the screen) that hold the colour.
std::vector<int> rowsWith(const DialogueRig &r, uint32_t colour) {
	std::vector<int> rows;
	for (int y = 0; y < 480; ++y) {
		for (int x = r.g->_dialogueTextX; x < r.g->_dialogueTextX + r.g->_dialogueTextW; ++x) {
			if (r.pixel(x, y) == colour) {
				rows.push_back(y);
				break;
			}
		}
	}
	return rows;
}

// A text that breaks twice takes three lines of 32 pixels; the next choice
// starts 96 pixels below it.
TEST(DialogueSession, ATextThatBreaksTwiceTakesThreeLines) {
	// "Hello " is 39 font pixels: six fit the 248 of a line beside the left
	// face, so fifteen take three lines.
	std::string longText;
	for (int i = 0; i < 15; ++i) {
		longText += (i ? " " : "") + std::string("Hello");
	}
	DialogueRig r(DialogueText()
					  .entry(line("j1", true, "x", "..\\wav\\a.wav", longText))
					  .entry(line("j1", true, "x", "..\\wav\\b.wav", "Hello")));
	r.tap(2, DialogueRig::escape);
	EXPECT_EQ(captureRun(r, "j1"), "");
	const uint8_t *pal = r.g->_bitmapBuffer0 + kBitmapPaletteOffset;
	const uint32_t selected = r.paletteColour(nearestEntry(pal, 255, 246, 202));
	const uint32_t other = r.paletteColour(nearestEntry(pal, 250, 198, 109));
	ASSERT_NE(selected, other);
	const std::vector<int> first = rowsWith(r, selected), second = rowsWith(r, other);
	ASSERT_FALSE(first.empty());
	ASSERT_FALSE(second.empty());
	const int top = first.front();
	EXPECT_GE(top, 10);
	EXPECT_LT(top, 10 + 32);
	EXPECT_EQ(second.front(), top + 96);
	// Three bands of rows, one a line.
	std::vector<int> lines;
	for (int y : first) {
		const int lineNum = (y - top) / 32;
		if (lines.empty() || lines.back() != lineNum) {
			lines.push_back(lineNum);
		}
	}
	EXPECT_EQ(lines, (std::vector<int>{0, 1, 2}));
}

TEST(DialogueSessionDeath, TheGameLimitsAreFatalChecks) {
	// A word wider than a whole line, after a space it can break at once.
	const std::string word = "Hi " + std::string(60, 'W');
	DialogueText tooManyChoices;
	for (int i = 0; i < NUM_DIALOG_CHOICES + 1; ++i) {
		tooManyChoices.entry(line("j1", true, "x", "..\\wav\\a.wav", "Choice " + std::to_string(i)));
	}
	std::vector<WorldSprite> tooManyFrames(106, dialoguePattern(2, 2, 1));
	const struct {
		DialogueText dlg;
		std::function<void(DataDir &)> files;
		const char *condition;
	} cases[] = {
		{DialogueText()
			 .entry(line("j1", true, "x", "..\\wav\\a.wav", word))
			 .entry(line("j1", true, "x", "..\\wav\\a.wav", "Short")),
		 nullptr, "substringCount < 8"},
		{tooManyChoices, nullptr, "_dialogueChoiceCounter < NUM_DIALOG_CHOICES"},
		{DialogueText().entry(line("j1", true, "x", "..\\wav\\a.wav", "Hi")),
		 [&](DataDir &d) { d.add(kLeftFace, DialogueArt::sprOf(tooManyFrames)); }, "count <= 105"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.condition);
		DialogueRig r(c.dlg, c.files);
		r.tap(2, DialogueRig::escape);
		EXPECT_DEATH(r.run("j1"), quoteRegex(c.condition));
	}
}

// Files that are missing or damaged: the picture that cannot be used is left
// out and the dialogue goes on; a dialogue file that cannot be used ends the
// dialogue at once.
TEST(DialogueSession, AFileThatCannotBeUsedIsRefusedWithItsName) {
	const WorldSprite frame = DialogueArt().frame, face = DialogueArt().left[1];
	const int framedFaceX = kFrameX + (120 - face.w) / 2, framedFaceY = kFrameY + (180 - face.h) / 2;
	Bytes cutFace = DialogueArt::sprOf(DialogueArt().left);
	cutFace.resize(cutFace.size() / 2);
	Bytes shortCount = DialogueArt::sprOf(DialogueArt().left);
	shortCount[2] = 5; // five frames announced, three there
	Bytes badStream = DialogueArt::sprOf(DialogueArt().left);
	badStream[6 + 3] ^= 0x7F; // the first frame's stream claims far more bytes than the scratch space holds
	const struct {
		const char *what;
		const char *node;
		std::function<void(DataDir &)> files;
		std::string message;
		int frames;       // drawn before Escape (at 2) or the end
		bool frameDrawn;  // the frame sprite at its place
		int faceX, faceY; // where the face's corner should be, or -1: no face
	} cases[] = {
		{"face cut short", "j1", [&](DataDir &d) { d.add(kLeftFace, cutFace); },
		 "ERROR: Dialogue face '..\\wgp\\left.spr': frame 1 is refused: the file ends inside it!\n", 2, true,
		 -1, -1},
		{"more frames announced than stored", "j1", [&](DataDir &d) { d.add(kLeftFace, shortCount); },
		 "ERROR: Dialogue face '..\\wgp\\left.spr': frame 3 is refused: the file ends inside it!\n", 2, true,
		 -1, -1},
		{"face that does not unpack", "j1", [&](DataDir &d) { d.add(kLeftFace, badStream); },
		 "ERROR: Dialogue face '..\\wgp\\left.spr': frame 0 is refused: " +
			 std::string(unpackStatusText(kUnpackOverflow)) + "!\n",
		 2, true, -1, -1},
		{"no face file", "j1", [&](DataDir &d) { removeFile(d, kLeftFace); },
		 "ERROR: Unable to open '..\\wgp\\left.spr'!\n", 2, true, -1, -1},
		{"no frame file", "j1", [&](DataDir &d) { removeFile(d, "..\\wgp\\frame.spr"); },
		 "ERROR: Unable to open '..\\wgp\\frame.spr'!\n", 2, false, kFrameX, (480 - face.h) / 2},
		{"a frame file that does not unpack", "j1",
		 [&](DataDir &d) {
			 d.add("..\\wgp\\frame.spr", Bytes{0, 0, 1, 2, 3});
		 },
		 "ERROR: Unable to use '..\\wgp\\frame.spr': " + std::string(unpackStatusText(kUnpackTruncated)) +
			 "!\n",
		 2, false, kFrameX, (480 - face.h) / 2},
		{"no dialogue file", "j1", [&](DataDir &d) { removeFile(d, kTalkFile); },
		 "ERROR: Unable to open '..\\dlg\\talk.dlg'!\n", 0, false, -1, -1},
		{"no entry for the start node", "zz", nullptr,
		 "WARNING: Dialogue '..\\dlg\\talk.dlg' has no entry for node 'zz'!\n", 0, false, -1, -1},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		DialogueRig r(DialogueText()
						  .entry(line("j1", false, "1", "..\\wav\\a.wav", "One"))
						  .entry(line("j1", false, "2", "..\\wav\\b.wav", "Two")),
					  c.files);
		r.tap(2, DialogueRig::escape);
		r.probeAt = {{kFrameX, kFrameY}, {framedFaceX, framedFaceY}};
		if (c.faceX >= 0) {
			r.probeAt.push_back({c.faceX, c.faceY});
		}
		r.g->_dialogueResult = 42;
		EXPECT_EQ(captureRun(r, c.node), c.message);
		ASSERT_EQ(int(r.trace.size()), c.frames);
		EXPECT_EQ(r.g->_dialogueResult, 42);
		EXPECT_FALSE(r.g->_dialogueEnded);
		if (c.frames == 0) {
			continue;
		}
		const std::vector<uint32_t> &p = r.trace.back().probes;
		EXPECT_EQ(p[0] == r.paletteColour(frame.pixels[0]), c.frameDrawn) << "the frame's corner";
		if (c.frameDrawn) {
			EXPECT_EQ(p[1],
					  r.paletteColour(
						  frame.pixels[size_t(framedFaceY - kFrameY) * frame.w + (framedFaceX - kFrameX)]))
				<< "the frame shows where the face would be";
		}
		if (c.faceX >= 0) {
			EXPECT_EQ(p[2], r.paletteColour(face.pixels[0])) << "the face where the frame would be";
		}
	}
}

// The frame and the face share the 65535-byte scratch buffer: a frame of
// more than 25000 bytes is drawn with its face when both fit; when they do
// not, the face is refused, with its file's name, and the frame is drawn.
TEST(DialogueSession, AFrameAndAFaceAreDrawnWhenTheyFitTheScratchBufferTogether) {
	const WorldSprite face = DialogueArt().left[1]; // shown by the second frame
	const struct {
		int frameW, frameH;
		std::string message;
		bool faceDrawn;
	} cases[] = {
		{240, 150, "", true}, // 36004 and 12604 bytes
		{300, 180,            // 54004 bytes: the faces at the left and right no longer fit beside it
		 "ERROR: Dialogue face '..\\wgp\\left.spr': frame 0 is refused: it does not fit beside the frame in "
		 "the 65535-byte scratch buffer!\n"
		 "ERROR: Dialogue face '..\\wgp\\right.spr': frame 0 is refused: it does not fit beside the frame in "
		 "the 65535-byte scratch buffer!\n",
		 false},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.frameW);
		const WorldSprite frame = dialoguePattern(c.frameW, c.frameH, 3);
		DialogueRig r(DialogueText()
						  .entry(line("j1", false, "1", "..\\wav\\a.wav", "One"))
						  .entry(line("j1", false, "2", "..\\wav\\b.wav", "Two")),
					  [&](DataDir &d) {
						  d.add("..\\wgp\\frame.spr", makeDialogueFrame(frame.w, frame.h, frame.pixels));
					  });
		r.tap(2, DialogueRig::escape);
		const int frameY = (480 - c.frameH) / 2;
		const int faceX = kFrameX + (c.frameW - face.w) / 2, faceY = frameY + (c.frameH - face.h) / 2;
		r.probeAt = {{kFrameX, frameY}, {faceX, faceY}};
		EXPECT_EQ(captureRun(r, "j1"), c.message);
		ASSERT_EQ(r.trace.size(), 2u);
		const std::vector<uint32_t> &p = r.trace.back().probes;
		EXPECT_EQ(p[0], r.paletteColour(frame.pixels[0])) << "the frame's corner";
		const uint8_t underFace = frame.pixels[size_t(faceY - frameY) * frame.w + (faceX - kFrameX)];
		EXPECT_EQ(p[1], r.paletteColour(c.faceDrawn ? face.pixels[0] : underFace)) << "the face's corner";
	}
}

} // namespace
