// The dialogue screen against a picture composed here on its own: the scene
// world's room as it was last shown (its objects where their Prev fields
// say, the foreground box over the walker), every channel halved, the frame
// and the face of the speaker, and the choices laid out word by word in the
// font, the selected one in its own colour. The dialogue is started in the
// middle of the room's frames, as a script's request would be; the scene
// frame after it must again be the plain room. A frame that differs is
// written out as PPM files.

#include "test_dialogue_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const int kTitles = 3;
const int kStartPresent = 10; // the dialogue is asked for after this present
const int kFirstDialoguePresent = kStartPresent + 1;

// The room's palette entry nearest to the colour.
int nearestRoomEntry(const Picture &room, int r, int g, int b) {
	uint8_t bgr0[256 * 4];
	for (int i = 0; i < 256; ++i) {
		bgr0[4 * i] = room.palette[i][2];
		bgr0[4 * i + 1] = room.palette[i][1];
		bgr0[4 * i + 2] = room.palette[i][0];
		bgr0[4 * i + 3] = 0;
	}
	return nearestEntry(bgr0, r, g, b);
}

struct Screen {
	const Picture &palette;
	std::vector<uint32_t> rgb;

	uint32_t colour(uint8_t i) const {
		const uint8_t *c = palette.palette[i];
		return i == 0 ? 0 : (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
	}
	void put(int x, int y, uint32_t c) {
		if (x >= 0 && x < 640 && y >= 0 && y < 480) {
			rgb[size_t(y) * 640 + x] = c;
		}
	}
	void sprite(const WorldSprite &s, int x, int y) {
		for (int r = 0; r < s.h; ++r) {
			for (int c = 0; c < s.w; ++c) {
				put(x + c, y + r, colour(s.pixels[size_t(r) * s.w + c]));
			}
		}
	}
};

int textWidth(const std::string &s) {
	int w = 0;
	for (unsigned char c : s) {
		w += kFontWidths[c] + 1;
	}
	return w;
}

// Lines filled word by word: a word goes on the line while the line with a
// space and the word stays within maxWidth font pixels.
std::vector<std::string> wrap(const std::string &text, int maxWidth) {
	std::vector<std::string> lines(1);
	size_t start = 0;
	while (start <= text.size()) {
		size_t end = text.find(' ', start);
		if (end == std::string::npos) {
			end = text.size();
		}
		const std::string word = text.substr(start, end - start);
		std::string &cur = lines.back();
		if (cur.empty() || textWidth(cur + " " + word) <= maxWidth) {
			cur += (cur.empty() ? "" : " ") + word;
		} else {
			lines.push_back(word);
		}
		start = end + 1;
	}
	return lines;
}

void text(Screen &s, const std::string &line, int left, int top, int right, uint32_t colour) {
	int x = 0;
	for (unsigned char c : line) {
		for (int r = 0; r < 16; ++r) {
			for (int col = 0; col < 16; ++col) {
				if (kFontGlyphs[c][r] >> col & 1) {
					for (int d = 0; d < 4; ++d) {
						const int X = left + 2 * (x + col) + d % 2;
						if (X < right) {
							s.put(X, top + 2 * r + d / 2, colour);
						}
					}
				}
			}
		}
		x += kFontWidths[c] + 1;
	}
}

std::vector<uint32_t> expectedDialogue(const SceneWorld &world, const Game &g, const DialogueArt &art, int k,
									   const std::vector<std::string> &choices, int selected) {
	Screen s{world.room, world.expectedFrame(g, true)};
	for (uint32_t &p : s.rgb) {
		p = (p >> 1) & 0x7F7F7F;
	}
	const int frameX = 13, frameY = (480 - art.frame.h) / 2;
	s.sprite(art.frame, frameX, frameY);
	const WorldSprite &face = art.left[size_t(k) % art.left.size()];
	s.sprite(face, frameX + (art.frame.w - face.w) / 2, frameY + (art.frame.h - face.h) / 2);
	const int textX = art.frame.w + 23, textW = 640 - art.frame.w - 23;
	const uint32_t bright = s.colour(uint8_t(nearestRoomEntry(world.room, 255, 246, 202)));
	const uint32_t dim = s.colour(uint8_t(nearestRoomEntry(world.room, 250, 198, 109)));
	int y = 10;
	for (size_t i = 0; i < choices.size(); ++i) {
		for (const std::string &l : wrap(choices[i], textW / 2)) {
			text(s, l, textX, y, textX + textW, int(i) == selected ? bright : dim);
			y += 32;
		}
	}
	return s.rgb;
}

::testing::AssertionResult sameScreen(const std::vector<uint32_t> &expected, const SystemStub_Headless &stub,
									  int present) {
	return sameScreen(stub, expected, "dialogue-present" + std::to_string(present));
}

TEST(DialogueScreen, FramesOfTheDialogueAndTheSceneAfterIt) {
	const std::vector<std::string> choices = {
		"Where does this path lead, and who has walked along it before us? Tell me all you know.", "Nowhere.",
		"\xC7"
		"a va? Tr\xE8s bien, merci! \xBFY t\xFA?", // Windows Western accents
	};
	SceneWorld world;
	DialogueArt art;
	art.addTo(world.dir);
	DialogueText dlg;
	dlg.entry({"j1", true, "j2", "..\\wav\\a.wav", choices[0]})
		.entry({"j1", false, "2", "..\\wav\\b.wav", choices[1]})
		.entry({"j1", false, "3", "..\\wav\\c.wav", choices[2]});
	world.dir.add(kTalkFile, textBytes(dlg.text()));

	GameRig rig(world.dir);
	SystemStub_Headless &stub = rig.stub;
	Game &g = rig.start();
	for (int i = 1; i <= kTitles; ++i) {
		stub.at(i, [](SystemStub_Headless &s) { s._input.returnPressed = true; });
		stub.at(i + 1, [](SystemStub_Headless &s) { s._input.returnPressed = false; });
	}
	stub.at(kStartPresent, [&g](SystemStub_Headless &) {
		setDialogueNames(g, "j1");
		g._startDialogue = true;
	});
	// Down after the second dialogue frame, Escape after the fourth.
	stub.at(kFirstDialoguePresent + 1,
			[](SystemStub_Headless &s) { s._input.directionMask |= kDirectionDown; });
	stub.at(kFirstDialoguePresent + 3, [](SystemStub_Headless &s) { s._input.escapePressed = true; });
	const int kAfterPresent = kFirstDialoguePresent + 4; // the scene again
	std::vector<std::string> problems;
	const auto check = [&](int present, const std::vector<uint32_t> &expected) {
		const ::testing::AssertionResult r = sameScreen(expected, stub, present);
		if (!r) {
			problems.push_back(r.message());
		}
	};
	stub.at(kFirstDialoguePresent, [&](SystemStub_Headless &) {
		EXPECT_EQ(g._dialogueSpeaker, kDialogueSpeakerLeft);
		check(kFirstDialoguePresent, expectedDialogue(world, g, art, 0, choices, 0));
	});
	stub.at(kFirstDialoguePresent + 2, [&](SystemStub_Headless &) {
		EXPECT_EQ(g._dialogueChoiceNum, 1);
		check(kFirstDialoguePresent + 2, expectedDialogue(world, g, art, 2, choices, 1));
	});
	stub.at(kAfterPresent, [&](SystemStub_Headless &s) {
		EXPECT_EQ(g._dialogueDataState, kDialogueDataNone);
		check(kAfterPresent, world.expectedFrame(g, true));
		s._quitRequested = true;
	});
	testing::internal::CaptureStderr();
	g.mainLoop();
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(stub._presentCount, kAfterPresent);
	for (const std::string &p : problems) {
		ADD_FAILURE() << p;
	}
	EXPECT_EQ(problems.size(), 0u);
}

} // namespace
