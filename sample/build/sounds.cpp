// Speech (espeak-ng), sound effects and music (sox, then oggenc for the
// music). Every WAV is written again by the kit's writer, so that the
// files have exactly the layout the game's sounds have (a 16-byte format
// chunk, then the data) whatever the tool wrote.

#include "sample_build.h"

#include "wav.h"

#include <fstream>
#include <sstream>

namespace {

struct SourceLine {
	std::vector<std::string> fields; // the words before "|"
	std::string rest;                // after "|"
};

// The lines of a recipe file that are not comments.
std::vector<SourceLine> readRecipes(BuildContext &ctx, const std::string &name) {
	std::vector<SourceLine> lines;
	std::ifstream in(ctx.source + "/" + name);
	if (!in) {
		ctx.fail("cannot read " + ctx.source + "/" + name);
	}
	std::string line;
	while (std::getline(in, line)) {
		const size_t bar = line.find('|');
		if (line.empty() || line[0] == '#' || bar == std::string::npos) {
			continue;
		}
		SourceLine l;
		std::istringstream words(line.substr(0, bar));
		for (std::string w; words >> w;) {
			l.fields.push_back(w);
		}
		l.rest = line.substr(bar + 1);
		l.rest.erase(0, l.rest.find_first_not_of(' '));
		lines.push_back(l);
	}
	return lines;
}

bool isMovieSound(const std::string &name) {
	return name.size() > 6 && name.compare(name.size() - 6, 6, ".movie") == 0;
}

// The 16-bit samples of a tool's WAV file as a game sound of the given
// rate and bits, mono. A movie's sound stays where the tool wrote it.
bool rewriteWav(BuildContext &ctx, const std::string &from, const std::string &name, int bits) {
	if (isMovieSound(name)) {
		return true;
	}
	const std::string gameName = "..\\wav\\" + name + ".wav";
	std::vector<int16_t> samples;
	int rate = 0, channels = 0;
	if (!readWavSamples(from, &samples, &rate, &channels) || channels != 1) {
		ctx.fail("no mono 16-bit samples in " + from);
		return false;
	}
	WavFormat wavFormat;
	wavFormat.rate = rate;
	wavFormat.bits = bits;
	std::vector<uint8_t> bytes;
	if (bits == 8) {
		for (int16_t s : samples) {
			bytes.push_back(uint8_t((s >> 8) + 128));
		}
	} else {
		bytes = pcm16Bytes(samples);
	}
	return ctx.add(gameName, makeWav(wavFormat, bytes));
}

void speak(BuildContext &ctx, const std::string &name, const std::string &voice, const std::string &speed,
		   const std::string &text) {
	const std::string wav = ctx.work + "/" + name + ".wav";
	if (runTool(ctx, "espeak-ng -v " + quoted(voice) + " -s " + quoted(speed) + " -w " + quoted(wav) + " " +
						 quoted(text))) {
		rewriteWav(ctx, wav, name, 16);
	}
}

// "..\wav\k1.wav" -> "k1".
std::string soundBaseName(const std::string &gameName) {
	const size_t slash = gameName.find_last_of('\\');
	std::string base = gameName.substr(slash == std::string::npos ? 0 : slash + 1);
	return base.substr(0, base.rfind('.'));
}

// The dialogue's lines are spoken from its own text: Tessa says the nodes
// whose names begin with j, the keeper the others.
void speakDialogue(BuildContext &ctx) {
	std::ifstream in(ctx.source + "/dialogue/keeper.dlg");
	std::string line;
	while (std::getline(in, line)) {
		std::istringstream words(line);
		std::string id, how, next, speech;
		words >> id >> how >> next >> speech;
		const size_t arrow = line.find("->");
		if (id.empty() || id[0] == ';' || arrow == std::string::npos) {
			continue;
		}
		const bool tessa = id[0] == 'j' || id[0] == 'J';
		speak(ctx, soundBaseName(speech), tessa ? "en+f3" : "en+m3", tessa ? "150" : "140",
			  line.substr(line.find_first_not_of(' ', arrow + 2)));
	}
}

} // namespace

void buildSounds(BuildContext &ctx) {
	for (const SourceLine &l : readRecipes(ctx, "speech.txt")) {
		if (l.fields.size() == 3) {
			speak(ctx, l.fields[0], l.fields[1], l.fields[2], l.rest);
		}
	}
	speakDialogue(ctx);
	for (const SourceLine &l : readRecipes(ctx, "sounds.txt")) {
		if (l.fields.size() != 3) {
			continue;
		}
		const std::string wav = ctx.work + "/" + l.fields[0] + ".wav";
		if (runTool(ctx, "sox -R -D -n -r " + l.fields[1] + " -b 16 -c 1 " + quoted(wav) + " " + l.rest)) {
			rewriteWav(ctx, wav, l.fields[0], std::stoi(l.fields[2]));
		}
	}
}

// Each step of a track is one sox chain of the step's length, its notes
// on the two channels; oggenc's stream serial number is fixed so that the
// track comes out the same every time.
void buildMusic(BuildContext &ctx) {
	int serial = 1;
	for (const SourceLine &l : readRecipes(ctx, "music.txt")) {
		if (l.fields.size() != 4) {
			continue;
		}
		std::string chains;
		std::istringstream steps(l.rest);
		for (std::string step; steps >> step;) {
			chains += chains.empty() ? "" : " : ";
			chains += "synth " + l.fields[2];
			std::istringstream notes(step);
			for (std::string note; std::getline(notes, note, '+');) {
				chains += " " + l.fields[3] + " " + note;
			}
			chains += " vol 0.45";
		}
		const std::string wav = ctx.work + "/" + l.fields[0] + ".wav";
		const std::string ogg = ctx.music + "/" + l.fields[0] + ".ogg";
		if (runTool(ctx, "sox -R -D -n -r 22050 -b 16 -c 2 " + quoted(wav) + " " + chains)) {
			runTool(ctx, "oggenc -Q -s " + std::to_string(serial++) + " -q 2 -o " + quoted(ogg) + " " +
							 quoted(wav));
		}
	}
}
