#include "check_data.h"

#include "check_child.h"
#include "check_loads.h"

#include "common/file.h"
#include "common/fs.h"
#include "dialogue/dialogue.h"
#include "game/fixed_names.h"
#include "game/game.h"
#include "game/music_tracks.h"
#include "resources/resource.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A load that runs longer than this is taken for a hang of the engine's.
const unsigned kLoadSeconds = 120;

// The set of loadDialogueSprite that holds the closing animation.
const int kClosingSet = kDialogueSpeakerClosing;

enum ItemKind {
	kScene,
	kObject,
	kSprite,
	kBackground,
	kTitle,
	kBagPicture,
	kSound,
	kDialogue,
	kFace,
	kClosing,
	kFrame,
	kBagPanel,
	kGlobalSprites,
	kOverlay,
	kMusic,
	kMovie,
};

// What each kind is called in a problem line, and the loader that reads it:
// a file is read once by each loader that takes it.
const struct {
	const char *noun;
	const char *loader;
} kKinds[] = {
	{"scene", "scn"},
	{"object file", "mov"},
	{"sprite file", "spr"},
	{"background", "wgp"},
	{"title picture", "wgp"},
	{"bag picture", "bag"},
	{"sound", "wav"},
	{"dialogue", "dlg"},
	{"face sprite", "face"},
	{"closing animation", "face"},
	{"dialogue frame", "frame"},
	{"bag panel", "wgp"},
	{"global sprite file", "globals"},
	{"game-over picture", "globals"},
	{"music track", "music"},
	{"movie", "movie"},
};

// Where a region's messages go besides an item.
enum { kDropped = -1, kInContext = -2 };

struct Item {
	ItemKind kind;
	std::string name; // as the data or the engine gives it
	std::string node; // a dialogue's first line
	std::string file; // shown: relative to the data directory, or the track's path
	bool present = true;
	bool unsupported = false; // the engine reads it but cannot play it
	std::string cut;          // why it is cut short: damaged, whatever the engine made of it
	int sameAs = -1;          // a music name whose track another item checked
	std::vector<std::string> referrers;
	std::vector<std::string> messages; // the engine's, while reading it
	std::string fatal;
	std::vector<std::string> findings; // what no message of the engine's says
};

// A message of a load that a scene's parse made, kept until every file has
// been checked alone: only what the file's own check did not say is the
// scene's problem (objects of two files with one name, too many frames).
struct InContext {
	int scene;
	RegionKind region;
	std::string name, text;
	bool fatal;
};

std::string lower(std::string s) {
	for (char &c : s) {
		c = char(tolower((unsigned char)c));
	}
	return s;
}

bool contains(const std::vector<std::string> &list, const std::string &s) {
	for (const std::string &t : list) {
		if (t == s) {
			return true;
		}
	}
	return false;
}

void addOnce(std::vector<std::string> *list, const std::string &s) {
	if (!contains(*list, s)) {
		list->push_back(s);
	}
}

bool readable(const std::string &path) {
	File f;
	return f.open(path.c_str(), "rb");
}

std::string fixedPath(const std::string &name) {
	char *p = fixPath(name.c_str());
	const std::string s = p ? p : name;
	free(p);
	return s;
}

