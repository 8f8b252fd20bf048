/*
 * Builds the files of a tiny world in memory, as pairs of game name and bytes for the caller to
 * write out. Scenes name object files and backgrounds, object files name sprites and sounds, and
 * the hero's script names the dialogue and its portraits. Nothing here checks those links, so a
 * renamed file has to be changed wherever it is named. Scripts are kept as text and assembled on
 * the way, and the pictures on sprites are computed from small seeds, so that frames differ from
 * each other.
 */
#include "world_files.h"

#include "dialogue_frame.h"
#include "global_files.h"
#include "mov.h"
#include "picture.h"
#include "scene_text.h"
#include "script_asm.h"
#include "spr.h"
#include "wav.h"
#include "wgp.h"

#include <cstdio>
#include <cstdlib>

namespace world {
// These names serve both as the keys of the files and as the references inside other files. Some
// references are spelled out instead: the hero's script repeats the names of the dialogue and the
// left and right sprites, and the object files repeat their sprite's name without its folder.
const char *const kStartScene = "-01.SCN";
const char *const kGardenScene = "GARDEN.SCN";
const char *const kRoomWgp = "..\\wgp\\room.wgp";
const char *const kGardenWgp = "..\\wgp\\garden.wgp";
const char *const kHeroMov = "..\\mov\\hero.mov";
const char *const kLampMov = "..\\mov\\lamp.mov";
const char *const kBirdMov = "..\\mov\\bird.mov";
const char *const kHeroSpr = "..\\mov\\HERO.SPR";
const char *const kLampSpr = "..\\mov\\LAMP.SPR";
const char *const kBirdSpr = "..\\mov\\BIRD.SPR";
const char *const kTalkDlg = "..\\dlg\\talk.dlg";
const char *const kFrameSpr = "..\\wgp\\frame.spr";
const char *const kLeftSpr = "..\\wgp\\left.spr";
const char *const kRightSpr = "..\\wgp\\right.spr";
const char *const kKissSpr = "..\\wgp\\kiss.spr";
const char *const kStepWav = "..\\wav\\step.wav";
const char *const kHelloWav = "..\\wav\\hello.wav";
const char *const kByeWav = "..\\wav\\bye.wav";
const char *const kLeafRaw = "..\\bag\\leaf.raw";
const char *const kGlobalWgp = "..\\kavelto.wgp";
const char *const kGlobalSpr = "..\\kavelto.spr";
const char *const kGlobalOvr = "..\\kavelto.ovr";
// Has to match a node of the dialogue text below and the node the hero's script starts at.
const char *const kTalkStartNode = "h1";
// Right walks, Left goes back, Up plays a step and changes the motion,
// Down puts the lamp in the bag, Space starts the dialogue, Return leaves
// for the garden; a click moves the boxes. Variables move so that the
// scene's conditions and the dialogue's result have something to test.
const char *const kHeroScript =
	"statement\n"
	"\tcop_true\n"
	"do\n"
	"\toop_evalVar 7 += 1\n"
	"end\n"
	"statement\n"
	"\tcop_isKeyPressed 39\n"
	"do\n"
	"\toop_evalObjectX self += 4\n"
	"\toop_setObjectFlip self 0\n"
	"end\n"
	"statement\n"
	"\tcop_isKeyPressed 37\n"
	"do\n"
	"\toop_evalObjectX self -= 4\n"
	"\toop_setObjectFlip self 2\n"
	"end\n"
	"statement\n"
	"\tcop_isKeyPressed 38\n"
	"\tcop_testObjectVar 1 self in 0..3\n"
	"do\n"
	"\toop_playSoundLowerEqualPriority 1 0\n"
	"\toop_setObjectCel self 2 1\n"
	"\toop_evalObjectVar 1 self += 1\n"
	"end\n"
	"statement\n"
	"\tcop_isKeyPressed 40\n"
	"\tcop_isObjectInScene \"LAMP\"\n"
	"do\n"
	"\toop_addObjectToBag \"LAMP\"\n"
	"\toop_saveObjectStatus 1\n"
	"end\n"
	"statement\n"
	"\tcop_isKeyPressed 32\n"
	"do\n"
	"\toop_startDialogue \"h1\" \"..\\\\dlg\\\\talk.dlg\" \"..\\\\wgp\\\\left.spr\" "
	"\"..\\\\wgp\\\\right.spr\"\n"
	"end\n"
	"statement\n"
	"\tcop_testMouseButtons 1\n"
	"do\n"
	"\toop_evalBoxesXPos += 3\n"
	"\toop_setBoxToObject 1 0 self 0 1 0 1 1 0 0 1 0 1 1 0\n"
	"end\n"
	"statement\n"
	"\tcop_testLastDialogue == 2\n"
	"do\n"
	"\toop_evalVar 3 = 1\n"
	"end\n"
	"statement\n"
	"\tcop_isKeyPressed 13\n"
	"do\n"
	"\toop_switchSceneClearBoxes 1\n"
	"end\n";
} // namespace world

