// Seeds of the targets that run a Game: the world's own files (what each
// target replaces) and a few variants that reach further.
#include "scene_text.h"
#include "script_asm.h"
#include "seeds.h"
#include "spr.h"
#include "world_files.h"

#include <map>

namespace {

// The world is built on the first call and kept in a static map, so later calls cost a lookup. The
// map does not change after that, which keeps the returned references valid to the end of the
// program. A name the world lacks makes at() throw std::out_of_range.
const Bytes &worldFile(const std::string &name) {
	static std::map<std::string, Bytes> files;
	if (files.empty()) {
		for (const auto &f : makeWorldFiles()) {
			files[f.first] = f.second;
		}
	}
	return files.at(name);
}

Bytes textBytes(const std::string &s) {
	return Bytes(s.begin(), s.end());
}

} // namespace

void seedSpr(const SeedWriter &out) {
	out.add("hero", worldFile(world::kHeroSpr));
	out.add("lamp", worldFile(world::kLampSpr));
	out.add("kiss", worldFile(world::kKissSpr));
	out.add("solid-wide", makeSpr({{makeSolidSprFrame(300, 2, 7), makeSolidSprFrame(1, 1, 0)}}));
	out.add("empty", makeSpr({}));
}

void seedMov(const SeedWriter &out) {
	out.add("hero", worldFile(world::kHeroMov));
	out.add("lamp", worldFile(world::kLampMov));
	out.add("bird", worldFile(world::kBirdMov));
	// The hero's sounds, boxes and object stay as in the world; just the script is empty.
	out.add("no-script", heroObjectFile(Bytes()));
}

// The scripts of the world and one statement per kind of opcode family.
void seedScript(const SeedWriter &out) {
	out.add("hero", assembledScript(world::kHeroScript));
	// One byte longer than "hero", so exactly one of the two seeds has an odd length.
	out.add("hero-odd", [] {
		Bytes b = assembledScript(world::kHeroScript);
		b.push_back(0);
		return b;
	}());
	// assembledScript aborts the program when a line does not assemble, so a renamed opcode or a
	// changed operand list stops the seeding here.
	out.add("positions", assembledScript("statement\n"
										 "\tcop_isObjectInRect self 0 0 640 480\n"
										 "\tcop_testObjectTransformXPos self 1 2 3 4 5 6 7\n"
										 "\tcop_isObjectInBox 1 self 0 1 0 1 1 0 0 1 0 1 1 0\n"
										 "do\n"
										 "\toop_setupObjectPos_122 self 0 1 0 1 1 0 0 1 0 1 1 0 1 2\n"
										 "\toop_adjustObjectPos_vv1v1v \"LAMP\" 1 2 3 4\n"
										 "\toop_translateObjectXPos self 3 4 5 6\n"
										 "\toop_setObjectMode \"LAMP\" 2 7\n"
										 "end\n"));
	out.add("world", assembledScript("statement\n"
									 "\tcop_testVar 8 in 0..3\n"
									 "\tcop_isCurrentBagObject \"LEAF\"\n"
									 "do\n"
									 "\toop_evalVar 1 = 1\n"
									 "\toop_removeObjectFromBag \"LEAF\"\n"
									 "\toop_clipBoxes 1 2 3 4\n"
									 "\toop_disableBox 1 0\n"
									 "\toop_getSceneNumberInVar 9\n"
									 "\toop_playSoundLowerPriority 2 1\n"
									 "\toop_switchSceneCopyBoxes 1\n"
									 "stop\n"
									 "end\n"));
}

void seedScn(const SeedWriter &out) {
	out.add("room", worldFile(world::kStartScene));
	out.add("garden", worldFile(world::kGardenScene));
	// Reaches what the room and the garden leave out: a condition ahead of the scene number, two
	// tests in one condition, a "Disable" box, and the Random and Put forms of Init.
	out.add("conditions",
			textBytes(SceneText()
						  .when({{1, "==", "0"}, {2, "<", "SceneNumber"}})
						  .sceneNumber(3)
						  .movies({world::kHeroMov})
						  .screen(world::kGardenWgp)
						  .object("HERO", {"Class HERO", "Memory [2] 5", "CoordX 40", "CoordY 60",
										   "AddCoordX 3", "AddCoordY -4", "Move 1", "Cel 2 1", "Mirror XY",
										   "Init Random 3", "Init Put", "LoadStatus [1]"})
						  .bag(10, 20, {{"LEAF", world::kLeafRaw}, {"NONE", "..\\bag\\none.raw"}})
						  .boxes({{3, "Disable", 1, 2, 3, 4}, {20, "Mix", 0, 0, 639, 479, 1, 2, 3}})
						  .scenes({{1, world::kStartScene}, {2, "PIC4.SCN"}})
						  .end()
						  .text()));
}

void seedDlg(const SeedWriter &out) {
	const Bytes &talk = worldFile(world::kTalkDlg);
	// The target's input is a prefix followed by the dialogue text. Here 6 is followed by 12 more
	// bytes before the text starts; in the plain seed below the prefix is a single 0.
	Bytes withKeys = {6, 0, 1, 2, 1, 0, 1, 2, 1, 2, 1, 3, 1};
	withKeys.insert(withKeys.end(), talk.begin(), talk.end());
	out.add("talk-keys", withKeys);
	Bytes plain = {0};
	plain.insert(plain.end(), talk.begin(), talk.end());
	out.add("talk", plain);
}

// Every file of the world once, with a few input events before it.
void seedGame(const SeedWriter &out) {
	// The list is taken directly and not through worldFile, because the position in it matters and
	// the map would sort by name.
	const std::vector<std::pair<std::string, Bytes>> files = makeWorldFiles();
	for (size_t i = 0; i < files.size(); ++i) {
		// The first byte is the file's position in makeWorldFiles, so adding a file in the middle
		// of that list shifts the number of those after it. Nine fixed bytes follow, then the file
		// itself.
		Bytes in = {uint8_t(i), 4, 6, 2, 7, 2, 0, 1, 2, 3};
		in.insert(in.end(), files[i].second.begin(), files[i].second.end());
		out.add("file-" + std::to_string(i), in);
	}
}
