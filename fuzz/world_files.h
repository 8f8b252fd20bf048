// The files of the small world the Game targets run on, made with the kit
// (game_world.h writes them into a data directory; the seeds of the targets
// are these files and variants of them).
//
// A startup scene (-01.SCN: a room with a walking hero, a flickering lamp,
// a bag object, boxes, music and exits: 1 to the garden, 3 to the room
// itself, 4 to a saved game's name) and a second scene (GARDEN.SCN, whose
// exit 2 ends the game and exit 3 leads to itself), the end scene the final
// movie leads to (END.SCN), their backgrounds, three object files with
// scripts, boxes and sounds, their sprite files, a dialogue with speech,
// the dialogue's pictures and the three global files the engine reads at
// start-up.
#pragma once

#include "bytes.h"

#include <string>
#include <utility>
#include <vector>

// Game names of the world's files.
namespace world {
extern const char *const kStartScene; // "-01.SCN"
extern const char *const kGardenScene;
extern const char *const kRoomWgp, *const kGardenWgp;
extern const char *const kHeroMov, *const kLampMov, *const kBirdMov;
extern const char *const kHeroSpr, *const kLampSpr, *const kBirdSpr;
extern const char *const kTalkDlg;
extern const char *const kFrameSpr, *const kLeftSpr, *const kRightSpr, *const kKissSpr;
extern const char *const kStepWav, *const kHelloWav, *const kByeWav;
extern const char *const kLeafRaw;
extern const char *const kGlobalWgp, *const kGlobalSpr, *const kGlobalOvr;
// The dialogue the hero starts: its first node.
extern const char *const kTalkStartNode;
// The hero's script as assembler text.
extern const char *const kHeroScript;
} // namespace world

// Every file of the world by game name, in a fixed order.
std::vector<std::pair<std::string, Bytes>> makeWorldFiles();
// The hero's object file as the world has it, with another script.
Bytes heroObjectFile(const Bytes &script);
// The assembled text; aborts on a text that does not assemble.
Bytes assembledScript(const char *text);
