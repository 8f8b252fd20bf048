// kvtool: the command-line companion of kv. Each command reads or writes the
// game's formats with the engine's own code or the authoring kit; its code
// lives in tools/cmd_<name>.cpp, and everything kvtool says about it (the
// list, the usage line, the help) in its entry below.
//
// A command that ends well while the engine reported errors or warnings on
// its input still ends with status 1: what it read was not sound.

#include "command_line.h"
#include "commands.h"

#include "common/util.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// The meaning of status 2, the same for every command.
#define BAD_ARGUMENTS "  2  bad arguments: an unknown option, a missing value, too few or too many\n"

// Commands, in the order the list gives them.
const Command kCommands[] = {
	{"info", "FILE", "what a WGP, SPR, MOV, AVI, packed or raw sprite file holds",
	 "Prints what FILE holds, walked with bounded reads: a background's size and\n"
	 "layout; a sprite file's motions and frames; an object file's sprite file,\n"
	 "background, objects, sounds, boxes and script size; a movie's header and\n"
	 "chunks; a packed stream's units, blocks and checksums (also after the two\n"
	 "bytes that start a global sprite file); a raw sprite's size.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  FILE is sound\n"
	 "  1  FILE is missing, of another kind or damaged: what could be read is\n"
	 "     printed, then the first thing wrong\n" BAD_ARGUMENTS,
	 cmdInfo},
	{"png", "FILE OUT.png [PALETTE.WGP]", "a background, or a sheet of a sprite file's frames, as a PNG",
	 "Writes a background (WGP) in its own palette, or a sheet of a sprite file's\n"
	 "frames (one row per motion; index 0 is transparent), of a global sprite\n"
	 "file's sprites (sixteen a row), or of one packed or raw sprite, as OUT.png.\n"
	 "Sprites take the palette of PALETTE.WGP, or a grey ramp.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  OUT.png was written\n"
	 "  1  FILE or PALETTE.WGP is missing, of another kind or damaged, or OUT.png\n"
	 "     cannot be written\n" BAD_ARGUMENTS,
	 cmdPng},
	{"pack", "IN OUT", "a file as one packed stream",
	 "Writes the whole of IN as one packed stream to OUT, as the game stores its\n"
	 "sprites; kvtool unpack gives IN back.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  OUT was written\n"
	 "  1  IN cannot be read, or OUT cannot be written\n" BAD_ARGUMENTS,
	 cmdPack},
	{"unpack", "IN OUT", "one packed stream, unpacked",
	 "Unpacks the packed stream IN (or the stream of a global sprite file, after\n"
	 "its two first bytes) into OUT. Every block's checksum is verified.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  OUT was written\n"
	 "  1  IN is missing, of another kind or damaged (cut short, a bad token or\n"
	 "     checksum), or OUT cannot be written\n" BAD_ARGUMENTS,
	 cmdUnpack},
	{"scene", "FILE.SCN", "what a scene description asks for, statement by statement",
	 "Parses a scene description with the engine's own parser and prints each\n"
	 "statement as it is read, with what the parser decided (a condition's\n"
	 "result, the object selected, an object file kept, loaded or not), the\n"
	 "engine's messages in step on standard error, then the scene tables it left.\n"
	 "A file in the SCN folder of a data directory is parsed in that directory,\n"
	 "so the object files, backgrounds and bag pictures it names really load; a\n"
	 "file anywhere else is parsed alone, and everything it names is missing.\n"
	 "No music is played.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  the scene parsed and loaded without a message\n"
	 "  1  FILE.SCN is missing, empty or of another kind, or the engine reported\n"
	 "     an error or warning (a missing or damaged file it names, a bad\n"
	 "     statement), or a fatal check stopped the parse (the files being read\n"
	 "     are named)\n" BAD_ARGUMENTS,
	 cmdScene},
	{"render", "DATA_DIR [--frames N] [--keys LIST] [--half] OUT.png",
	 "the game run headless for some frames, its last picture as a PNG",
	 "Runs the game on DATA_DIR on a platform without devices for N frames of its\n"
	 "frame loop, then writes the last composed 640 x 480 screen as OUT.png. A\n"
	 "loop of its own inside a frame (the bag, a dialogue) counts each picture\n"
	 "after its first as one more frame. No sound is played.\n"
	 "\n"
	 "Options:\n"
	 "  --frames N   frames to run, 0 to 1000000 (default 1)\n"
	 "  --keys LIST  taps, comma-separated KEY@N: the key goes down once N\n"
	 "               pictures were presented (title pictures count) and up at\n"
	 "               the next one; KEY is return, space, shift, tab, ctrl,\n"
	 "               escape, up, down, left or right\n"
	 "  --half       write the 320 x 240 picture the window shows\n"
	 "Each option also takes the form --frames=N, --keys=LIST.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  OUT.png was written and the engine reported nothing\n"
	 "  1  DATA_DIR has no startup scene; the game waited for a tap that LIST\n"
	 "     does not give (the message names the taps to add; no picture); OUT.png\n"
	 "     cannot be written; or the engine reported an error or warning on the\n"
	 "     data (the picture is still written)\n" BAD_ARGUMENTS,
	 cmdRender},
	{"frames", "MOVIE.AVI OUT_DIR", "a movie's pictures as PNG files and its sound as a WAV file",
	 "Decodes every picture of MOVIE.AVI as the engine does into\n"
	 "OUT_DIR/frame0000.png, frame0001.png, ... (320 x 200) and writes its sound\n"
	 "as OUT_DIR/sound.wav (8-bit mono 44100 Hz, as stored), then prints the\n"
	 "counts. OUT_DIR is created when missing.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  the whole movie was written\n"
	 "  1  MOVIE.AVI is missing, of another kind or a movie the engine refuses\n"
	 "     (nothing written), or it ends early or damaged (the pictures decoded\n"
	 "     so far are written), or a file cannot be written\n" BAD_ARGUMENTS,
	 cmdFrames},
	{"disasm", "FILE", "an object file's script, or bare byte code, as assembler text",
	 "Prints the script section of an object file (MOV), or a file of bare byte\n"
	 "code (a script dump, what kvtool asm wrote), as the text of the script\n"
	 "assembler (see kit/script_asm.h). Byte code that no statement describes\n"
	 "is printed as raw lines.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  the script was printed\n"
	 "  1  FILE is missing, empty or of another kind, or an object file is\n"
	 "     damaged (the script is still printed when the file holds it whole)\n" BAD_ARGUMENTS,
	 cmdDisasm},
	{"asm", "IN.txt OUT.bin", "assembler text as script byte code",
	 "Assembles the script text IN.txt into byte code in OUT.bin; the text that\n"
	 "kvtool disasm prints gives the same bytes back.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  OUT.bin was written\n"
	 "  1  IN.txt is missing, of another kind or not a script (the line is\n"
	 "     named), or OUT.bin cannot be written\n" BAD_ARGUMENTS,
	 cmdAsm},
	{"font", "OUT.png", "the built-in dialogue font as a sheet of its glyphs",
	 "Draws the 256 glyphs of the dialogue font at twice their size, sixteen\n"
	 "codes a row, each glyph's advance shaded lighter, into OUT.png.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  OUT.png was written\n"
	 "  1  OUT.png cannot be written\n" BAD_ARGUMENTS,
	 cmdFont},
	{"save", "FILE", "a saved game field by field",
	 "Prints a saved game: the scene, the variables that are not 0, every object,\n"
	 "the boxes in use, the object statuses that were set, the bag and the\n"
	 "music. The file is checked by the engine's own reader.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  FILE is a saved game the game would load\n"
	 "  1  FILE is missing or of another kind, or the game would refuse it (the\n"
	 "     reason is given)\n" BAD_ARGUMENTS,
	 cmdSave},
	{"check", "DATA_DIR [--musicpath DIR]",
	 "every file a copy of the game needs: missing, damaged or unplayable ones",
	 "Reads every file the game's data names, from the startup scene through\n"
	 "every scene exit, with the engine's own loaders, and prints one line per\n"
	 "file that is missing, damaged or in a format the engine cannot play (the\n"
	 "file, what it is, what names it, what is wrong), then a summary. Each load\n"
	 "runs in a child process of its own, so a load that would stop the game\n"
	 "ends only that file's check.\n"
	 "\n"
	 "Options:\n"
	 "  --musicpath DIR  the music tracks (default 'MUSIC', as for kv)\n"
	 "\n"
	 "Exit status:\n"
	 "  0  every file the game needs is there and reads as the engine wants it\n"
	 "  1  a problem was found, or DATA_DIR is no directory\n" BAD_ARGUMENTS,
	 cmdCheck},
	{"help", "[COMMAND]", "the list of commands, or what one command does",
	 "Without COMMAND, lists the commands; with it, prints what the command\n"
	 "does, its options and arguments, and its exit statuses, as\n"
	 "'kvtool COMMAND --help' does.\n"
	 "\n"
	 "Exit status:\n"
	 "  0  the help was printed\n" BAD_ARGUMENTS,
	 cmdHelp},
	{nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Looks for an exact match, case included: "scene" is found, "Scene" and "sce" are not. The first
// match wins, so a second entry of the same name could not be reached. The result points into the
// constant table, stays valid for the whole run and is not to be freed. The name itself must not
// be null; both callers make sure there is an argument before they ask.
const Command *findCommand(const char *name) {
	// The null name of the last entry is the only thing that stops this walk, as no count is kept.
	// A new command therefore goes before that entry; one placed after it would be neither found
	// nor listed.
	for (const Command *c = kCommands; c->name; ++c) {
		if (strcmp(c->name, name) == 0) {
			return c;
		}
	}
	return nullptr;
}

// The summary begins the help as a sentence.
void printCommandHelp(const Command &c) {
	// The table keeps each summary in lower case and without a full stop, so that the same words
	// serve the list; here the first letter is raised and the stop added: "a file as one packed
	// stream" becomes "A file as one packed stream." The rest is printed from the second
	// character, so a summary must not be empty. The cast is needed because toupper is undefined
	// for a negative char other than EOF. The help text brings its own last newline.
	printf("Usage: kvtool %s %s\n%c%s.\n\n%s", c.name, c.usage, toupper((unsigned char)c.summary[0]),
		   c.summary + 1, c.help);
}

// Shared by main, for a bare kvtool or a help option, and by cmdHelp without an operand, so these
// give the same list. It goes to standard output, being an answer and not an error.
static void printCommandList() {
	printf("Usage: kvtool COMMAND [ARGS]...\n"
		   "The command-line companion of kv: reads and writes the game's files.\n"
		   "\n"
		   "Commands:\n");
	for (const Command *c = kCommands; c->name; ++c) {
		// Names are padded to seven columns; the longest ones now, such as "unpack", have six
		// letters. A name of more than seven would push its summary out of line with the others.
		printf("  %-7s %s\n", c->name, c->summary);
	}
	printf("\n"
		   "Run 'kvtool help COMMAND' or 'kvtool COMMAND --help' for a command's\n"
		   "arguments, options and exit statuses.\n");
}

// Runs through the table like the other commands, so main's lookup and its check of the engine's
// messages apply to it too. It leads to the list, to one command's help, or to status 2 for a name
// that is not in the table.
int cmdHelp(int argc, char *argv[]) {
	CommandLine line;
	// With no options and at most one operand allowed, "kvtool help png pack" ends here with
	// status 2, and "kvtool help --help" with 0 after printing the help of this command itself.
	const int status = parseCommandLine("help", argc, argv, {}, 0, 1, &line);
	if (status != kRunCommand) {
		return status;
	}
	if (line.operands.empty()) {
		printCommandList();
		return 0;
	}
	const Command *c = findCommand(line.operands[0]);
	if (!c) {
		// An unknown name is a bad argument, hence status 2 as in main, and the message goes to
		// standard error so that redirected help output holds no error text.
		fprintf(stderr, "kvtool: unknown command '%s'\nRun 'kvtool help' for the list of commands.\n",
				line.operands[0]);
		return 2;
	}
	printCommandHelp(*c);
	return 0;
}

// Picks the command by the first argument, runs it, and settles the exit status from two sources:
// what the command returned and what the engine counted while it ran.
int main(int argc, char *argv[]) {
	// The argument count is tested first, so argv[1] is not read when it is absent. Help options
	// count here only in first place: in "kvtool png --help" the first argument is "png", and the
	// option is left to that command's own parsing.
	if (argc < 2 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
		printCommandList();
		return 0;
	}
	const Command *c = findCommand(argv[1]);
	if (!c) {
		// A leading dash only changes the wording: "--frames" is called an unknown option, "frame"
		// an unknown command. An empty argument is also handled, since its first character is the
		// terminating null, and it is called a command.
		fprintf(stderr, "kvtool: unknown %s '%s'\nRun 'kvtool help' for the list of commands.\n",
				argv[1][0] == '-' ? "option" : "command", argv[1]);
		return 2;
	}
	// Shifted by one so that the command finds its own name in argv[0], where the option reader
	// expects it. For "kvtool unpack a b" argc goes from 4 to 3 and argv starts at "unpack", which
	// leaves "a" and "b" as operands.
	const int status = c->run(argc - 1, argv + 1);
	// Read only after the command has returned; taken earlier, the counts would miss what its run
	// reported.
	const int errors = diagnosticErrorCount(), warnings = diagnosticWarningCount();
	// Only a success is overruled. A status of 1 or 2 already stands for a failure and is passed
	// on unchanged, without this extra line. Commands rely on this check: runScene returns 0 after
	// the parse whatever the parser reported, and a single warning is enough to turn that into 1.
	if (status == 0 && (errors || warnings)) {
		// Each count gets its own plural, and 0 takes the "s" too: "1 error and 0 warnings".
		fprintf(stderr, "kvtool %s: the engine reported %d error%s and %d warning%s on its input\n", c->name,
				errors, errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
		return 1;
	}
	return status;
}
