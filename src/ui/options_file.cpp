/*
 * Finds, reads and writes the player's options file, a text of "key = value" lines.
 * loadOptionsFile reads the text and parseOptionsText takes it line by line through parseValue,
 * which leaves the keys it does not know itself to parseControl. A malformed line or a bad value
 * refuses the whole file, while an unknown key is kept in PlayerOptions::unknown. saveOptionsFile
 * goes the other way: formatOptionsText writes the settings, the changed controls and those
 * unknown lines, and the text replaces the file in one atomic write.
 */
#include "ui/options_file.h"

#include "common/util.h"
#include "saveload/atomic_file.h"
#include "shell/default_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Files longer than this are no options file of ours.
static const long kMaxOptionsFileSize = 64 * 1024;

// A variable that is unset or holds no absolute path is passed over. With neither usable the path
// is empty, for which loadOptionsFile leaves the options as they are and saveOptionsFile writes
// nothing.
std::string optionsFilePath() {
	const char *config = getenv("XDG_CONFIG_HOME");
	if (config && config[0] == '/') {
		return std::string(config) + "/kv/kv.conf";
	}
	const char *home = getenv("HOME");
	if (home && home[0] == '/') {
		return std::string(home) + "/.config/kv/kv.conf";
	}
	return std::string();
}

// The carriage return is cut too, so lines ending in CR LF read the same as others. A string of
// blanks alone comes back empty.
static std::string trimmed(const std::string &s) {
	const size_t first = s.find_first_not_of(" \t\r");
	if (first == std::string::npos) {
		return std::string();
	}
	return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

static const int kMaxKeyNumber = 1023;

static bool parseNumber(const std::string &v, int low, int high, int *out) {
	// At most four digits keep atoi clear of overflow, and digits alone shut out signs and blanks.
	// "0100" is taken as 100, but "00100" is refused for its length.
	if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos) {
		return false;
	}
	const int n = atoi(v.c_str());
	if (n < low || n > high) {
		return false;
	}
	*out = n;
	return true;
}

static bool parseChoice(const std::string &v, const char *yes, const char *no, bool *out) {
	if (v == yes || v == no) {
		*out = (v == yes);
		return true;
	}
	return false;
}

// "key-NAME" or "button-NAME" of a control: "none" or a number in range.
// *known is false for any other key.
static bool parseControl(const std::string &key, const std::string &value, ControlTable *t, bool *known) {
	const bool isKey = key.compare(0, 4, "key-") == 0, isButton = key.compare(0, 7, "button-") == 0;
	const std::string name = isKey ? key.substr(4) : (isButton ? key.substr(7) : std::string());
	int c = 0;
	while (c < NUM_CONTROLS && name != controlName(c)) {
		++c;
	}
	*known = (isKey || isButton) && c < NUM_CONTROLS;
	// An unknown key is no error: true with *known false tells parseOptionsText to keep the line.
	if (!*known) {
		return true;
	}
	int n = kNoInput;
	if (value != "none" &&
		!parseNumber(value, isKey ? 1 : 0, isKey ? kMaxKeyNumber : kMaxJoystickButton, &n)) {
		return false;
	}
	ControlBinding &b = t->bindings[c];
	// "none" takes away both keys of the control; a number goes through assignKey, as a key chosen
	// in the menu does.
	if (isKey && n == kNoInput) {
		b.key = b.altKey = kNoInput;
	} else if (isKey) {
		assignKey(t, c, n);
	} else if (n == kNoInput) {
		b.button = kNoInput;
	} else {
		assignButton(t, c, n);
	}
	return true;
}

// One key's value; false when a known key's value is out of its range.
// *known is false for a key kv does not know.
static bool parseValue(const std::string &key, const std::string &value, PlayerOptions *o, bool *known) {
	*known = true;
	if (key == "music-volume") {
		return parseNumber(value, 0, 100, &o->musicVolume);
	}
	if (key == "sound-volume") {
		return parseNumber(value, 0, 100, &o->soundVolume);
	}
	if (key == "scale") {
		return parseNumber(value, 1, 8, &o->scale);
	}
	if (key == "fullscreen") {
		return parseChoice(value, "yes", "no", &o->fullscreen);
	}
	if (key == "scaling") {
		return parseChoice(value, "smooth", "sharp", &o->smoothScaling);
	}
	return parseControl(key, value, &o->controls, known);
}

