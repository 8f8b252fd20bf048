// kvtool check as a process, on the built sample game and on damaged copies
// of it: the sample is clean and every one of its files is reached; each
// kind of damage gives exactly one problem line that names the file, what
// names it and what is wrong, and status 1; bad arguments give status 2.

#include "mov.h"
#include "mov_reader.h"
#include "oracle_tools.h"
#include "quote_regex.h"
#include "run_process.h"
#include "temp_dir.h"
#include "wav.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the checker as a child process and judges it by exit status, standard output and standard
// error alone. The clean run reads the built sample directly, while tests that change files work
// on a SampleCopy, so the sample stays intact for the others. The damage test is driven by a
// table: each row alters a fresh copy through the copy's read, write and edit helpers, then its
// check method runs the tool and the output is matched against the row's pattern. Helpers build
// small object files or find the script inside one, so that a row can change chosen bytes.
const std::string kSample = KV_SAMPLE_DIR;

// A copy of the built sample game's DATA and MUSIC.
struct SampleCopy {
	// Must stay declared before data and music, whose initialisers call dir.path(); members are
	// initialised in order of declaration.
	TempDir dir{"kv-check"};
	std::string data = dir.path() + "/DATA", music = dir.path() + "/MUSIC";

	SampleCopy() {
		fs::copy(kSample + "/DATA", data, fs::copy_options::recursive);
		fs::copy(kSample + "/MUSIC", music, fs::copy_options::recursive);
	}
	Bytes read(const std::string &file) const { return readFileBytes(data + "/" + file); }
	// A failed ASSERT returns from this method only, so the caller carries on. The method is const
	// because the damage functions receive the copy as a const reference; it changes files, not
	// members.
	void write(const std::string &file, const Bytes &bytes) const {
		ASSERT_TRUE(writeFileBytes(data + "/" + file, bytes)) << file;
	}
	// Replaces the first occurrence of from in a text file.
	void edit(const std::string &file, const std::string &from, const std::string &to) const {
		const Bytes b = read(file);
		std::string text(b.begin(), b.end());
		const size_t at = text.find(from);
		// Without this check a sample whose text had changed would be written back undamaged, and
		// the test would fail later with a less helpful message.
		ASSERT_NE(at, std::string::npos) << file << " lacks " << from;
		text.replace(at, from.size(), to);
		write(file, Bytes(text.begin(), text.end()));
	}
	// Passes the music folder explicitly, so music problems are reported under this path, which
	// the damage test puts in place of MUSIC.
	ProcessResult check() const { return runProcess({KVTOOL_BINARY, "check", data, "--musicpath", music}); }
};

size_t regularFilesBelow(const std::string &dir) {
	size_t n = 0;
	for (const auto &e : fs::recursive_directory_iterator(dir)) {
		// Adds 1 for a regular file and 0 for anything else, so directories are walked but not
		// counted.
		n += e.is_regular_file();
	}
	return n;
}

// A final newline does not produce an empty last element: "a\nb\n" gives two lines. The damage
// test relies on this when it expects exactly two.
std::vector<std::string> lines(const std::string &text) {
	std::vector<std::string> out;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);) {
		out.push_back(line);
	}
	return out;
}

// The offset of an object file's script bytes.
size_t scriptOffset(const Bytes &mov) {
	struct Finder : MovVisitor {
		const uint8_t *code = nullptr;
		void script(uint16_t, const uint8_t *bytes) override { code = bytes; }
	} finder;
	walkMov(mov, finder);
	return finder.code ? size_t(finder.code - mov.data()) : 0;
}

// An object file of one object with the given tags and no script.
Bytes oneObjectFile(const std::string &object, const std::vector<MovTag> &tags) {
	return MovWriter("OILCAN.SPR", "..\\wgp\\market.wgp").object({object, tags}).script(Bytes()).bytes();
}