bool endsWith(const std::string &s, const char *suffix) {
	const std::string t(suffix);
	return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

class DataCheck {
public:
	explicit DataCheck(Game &g) : _g(g) {}
	void run();
	int report();

private:
	std::string keyOf(ItemKind kind, const std::string &file, const std::string &node) const;
	std::string fileOf(ItemKind kind, const std::string &name, bool *present) const;
	// The item of a file; a new one is checked in its turn when queued.
	int add(ItemKind kind, const std::string &name, const std::string &referrer, const std::string &node = "",
			bool queued = true);
	int find(ItemKind kind, const std::string &name) const;
	void check(int i);
	void take(int i, const ChildOutcome &out);
	int regionOwner(int i, const ChildRegion &r);
	void deliver(int i, int owner, const ChildRegion &r, const std::string &text, bool fatal);
	void takeRecord(int i, const std::vector<std::string> &record);
	void addReference(int i, const std::vector<std::string> &record);
	void addDialogueFiles();
	void checkGlobals();
	void checkMusic(int i);
	void judgeInContext();
	std::string what(const Item &it) const;
	std::string referrersText(const std::vector<std::string> &referrers) const;

	Game &_g;
	std::vector<Item> _items;
	std::map<std::string, int> _keys;
	std::map<std::string, int> _tracks; // track path -> the music item that checked it
	std::deque<int> _queue;
	std::vector<InContext> _inContext;
	bool _dialogueFilesAdded = false;
};

std::string DataCheck::keyOf(ItemKind kind, const std::string &file, const std::string &node) const {
	return std::string(kKinds[kind].loader) + ":" + lower(file) + (kind == kDialogue ? "#" + node : "");
}

std::string DataCheck::fileOf(ItemKind kind, const std::string &name, bool *present) const {
	*present = true;
	if (kind == kMusic) {
		return name; // the track's path once the engine has mapped it
	}
	if (kind == kMovie) {
		*present = readable(std::string(_g._dataPath) + "/" + name);
		return name;
	}
	const char *rel = _g._fs->relativePath(name.c_str());
	*present = rel != nullptr;
	return rel ? rel : fixedPath(name);
}

int DataCheck::add(ItemKind kind, const std::string &name, const std::string &referrer,
				   const std::string &node, bool queued) {
	Item it;
	it.kind = kind;
	it.name = name;
	it.node = node;
	it.file = fileOf(kind, name, &it.present);
	const std::string key = keyOf(kind, it.file, node);
	const auto found = _keys.find(key);
	if (found != _keys.end()) {
		addOnce(&_items[found->second].referrers, referrer);
		return found->second;
	}
	it.referrers.push_back(referrer);
	_items.push_back(it);
	const int i = int(_items.size()) - 1;
	_keys[key] = i;
	if (queued) {
		_queue.push_back(i);
	}
	return i;
}

int DataCheck::find(ItemKind kind, const std::string &name) const {
	bool present;
	const auto found = _keys.find(keyOf(kind, fileOf(kind, name, &present), ""));
	return found == _keys.end() ? -1 : found->second;
}

void DataCheck::run() {
	checkGlobals();
	if (!_g._isDemo) {
		for (const char *movie : kOpeningMovies) {
			add(kMovie, movie, "played at start-up");
		}
	}
	for (const char *picture : kTitleBitmaps) {
		add(kTitle, picture, "shown at start-up");
	}
	if (_g._startupScene) {
		add(kScene, _g._startupScene, "the startup scene");
	} else {
		const int scene = add(kScene, kStartupScenes[0], "the startup scene");
		_items[scene].findings.push_back(std::string("and so is SCN/") + kStartupScenes[1]);
	}
	add(kMusic, kGameOverMusic, "played when the game is over");
	add(kMovie, kFinalMovie, "played at the end");
	add(kScene, kEndScene, "entered after the final movie");
	while (!_queue.empty()) {
		const int i = _queue.front();
		_queue.pop_front();
		check(i);
	}
	judgeInContext();
}

void DataCheck::check(int i) {
	const Item it = _items[i]; // the table grows while the outcome is taken
	if (!it.present) {
		return;
	}
	Game &g = _g;
	const char *name = it.name.c_str();
	std::function<void()> load;
	switch (it.kind) {
	case kScene: load = [&] { checkSceneLoad(g, name); }; break;
	case kObject: load = [&] { checkObjectLoad(g, name); }; break;
	case kBackground:
	case kTitle: load = [&] { checkBackgroundLoad(g, name); }; break;
	case kBagPicture: load = [&] { checkBagPictureLoad(g, name); }; break;
	case kSound: load = [&] { checkSoundLoad(g, name); }; break;
	case kDialogue: load = [&] { checkDialogueLoad(g, name, it.node.c_str()); }; break;
	case kFace: load = [&] { checkFaceLoad(g, name, 0); }; break;
	case kClosing: load = [&] { checkFaceLoad(g, name, kClosingSet); }; break;
	case kFrame: load = [&] { checkFrameSpriteLoad(g); }; break;
	case kMusic: load = [&] { checkMusicLoad(g, name); }; break;
	case kMovie: {
		const std::string path = std::string(g._dataPath) + "/" + it.name;
		load = [path] { checkMovieLoad(path.c_str()); };
		break;
	}
	default: return; // read with another file
	}
	const ChildOutcome out = runInChild(load, kLoadSeconds);
	take(i, out);
	if (it.kind == kMusic) {
		checkMusic(i);
	}
}

// The global files are read together, as the main loop reads them.
void DataCheck::checkGlobals() {
	const std::string start = "read at start-up";
	const int sprites = add(kGlobalSprites, kGlobalSprName, start, "", false);
	add(kBagPanel, kGlobalWgpName, start, "", false);
	if (!_g._isDemo) {
		add(kOverlay, kGlobalOvrName, start, "", false);
	}
	Game &g = _g;
	take(sprites, runInChild([&] { checkGlobalsLoad(g); }, kLoadSeconds));
}

void DataCheck::take(int i, const ChildOutcome &out) {
	for (size_t k = 0; k < out.regions.size(); ++k) {
		const ChildRegion &r = out.regions[k];
		const int owner = regionOwner(i, r);
		for (const std::string &m : r.messages) {
			deliver(i, owner, r, m, false);
		}
		if (int(k) == out.fatalRegion) {
			deliver(i, owner, r, out.fatal, true);
		}
	}
	for (const std::vector<std::string> &record : out.records) {
		takeRecord(i, record);
	}
}

// The item a region's messages are about.
int DataCheck::regionOwner(int i, const ChildRegion &r) {
	const Item &it = _items[i];
	if (r.kind == kRegionStart || r.kind == kRegionScene) {
		return i;
	}
	switch (it.kind) {
	case kScene: return kInContext;
	case kObject: return r.kind == kRegionSprite ? add(kSprite, r.name, "from " + it.file, "", false) : i;
	case kDialogue: return r.kind == kRegionSound ? kDropped : i; // the speech is checked on its own
	case kGlobalSprites: {
		const int owner = r.kind == kRegionPicture ? find(kBagPanel, r.name) : find(kOverlay, r.name);
		return owner >= 0 ? owner : i;
	}
	default: return i;
	}
}

void DataCheck::deliver(int i, int owner, const ChildRegion &r, const std::string &text, bool fatal) {
	if (owner == kInContext) {
		_inContext.push_back({i, r.kind, r.name, text, fatal});
	} else if (owner >= 0 && fatal) {
		_items[owner].fatal = text;
	} else if (owner >= 0) {
		addOnce(&_items[owner].messages, text);
	}
}

void DataCheck::takeRecord(int i, const std::vector<std::string> &record) {
	Item &it = _items[i];
	const std::string &what = record[0];
	if (what == "ref" && record.size() >= 3) {
		addReference(i, record);
	} else if (what == "problem" && record.size() >= 2) {
		addOnce(&it.findings, record[1]);
	} else if (what == "unplayable") {
		it.unsupported = true;
	} else if (what == "cut" && record.size() >= 2) {
		it.cut = record[1];
	} else if (what == "refused") {
		it.unsupported = true;
		if (it.messages.empty()) {
			it.findings.push_back("not a movie the player plays");
		}
	} else if (what == "empty" && it.messages.empty()) {
		it.findings.push_back("it holds no frame");
	}
}

void DataCheck::addReference(int i, const std::vector<std::string> &record) {
	const std::string &kind = record[1], &name = record[2];
	const std::string from = "from " + _items[i].file;
	if (name.empty()) {
		return;
	}
	static const struct {
		const char *word;
		ItemKind kind;
	} kRefKinds[] = {
		{"background", kBackground}, {"music", kMusic}, {"object", kObject},
		{"bag", kBagPicture},        {"sound", kSound}, {"face", kFace},
	};
	for (const auto &k : kRefKinds) {
		if (kind == k.word) {
			add(k.kind, name, from);
		}
	}
	if (kind == "dialogue") {
		add(kDialogue, name, from, record.size() > 3 ? record[3] : "");
		addDialogueFiles();
	} else if (kind == "exit" && endsWith(name, "SCN")) {
		if (name != kEndOfGameScene) {
			add(kScene, name, from);
		}
	} else if (kind == "exit" && !endsWith(name, "SAV")) {
		add(kObject, name, from); // the scene switch loads any other name as an object file
	}
}

void DataCheck::addDialogueFiles() {
	if (_dialogueFilesAdded) {
		return;
	}
	_dialogueFilesAdded = true;
	const std::string every = "shown in every dialogue";
	add(kFrame, kDialogueFrameSpriteFile, every);
	add(kClosing, kDialogueClosingSpriteFile, "shown at the end of a dialogue that ends with 100");
	add(kMusic, kDialogueMusic, "played in every dialogue");
}

// The engine maps the music name to a track under the music path; two names
// of one track make one check.
void DataCheck::checkMusic(int i) {
	Item &it = _items[i];
	char path[kMusicTrackPathSize];
	const int number = findMusicTrack(it.name.c_str());
	if (number == 0 || !musicTrackPath(_g._musicPath, number, path, sizeof(path))) {
		return; // no track is mapped to it: the engine's warning says so
	}
	const std::string track = path;
	it.file = track;
	const auto same = _tracks.find(track);
	if (same != _tracks.end()) {
		it.sameAs = same->second;
		for (const std::string &r : it.referrers) {
			addOnce(&_items[same->second].referrers, r);
		}
		return;
	}
	_tracks[track] = i;
	if (it.unsupported && !readable(track)) {
		it.present = false;
	}
}

// A message of a scene's own load that the file's own check did not give
// is the scene's problem.
void DataCheck::judgeInContext() {
	static const struct {
		RegionKind region;
		ItemKind kind;
	} kRegionKinds[] = {
		{kRegionObject, kObject},   {kRegionSprite, kSprite}, {kRegionPicture, kBackground},
		{kRegionFile, kBagPicture}, {kRegionMusic, kMusic},
	};
	for (const InContext &c : _inContext) {
		int owner = -1;
		for (const auto &k : kRegionKinds) {
			if (k.region == c.region) {
				owner = find(k.kind, c.name);
			}
		}
		if (owner >= 0) {
			const Item &it = _items[owner];
			if (!it.present || (c.fatal ? it.fatal == c.text : contains(it.messages, c.text))) {
				continue;
			}
		}
		addOnce(&_items[c.scene].findings, "reading '" + c.name + "' for it: " + c.text);
	}
}

std::string DataCheck::what(const Item &it) const {
	if (!it.present) {
		return it.findings.empty() ? "missing" : "missing (" + it.findings[0] + ")";
	}
	// What a cut file's format fields say is read past its end: its cut
	// is the reason.
	std::vector<std::string> reasons;
	if (!it.cut.empty()) {
		reasons.push_back(it.cut);
	} else {
		reasons = it.messages;
	}
	for (const std::string &f : it.findings) {
		addOnce(&reasons, f);
	}
	if (!it.fatal.empty()) {
		addOnce(&reasons, it.fatal);
	}
	if (it.unsupported && reasons.empty()) {
		reasons.push_back(it.kind == kSound ? "not a WAV file the mixer reads (it needs \"WAVEfmt \" at byte "
											  "8, a 16-byte format chunk and \"data\" at byte 36)"
											: "the mixer cannot play it");
	}
	if (reasons.empty()) {
		return "";
	}
	const size_t kShown = 4;
	std::string text =
		it.unsupported && it.fatal.empty() && it.cut.empty() ? "unsupported format: " : "damaged: ";
	for (size_t k = 0; k < reasons.size() && k < kShown; ++k) {
		text += (k ? "; " : "") + reasons[k];
	}
	if (reasons.size() > kShown) {
		text += "; and " + std::to_string(reasons.size() - kShown) + " more";
	}
	return text;
}

// "from A, B, C and 2 more", then the engine's own uses.
std::string DataCheck::referrersText(const std::vector<std::string> &referrers) const {
	const size_t kShown = 3;
	std::vector<std::string> from, uses;
	for (const std::string &r : referrers) {
		if (r.compare(0, 5, "from ") == 0) {
			from.push_back(r.substr(5));
		} else {
			uses.push_back(r);
		}
	}
	std::string text;
	for (size_t k = 0; k < from.size() && k < kShown; ++k) {
		text += (k ? ", " : "from ") + from[k];
	}
	if (from.size() > kShown) {
		text += " and " + std::to_string(from.size() - kShown) + " more";
	}
	for (const std::string &u : uses) {
		text += (text.empty() ? "" : ", ") + u;
	}
	return text;
}

int DataCheck::report() {
	struct Line {
		std::string head, what;
		std::vector<std::string> referrers;
	};
	std::vector<Line> lines;
	std::map<std::string, int> files;
	for (const Item &it : _items) {
		if (it.sameAs >= 0) {
			continue;
		}
		files[lower(it.file)] = 1;
		const std::string problem = what(it);
		if (problem.empty()) {
			continue;
		}
		std::string noun = kKinds[it.kind].noun;
		if (it.kind == kMusic && it.file != it.name) {
			noun += " of '" + it.name + "'";
		}
		Line line = {it.file + ": " + noun, problem, it.referrers};
		bool merged = false;
		for (Line &l : lines) {
			if (l.head == line.head && l.what == line.what) {
				for (const std::string &r : line.referrers) {
					addOnce(&l.referrers, r);
				}
				merged = true;
			}
		}
		if (!merged) {
			lines.push_back(line);
		}
	}
	for (const Line &l : lines) {
		printf("%s (%s): %s\n", l.head.c_str(), referrersText(l.referrers).c_str(), l.what.c_str());
	}
	printf("kvtool check: %d files checked, %d problem%s\n", int(files.size()), int(lines.size()),
		   lines.size() == 1 ? "" : "s");
	fflush(stdout);
	return int(lines.size());
}

} // namespace

int checkGameData(Game &g) {
	DataCheck check(g);
	check.run();
	return check.report();
}
