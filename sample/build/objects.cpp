// The object files (MOV) with their sprite files (SPR): what each brings
// to its scenes, and its script from sample/scripts/NAME.asm.

#include "sample_build.h"

#include "art.h"
#include "mov.h"
#include "script_asm.h"
#include "spr.h"

#include <cctype>

namespace {

// How a motion's pictures become frames: each picture shown for `hold`
// frames, moved down by yOffsets[picture] rows (when given).
struct MotionTiming {
	int hold;
	// Counted by picture, not by frame. A picture past the end of the list is not moved, so an
	// empty list leaves the whole motion in place.
	std::vector<int16_t> yOffsets;
};

struct ObjectFile {
	const char *name; // mov\NAME.mov, its sprites mov\NAME.SPR
	Motions (*draw)();
	// Needs at least one entry, because spriteFile takes size() - 1 as the highest index.
	std::vector<MotionTiming> timing; // by motion; the last one serves the rest
	std::vector<MovObject> objects;
	std::vector<std::string> sounds;
};

const char *const kAnyBackground = "..\\wgp\\quay.wgp"; // the scene's own Screen replaces it

// An entry's name leads to all its files: "tessa" reads scripts/tessa.asm and gives TESSA.SPR and
// tessa.mov.
std::vector<ObjectFile> objectFiles() {
	using namespace movtag;
	return {
		{"tessa",
		 drawTessa,
		 {{1, {}}, {2, {}}},
		 {{"TESSA", {className("HERO"), position(60, kWalkTop), depth(20), mode(1), motion(1)}}},
		 {"..\\wav\\step.wav"}},
		{"quay",
		 drawBoat,
		 {{6, {0, 2}}, {3, {}}},
		 {{"BOAT", {position(150, 262), depth(40), mode(1)}},
		  {"FISH", {position(284, 308), depth(35), mode(kMovModeRandom, 20), motion(2)}}},
		 {"..\\wav\\hello.wav"}},
		{"gull",
		 drawGull,
		 {{1, {}}, {4, {}}},
		 {{"GULL", {className("BIRD"), position(100, 60), depth(50), mode(1)}}},
		 {}},
		{"keeper",
		 drawKeeper,
		 {{10, {}}},
		 {{"KEEPER", {position(380, kWalkTop - 4), depth(25), mode(1)}}},
		 {"..\\wav\\jingle.wav"}},
		{"oilcan",
		 drawOilCan,
		 {{1, {}}},
		 {{"OILCAN", {position(200, 384), depth(30), mode(1)}}},
		 {"..\\wav\\pickup.wav"}},
		{"key", drawKey, {{1, {}}}, {{"KEY", {position(258, 282), depth(30), mode(1)}}}, {}},
		{"rock",
		 drawRock,
		 {{1, {}}},
		 {{"ROCK", {position(300, -60), depth(10), mode(1)}}},
		 {"..\\wav\\crash.wav", "..\\wav\\rumble.wav", "..\\wav\\ouch.wav"}},
		{"gate",
		 drawGate,
		 {{1, {}}},
		 {{"GATE", {position(560, 260), depth(25), mode(3)}}},
		 {"..\\wav\\locked.wav"}},
		{"lamp",
		 drawLamp,
		 {{1, {}}, {3, {}}},
		 {{"LAMP", {position(340, 180), depth(30), mode(1)}}},
		 {"..\\wav\\dry.wav", "..\\wav\\flame.wav"}},
		{"beam", drawBeam, {{3, {}}}, {{"BEAM", {position(180, 36), depth(10), mode(1)}}}, {}},
	};
}

// The cast to unsigned char matters because toupper is undefined for negative values other than
// EOF, which a signed char can hold.
std::string upper(std::string s) {
	for (char &c : s) {
		c = char(toupper((unsigned char)c));
	}
	return s;
}

// Turns each motion's pictures into a ring of frames. Two pictures with hold 6 and yOffsets {0, 2}
// give 12 frames: 0 to 5 show the first picture unmoved, 6 to 11 the second one two rows lower.
Bytes spriteFile(const Motions &motions, const std::vector<MotionTiming> &timing) {
	std::vector<SprMotion> out;
	for (size_t m = 0; m < motions.size(); ++m) {
		// With a single timing entry, motions 0, 1 and 2 all use entry 0.
		const MotionTiming &t = timing[std::min(m, timing.size() - 1)];
		const int n = int(motions[m].size()) * t.hold;
		SprMotion motion;
		for (int k = 0; k < n; ++k) {
			const size_t pic = size_t(k / t.hold);
			const Picture &p = motions[m][pic];
			const int16_t dy = pic < t.yOffsets.size() ? t.yOffsets[pic] : 0;
			// Each frame carries the index of the one after it, and the last carries 0, so the
			// motion repeats: with n = 12, frame 11 leads back to 0.
			motion.push_back(makeSprFrame(p.width, p.height, p.pixels, int16_t((k + 1) % n), 0, dy));
		}
		out.push_back(motion);
	}
	return makeSpr(out);
}

} // namespace

// The sprite file is added before the script is read, so a script that is absent or does not
// assemble still leaves its SPR in place but adds no MOV. The loop goes on after a failure, so one
// run reports the trouble of every object file.
void buildObjects(BuildContext &ctx) {
	for (const ObjectFile &f : objectFiles()) {
		const std::string spr = upper(f.name) + ".SPR";
		ctx.add(std::string("..\\mov\\") + spr, spriteFile(f.draw(), f.timing));
		Bytes source, code;
		std::string why;
		const std::string path = ctx.source + "/scripts/" + f.name + ".asm";
		if (!readFileBytes(path, &source)) {
			ctx.fail("cannot read " + path);
			continue;
		}
		if (!assembleScript(std::string(source.begin(), source.end()), &code, &why)) {
			ctx.fail(path + ": " + why);
			continue;
		}
		// Takes the same string the sprite file was added under, so the name inside the MOV
		// matches it in case too.
		MovWriter mov(spr, kAnyBackground);
		if (!f.sounds.empty()) {
			mov.sounds(f.sounds);
		}
		for (const MovObject &o : f.objects) {
			mov.object(o);
		}
		mov.script(code);
		ctx.add(std::string("..\\mov\\") + f.name + ".mov", mov.bytes());
	}
}
