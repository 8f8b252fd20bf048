// The builder of the sample game: reads the sources in sample/ (scene and
// dialogue text, scripts in the kit's assembler text, the lines to speak,
// the recipes of the sounds and music), draws the pictures (lettered in the
// engine's dialogue font, the one part of the engine it links), and
// writes the whole game in the layout kv reads:
//
//     OUT/DATA/   SCN/, mov/, wgp/, wav/, dlg/, bag/, the global files and
//                 DATA/LOGO.AVI, DATA/INTRO.AVI, DATA/FINAL.AVI
//     OUT/MUSIC/  track03.ogg ... track12.ogg
//
// espeak-ng speaks, sox makes the sounds and music, oggenc encodes the
// music and ffmpeg's Cinepak encoder the movies; every tool is run with its
// random numbers and time stamps fixed, so two builds give the same files.
#pragma once

#include "bytes.h"

#include <mutex>
#include <string>
#include <vector>

struct BuildContext {
	std::string source; // sample/
	std::string data;   // OUT/DATA
	std::string music;  // OUT/MUSIC
	std::string work;   // scratch files, removed at the end
	std::vector<std::string> failures;
	std::mutex lock; // the movies and the music are made side by side

	// Writes data under its game name ("..\wgp\quay.wgp", "-01.SCN").
	bool add(const std::string &gameName, const Bytes &data);
	void fail(const std::string &what) {
		std::lock_guard<std::mutex> hold(lock);
		failures.push_back(what);
	}
};

// Runs a shell command with its output going to OUT's build log; false
// (recorded) when it fails.
bool runTool(BuildContext &ctx, const std::string &command);
std::string quoted(const std::string &s);
// The text of a source file with its line ends made CR LF, as the game's
// text files have them.
bool readGameText(const std::string &path, Bytes *out);
// The 16-bit PCM samples of a WAV file from any tool (any chunk order).
bool readWavSamples(const std::string &path, std::vector<int16_t> *samples, int *rate, int *channels);

void buildPictures(BuildContext &ctx);
void buildObjects(BuildContext &ctx);
void buildTexts(BuildContext &ctx);
void buildSounds(BuildContext &ctx);
void buildMusic(BuildContext &ctx);
// Each movie on a thread of its own: ffmpeg's encoder is the slow part.
void buildMovies(BuildContext &ctx);