TEST(KvtoolCheck, TheSampleGameIsCleanAndEveryFileOfItIsReached) {
	TempDir tmp("kv-check-tmp");
	// Counted from the disk rather than written as a number, so the sample may grow without a
	// change here. A file that no scene leads to makes the tool's count smaller and fails the
	// comparison.
	const std::string files =
		std::to_string(regularFilesBelow(kSample + "/DATA") + regularFilesBelow(kSample + "/MUSIC"));
	// Two spellings of one request: the option after the folder with its value apart, then before
	// it with an equals sign and a trailing slash on the folder. Both must print the same summary.
	const std::vector<std::vector<std::string>> runs = {
		{KVTOOL_BINARY, "check", kSample + "/DATA", "--musicpath", kSample + "/MUSIC"},
		{KVTOOL_BINARY, "check", "--musicpath=" + kSample + "/MUSIC", kSample + "/DATA/"},
	};
	for (const auto &argv : runs) {
		// TMPDIR points the child at an empty folder of the test's own, so that leftovers can be
		// detected afterwards.
		const ProcessResult r = runProcess(argv, {"TMPDIR=" + tmp.path()});
		EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
		EXPECT_EQ(r.out, "kvtool check: " + files + " files checked, 0 problems\n");
		EXPECT_EQ(r.err, "");
	}
	// Nothing was left behind in the temporary directory.
	EXPECT_TRUE(fs::is_empty(tmp.path()));
}

// Names are found whatever their letter case, as the engine finds them.
TEST(KvtoolCheck, LetterCaseOfTheFilesDoesNotMatter) {
	SampleCopy copy;
	// Changes the case of a folder, a scene and an object file, while the names inside the game's
	// files stay as they were.
	fs::rename(copy.data + "/wgp", copy.data + "/WGP");
	fs::rename(copy.data + "/SCN/CLIFF.SCN", copy.data + "/SCN/cliff.scn");
	fs::rename(copy.data + "/mov/beam.mov", copy.data + "/mov/BEAM.MOV");
	const ProcessResult r = copy.check();
	EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
	EXPECT_NE(r.out.find(", 0 problems\n"), std::string::npos) << r.out;
}

// One row of the table: a label for failure messages, the change made to a fresh copy, and the
// report expected from it.
struct Damage {
	const char *what;
	std::function<void(const SampleCopy &)> damage;
	// The one problem line, as a regular expression; MUSIC stands for the
	// music path given.
	std::string line;
};