namespace {

// Covers conditions and operations that the hero's script lacks: the random range, the frame
// number test and the cel reset.
const char *const kLampScript = "statement\n"
								"\tcop_isInRandomRange 3\n"
								"do\n"
								"\toop_setObjectCel self 1 2\n"
								"end\n"
								"statement\n"
								"\tcop_testObjectFrameNum self == 2\n"
								"do\n"
								"\toop_resetObjectCel self 1\n"
								"end\n";

// Key 37 is also the hero's step to the left, so in the garden one key drives both scripts. Exit 2
// is listed by both scenes that load the bird, the garden and END.SCN.
const char *const kBirdScript = "statement\n"
								"\tcop_true\n"
								"do\n"
								"\toop_evalObjectX self -= 2\n"
								"\toop_translateObjectYPos self 0 1 2 3\n"
								"end\n"
								"statement\n"
								"\tcop_isKeyPressed 37\n"
								"do\n"
								"\toop_switchSceneCopyBoxes 2\n"
								"end\n";

// Fills a picture with values 1 to 250 and keeps 0 for the 2 by 2 corners. With seed 1, the pixel
// at x 5, y 0 is 1 + (15 + 0 + 37) % 250 = 53. In a picture as small as 6 by 4 the corners meet
// vertically, and only columns 2 and 3 hold the pattern. The seed must not be so negative that the
// sum drops below 0, or the remainder would be negative too.
std::vector<uint8_t> pattern(int w, int h, int seed) {
	std::vector<uint8_t> px(size_t(w) * h);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
			px[size_t(y) * w + x] = corner ? 0 : uint8_t(1 + (x * 3 + y * 5 + seed * 37) % 250);
		}
	}
	return px;
}

Bytes spriteFile(int motions, int frames, int w, int h, int seed) {
	std::vector<SprMotion> all;
	for (int m = 0; m < motions; ++m) {
		SprMotion motion;
		for (int n = 0; n < frames; ++n) {
			// Seeds step by 7 per motion and 1 per frame, so up to seven frames a motion never
			// share a seed within a file. The first two numbers after the pixels run 1, 2, 0 and
			// -1, 0, 1 for three frames, which brings in a negative value; the third is the
			// motion's index.
			motion.push_back(makeSprFrame(w, h, pattern(w, h, seed + m * 7 + n), int16_t((n + 1) % frames),
										  int16_t(n - 1), int16_t(m)));
		}
		all.push_back(motion);
	}
	return makeSpr(all);
}

Bytes textBytes(const std::string &s) {
	return Bytes(s.begin(), s.end());
}

// Each sample has the same value, so the sound is a flat level: 800 samples make 1600 bytes of PCM
// data.
Bytes speech(int frames, int16_t value) {
	WavFormat format;
	return makeWav(format, pcm16Bytes(std::vector<int16_t>(size_t(frames), value)));
}

} // namespace

// The world's scripts are constants, so a text that does not assemble is a mistake in this file:
// the reason is printed and the process aborts.
Bytes assembledScript(const char *text) {
	Bytes code;
	std::string why;
	if (!assembleScript(text, &code, &why)) {
		fprintf(stderr, "fuzz world: %s\n", why.c_str());
		abort();
	}
	return code;
}

// Wraps any script bytes in an otherwise fixed object file, both for the world's own hero and for
// a target that feeds raw byte code. The script is not checked here. Variable 1 starts at 0,
// inside the range 0..3 that the script's Up statement tests before adding 1.
Bytes heroObjectFile(const Bytes &script) {
	MovWriter hero("HERO.SPR", world::kRoomWgp);
	hero.sounds({world::kStepWav, world::kHelloWav})
		.boxes({{1, 2, 10, 20, 60, 80}, {3, 1, 300, 300, 340, 360}})
		.object({"HERO",
				 {movtag::position(200, 300), movtag::depth(20), movtag::mode(1), movtag::variable(1, 0)}})
		.script(script);
	return hero.bytes();
}