bool parseOptionsText(const std::string &text, PlayerOptions *out, std::string *why) {
	// Filled apart and copied out only at the end, so a refused text leaves *out as it was.
	PlayerOptions o;
	size_t pos = 0;
	for (int lineNo = 1; pos < text.size(); ++lineNo) {
		size_t end = text.find('\n', pos);
		end = (end == std::string::npos) ? text.size() : end;
		const std::string line = trimmed(text.substr(pos, end - pos));
		pos = end + 1;
		if (line.empty() || line[0] == '#') {
			continue;
		}
		// The first '=' splits the line, so "a = b=c" is key a with value b=c. A line without one
		// gets an empty key and is refused below.
		const size_t eq = line.find('=');
		const std::string key = eq == std::string::npos ? std::string() : trimmed(line.substr(0, eq));
		const std::string value = eq == std::string::npos ? std::string() : trimmed(line.substr(eq + 1));
		if (key.empty() || key.find_first_of(" \t") != std::string::npos ||
			line.find('\0') != std::string::npos) {
			*why = "line " + std::to_string(lineNo) + " is no 'key = value'";
			return false;
		}
		bool known = false;
		if (!parseValue(key, value, &o, &known)) {
			*why = "line " + std::to_string(lineNo) + ": '" + value + "' is no value of " + key;
			return false;
		}
		if (!known) {
			o.unknown.push_back({key, value});
		}
	}
	*out = o;
	return true;
}

std::string formatOptionsText(const PlayerOptions &o) {
	std::string s = "# kv's options (kv(6)); command-line options override them.\n";
	s += "music-volume = " + std::to_string(o.musicVolume) + "\n";
	s += "sound-volume = " + std::to_string(o.soundVolume) + "\n";
	s += "scale = " + std::to_string(o.scale) + "\n";
	s += std::string("fullscreen = ") + (o.fullscreen ? "yes" : "no") + "\n";
	s += std::string("scaling = ") + (o.smoothScaling ? "smooth" : "sharp") + "\n";
	const ControlTable &d = defaultControls();
	for (int c = 0; c < NUM_CONTROLS; ++c) {
		const ControlBinding &b = o.controls.bindings[c], &def = d.bindings[c];
		auto number = [](int n) { return n == kNoInput ? std::string("none") : std::to_string(n); };
		// Bindings equal to the defaults are not written. altKey has no line of its own: a
		// difference in it alone writes the line of the main key.
		if (b.key != def.key || b.altKey != def.altKey) {
			s += std::string("key-") + controlName(c) + " = " + number(b.key) + "\n";
		}
		if (b.button != def.button) {
			s += std::string("button-") + controlName(c) + " = " + number(b.button) + "\n";
		}
	}
	for (const auto &kv : o.unknown) {
		s += kv.first + " = " + kv.second + "\n";
	}
	return s;
}

bool loadOptionsFile(const std::string &path, PlayerOptions *out) {
	FILE *f = path.empty() ? nullptr : fopen(path.c_str(), "rb");
	if (!f) {
		return true; // no file: the defaults
	}
	std::string text;
	char buf[4096];
	size_t n;
	// Reading stops once the limit is passed, so a huge file is not taken in whole. A file of
	// exactly 65536 bytes still goes on to the parser.
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0 && long(text.size()) <= kMaxOptionsFileSize) {
		text.append(buf, n);
	}
	fclose(f);
	std::string why = "longer than any options file";
	if (long(text.size()) > kMaxOptionsFileSize || !parseOptionsText(text, out, &why)) {
		warning("Refusing the options file '%s' (%s): using the defaults", path.c_str(), why.c_str());
		return false;
	}
	for (const auto &kv : out->unknown) {
		warning("Unknown option '%s' in '%s', kept as it is", kv.first.c_str(), path.c_str());
	}
	return true;
}

bool saveOptionsFile(const std::string &path, const PlayerOptions &o) {
	if (path.empty()) {
		return false;
	}
	const size_t slash = path.rfind('/');
	// A bare file name, or one directly under the root, has no folder to make.
	if (slash != std::string::npos && slash > 0) {
		makeDirectories(path.substr(0, slash).c_str());
	}
	const std::string text = formatOptionsText(o);
	if (!writeFileAtomically(path.c_str(), text.data(), uint32_t(text.size()))) {
		warning("Unable to write the options file '%s': %s", path.c_str(), strerror(errno));
		return false;
	}
	return true;
}