TEST(KvtoolCheck, EachDamageIsNamedOnceWithWhatNamesIt) {
	// Needed by the mono track row, which encodes its own Ogg file.
	REQUIRE_TOOL("oggenc", "vorbis-tools");
	const Damage damages[] = {
		{"a missing background", [](const SampleCopy &c) { fs::remove(c.data + "/wgp/cliff.wgp"); },
		 R"(wgp/cliff\.wgp: background \(from SCN/CLIFF\.SCN\): missing)"},
		{"a truncated object file that four scenes name",
		 [](const SampleCopy &c) { fs::resize_file(c.data + "/mov/tessa.mov", 40); },
		 R"(mov/tessa\.mov: object file \(from SCN/-01\.SCN, SCN/MARKET\.SCN, SCN/CLIFF\.SCN and 1 more\): )"
		 R"(damaged: Object file '\.\.\\mov\\tessa\.mov' is cut short)"},
		{"a sprite file with a bad checksum",
		 [](const SampleCopy &c) {
			 Bytes b = c.read("mov/GATE.SPR");
			 // Inverting all eight bits guarantees a different value, whatever the checksum was.
			 b[14] ^= 0xFF; // the checksum of the first frame's first block
			 c.write("mov/GATE.SPR", b);
		 },
		 R"(mov/GATE\.SPR: sprite file \(from mov/gate\.mov\): damaged: Invalid checksum, )"
		 R"(expected 0x[0-9A-F]+ got 0x[0-9A-F]+)"},
		{"a dialogue naming a missing speech file",
		 [](const SampleCopy &c) { c.edit("dlg/keeper.dlg", "k2.wav", "k9.wav"); },
		 R"(wav/k9\.wav: sound \(from dlg/keeper\.dlg\): missing)"},
		{"a missing face sprite", [](const SampleCopy &c) { fs::remove(c.data + "/wgp/tessaf.spr"); },
		 R"(wgp/tessaf\.spr: face sprite \(from mov/keeper\.mov\): missing)"},
		{"a WAV file as a music track",
		 [](const SampleCopy &c) {
			 fs::copy_file(c.data + "/wav/step.wav", c.music + "/track05.ogg",
						   fs::copy_options::overwrite_existing);
		 },
		 R"(MUSIC/track05\.ogg: music track of '\.\.\\midi\\caves\.mid' \(from SCN/CLIFF\.SCN\): )"
		 R"(unsupported format: Invalid \.ogg file)"},
		{"a mono music track",
		 [](const SampleCopy &c) {
			 const std::string wav = c.dir.path() + "/mono.wav", ogg = c.music + "/track10.ogg";
			 // 6615 samples at 22050 per second last 0.3 s. The values climb from -10000 to 9600
			 // and start again every 50 samples.
			 std::vector<int16_t> tone(6615);
			 for (size_t i = 0; i < tone.size(); ++i) {
				 tone[i] = int16_t((i % 50) * 400 - 10000);
			 }
			 ASSERT_TRUE(writeFileBytes(wav, makeWav(WavFormat(), pcm16Bytes(tone))));
			 ASSERT_TRUE(runQuiet("oggenc -Q -o " + ogg + " " + wav));
		 },
		 R"(MUSIC/track10\.ogg: music track of '\.\.\\midi\\telquad\.mid' \(from SCN/LIGHT\.SCN\): )"
		 R"(unsupported format: Unhandled ogg/pcm format ch 1 rate 22050)"},
		{"a sound at a rate the mixer does not take",
		 [](const SampleCopy &c) {
			 WavFormat f;
			 // Only the rate departs from the default format, so the rate alone can be the reason
			 // for the refusal.
			 f.rate = 8000;
			 c.write("wav/crash.wav", makeWav(f, pcm16Bytes(std::vector<int16_t>(800, 0))));
		 },
		 R"(wav/crash\.wav: sound \(from mov/rock\.mov\): unsupported format: )"
		 R"(Unhandled wav/pcm format compression 1 channels 1 rate 8000 bits 16)"},
		{"a sound cut short, which the mixer would play as far as it goes",
		 [](const SampleCopy &c) { fs::resize_file(c.data + "/wav/crash.wav", 1000); },
		 R"(wav/crash\.wav: sound \(from mov/rock\.mov\): damaged: its data chunk claims \d+ bytes, )"
		 R"(the file holds 956 after its 44-byte header)"},
		{"a sound cut inside its header, which the mixer refuses",
		 [](const SampleCopy &c) { fs::resize_file(c.data + "/wav/crash.wav", 20); },
		 R"(wav/crash\.wav: sound \(from mov/rock\.mov\): damaged: it ends at byte 20, inside its 44-byte )"
		 R"(header)"},
		{"a whole sound with a chunk before its data, which the mixer does not read",
		 [](const SampleCopy &c) {
			 Bytes b = c.read("wav/crash.wav");
			 const Bytes list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
			 // Offset 36 is where the data chunk starts: 12 bytes of RIFF header, then a format
			 // chunk of 8 + 16 bytes.
			 b.insert(b.begin() + 36, list.begin(), list.end());
			 // The RIFF size leaves out the first 8 bytes and is stored low byte first. It must
			 // grow with the 12 inserted bytes, or the file would be damaged rather than merely
			 // unsupported.
			 const uint32_t riff = uint32_t(b.size() - 8);
			 for (int k = 0; k < 4; ++k) {
				 b[4 + k] = uint8_t(riff >> (8 * k));
			 }
			 c.write("wav/crash.wav", b);
		 },
		 R"(wav/crash\.wav: sound \(from mov/rock\.mov\): unsupported format: not a WAV file the mixer )"
		 R"(reads .*)"},
		{"a scene exit to a missing scene",
		 [](const SampleCopy &c) { c.edit("SCN/LIGHT.SCN", "1 CLIFF.SCN", "1 NOWHERE.SCN"); },
		 R"(SCN/NOWHERE\.SCN: scene \(from SCN/LIGHT\.SCN\): missing)"},
		{"a script with an unknown opcode",
		 [](const SampleCopy &c) {
			 Bytes b = c.read("mov/quay.mov");
			 const size_t at = scriptOffset(b);
			 ASSERT_GT(at, 0u);
			 // Opcodes are stored low byte first: 0x0F then 0x27 is 0x270F, which is 9999. The
			 // offset 2 is the "byte 2" of the expected message, counted from the start of the
			 // script.
			 b[at + 2] = 0x0F; // the first statement's first condition becomes 9999
			 b[at + 3] = 0x27;
			 c.write("mov/quay.mov", b);
		 },
		 R"(mov/quay\.mov: object file \(from SCN/-01\.SCN, SCN/CLIFF\.SCN\): damaged: its script cannot be )"
		 R"(read from )"
		 R"(statement 0 \(byte 0\): unknown condition opcode 9999 at byte 2)"},
		{"an object file that stops a loader at its fatal check",
		 [](const SampleCopy &c) {
			 // Index 12 lies outside the range 0 to 9 that the quoted check allows.
			 c.write("mov/oilcan.mov", oneObjectFile("OILCAN", {movtag::variable(12, 1)}));
		 },
		 R"(mov/oilcan\.mov: object file \(from SCN/MARKET\.SCN\): damaged: the engine stops at its check )"
		 R"('var >= 0 && var < 10' in tagVariable)"},
		{"two object files of a scene with one object name",
		 [](const SampleCopy &c) { c.write("mov/oilcan.mov", oneObjectFile("TESSA", {})); },
		 R"(SCN/MARKET\.SCN: scene \(from SCN/-01\.SCN, SCN/CLIFF\.SCN\): damaged: reading )"
		 R"('\.\.\\mov\\oilcan\.mov' for it: Duplicate object name TESSA)"},
	};
	for (const Damage &d : damages) {
		// A new copy for each row keeps one row's damage from adding problems to the next.
		SampleCopy copy;
		d.damage(copy);
		const ProcessResult r = copy.check();
		EXPECT_EQ(r.exitCode, 1) << d.what << "\n" << r.out << r.err;
		// No signal may have ended the process: even the row that trips the engine's fatal check
		// has to come back as a report.
		EXPECT_EQ(r.signal, 0) << d.what;
		EXPECT_EQ(r.err, "") << d.what;
		std::string expected = d.line;
		if (expected.compare(0, 5, "MUSIC") == 0) {
			// The path is only known at run time and may hold characters special to a regular
			// expression, hence the quoting. The 5 is the length of "MUSIC", so "MUSIC/track05"
			// keeps "/track05".
			expected = quoteRegex(copy.music) + expected.substr(5);
		}
		const std::vector<std::string> out = lines(r.out);
		// Guards out[0] and out[1] below. A second problem line for the same damage fails here
		// too, and ends the whole test at that row.
		ASSERT_EQ(out.size(), 2u) << d.what << "\n" << r.out;
		EXPECT_TRUE(std::regex_match(out[0], std::regex(expected))) << d.what << "\n" << out[0];
		// regex_match must cover the whole line, so the singular "1 problem" is required and "1
		// problems" would fail.
		EXPECT_TRUE(std::regex_match(out[1], std::regex(R"(kvtool check: \d+ files checked, 1 problem)")))
			<< d.what << "\n"
			<< out[1];
	}
}

// Status 2 is for a command line that cannot be understood. The last row is well formed but names
// a folder that does not exist, and so gives 1. In every row the message goes to standard error
// and standard output stays empty.
TEST(KvtoolCheck, BadArgumentsGiveStatusTwo) {
	const std::string data = kSample + "/DATA";
	const struct {
		std::vector<std::string> args;
		int status;
		const char *err; // a part of the message, or empty
	} cases[] = {
		{{}, 2, "Usage: kvtool check DATA_DIR"},
		{{data, data}, 2, "Usage: kvtool check DATA_DIR"},
		{{data, "--frobnicate"}, 2, "unknown option '--frobnicate'"},
		{{data, "--musicpath"}, 2, "option '--musicpath' needs a value"},
		{{kSample + "/no such folder"}, 1, "is not a directory"},
	};
	for (const auto &c : cases) {
		std::vector<std::string> argv = {KVTOOL_BINARY, "check"};
		argv.insert(argv.end(), c.args.begin(), c.args.end());
		const ProcessResult r = runProcess(argv);
		EXPECT_EQ(r.exitCode, c.status) << r.err;
		EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
		EXPECT_EQ(r.out, "");
	}
}

} // namespace