// The names have to be unique: with a repeated one, the disk would hold the later bytes while
// FuzzWorld::original finds the earlier.
std::vector<std::pair<std::string, Bytes>> makeWorldFiles() {
	std::vector<std::pair<std::string, Bytes>> files;
	auto add = [&files](const std::string &name, const Bytes &bytes) { files.push_back({name, bytes}); };
	// Scripts leave by the numbers in the scenes list: 1 is the garden, taken by the hero's Return
	// key, 3 is this scene again and 4 a saved game. The frames seeds count on 3 and 4.
	add(world::kStartScene,
		textBytes(SceneText()
					  .sceneNumber(1)
					  .movies({world::kHeroMov, world::kLampMov})
					  .screen(world::kRoomWgp)
					  .midi("..\\midi\\caves.mid", 0)
					  .object("HERO", {"Coord (120,300)", "Depth 20", "Init Simple"})
					  .when({{8, "==", "0"}})
					  .ifNewObject("LAMP", {"Mirror X", "Cel 1 2"})
					  .bag(300, 20, {{"LEAF", world::kLeafRaw}})
					  .scenes({{1, world::kGardenScene}, {3, world::kStartScene}, {4, "A1.SAV"}})
					  .boxes({{1, "Mix", 200, 250, 320, 420, 15, 0, 0}, {2, "Enable", 10, 10, 100, 60}})
					  .end()
					  .text()));
	// The hero comes along, but his exit 1 is not listed here; the bird's exit 2 is.
	add(world::kGardenScene, textBytes(SceneText()
										   .sceneNumber(2)
										   .movies({world::kHeroMov, world::kBirdMov})
										   .screen(world::kGardenWgp)
										   .midiNull()
										   .scenes({{2, "PIC4.SCN"}, {3, world::kGardenScene}})
										   .end()
										   .text()));
	// Where the final movie leads.
	add("END.SCN", textBytes(SceneText()
								 .sceneNumber(3)
								 .movies({world::kBirdMov})
								 .screen(world::kGardenWgp)
								 .midi("..\\midi\\complete.mid", 0)
								 .scenes({{2, "PIC4.SCN"}})
								 .end()
								 .text()));
	// The room is entered by every run: a bitmap is the cheaper to load.
	add(world::kRoomWgp, makeWgpBitmap(makePicture(640, 480, kPictureScene, 11)));
	// Packed, where the room is a bitmap, so that the world holds both kinds of background.
	add(world::kGardenWgp, makeWgpPacked(makePicture(640, 480, kPictureStripes, 12)));

	add(world::kHeroMov, heroObjectFile(assembledScript(world::kHeroScript)));
	MovWriter lamp("LAMP.SPR", world::kRoomWgp);
	lamp.object({"LAMP",
				 {movtag::position(400, 100), movtag::depth(5), movtag::mode(kMovModeRandom, 4),
				  movtag::className("LIGHT")}})
		.motionNumOffset(0)
		.script(assembledScript(kLampScript));
	add(world::kLampMov, lamp.bytes());
	MovWriter bird("BIRD.SPR", world::kGardenWgp);
	// The starting frame 2 of motion 1 relies on BIRD.SPR, made below with one motion of three
	// frames.
	bird.object({"BIRD",
				 {movtag::position(500, 80), movtag::depth(10), movtag::flip(2), movtag::mode(1),
				  movtag::frame(2), movtag::motion(1)}})
		.script(assembledScript(kBirdScript));
	add(world::kBirdMov, bird.bytes());
	// Two motions, because the hero's Up key sets cel 2 1.
	add(world::kHeroSpr, spriteFile(2, 3, 24, 40, 1));
	add(world::kLampSpr, spriteFile(1, 2, 16, 16, 2));
	add(world::kBirdSpr, spriteFile(1, 3, 20, 12, 3));

	// A line leads to another node or ends with a number. Goodbye ends with 2, the result the
	// hero's script tests for; the walk ends with 1. The last line leads back to h1, so the talk
	// can circle until an ending is chosen, and its sound is not among those added here.
	add(world::kTalkDlg, textBytes(DialogueText()
									   .entry({"h1", true, "h2", world::kHelloWav, "Hello there."})
									   .entry({"h1", false, "2", world::kByeWav, "Goodbye."})
									   .entry({"h2", false, "1", world::kStepWav, "Let us walk."})
									   .entry({"h2", true, "h1", "..\\wav\\none.wav", "Say that again?"})
									   .text()));
	add(world::kFrameSpr, makeDialogueFrame(60, 90, pattern(60, 90, 4)));
	add(world::kLeftSpr, spriteFile(1, 3, 45, 70, 5));
	add(world::kRightSpr, spriteFile(1, 3, 50, 75, 6));
	add(world::kKissSpr, spriteFile(1, 4, 55, 50, 7));
	add(world::kStepWav, speech(800, 1200));
	add(world::kHelloWav, speech(3000, -900));
	add(world::kByeWav, speech(1500, 300));
	add(world::kLeafRaw, makeRawSprite(6, 4, pattern(6, 4, 8)));
	// The global files bring their own names, so the kGlobal constants are not used here and have
	// to agree with them.
	for (const auto &file : makeGlobalFiles(drawGlobalFiles(false), false)) {
		add(file.first, file.second);
	}
	return files;
}
