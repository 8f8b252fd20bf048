// kv-soak: the sample game played by a random player for many frames, in
// one or more child processes, each with its own seed, its own saves and
// its own share of the frames. Each child measures its resident memory,
// heap and open files before the first game, after a warm-up and at the
// end (always between two games, when no game holds anything), and writes
// its figures and counts to a report file; its standard error (the
// engine's diagnostics, and any report of the sanitizers) goes to a file
// too. The parent prints both, adds the counts up, and fails on a finding:
// a child that did not end cleanly, a sanitizer report or fatal check, an
// error of the engine, an open file more at the end than at the start, or
// memory that grew after the warm-up beyond the thresholds below.

#include "process_figures.h"
#include "soak_player.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef KV_SAMPLE_DIR
#error "KV_SAMPLE_DIR names the built sample game"
#endif

#if defined(__SANITIZE_ADDRESS__)
// A quarantine of freed blocks smaller than the default 256 MB, so that
// resident memory settles within the warm-up and its growth afterwards
// tells something; ASAN_OPTIONS still overrides it.
extern "C" const char *__asan_default_options() {
	return "quarantine_size_mb=32";
}
#endif

namespace {

// Growth allowed from the warm-up to the end. The heap is measured between
// games, when only the player's own counts are left on it; resident memory
// also holds what the allocator keeps for reuse (and, under
// AddressSanitizer, its quarantine of freed blocks), hence its wider margin.
const long kRssGrowthLimitKb = 32 * 1024;
const long kHeapGrowthLimitBytes = 1024 * 1024; // also for the heap at a scene's first frame

struct Options {
	long frames = 20000;
	uint32_t seed = 1;
	int jobs = 1;
	std::string sampleDir = KV_SAMPLE_DIR;
};

void usage() {
	fprintf(stderr,
			"Usage: kv-soak [--frames N] [--seed S] [--jobs J] [--sample DIR]\n"
			"Plays the sample game (DIR, default " KV_SAMPLE_DIR ") with random input for N\n"
			"frames (default 20000), split over J child processes seeded S, S+1, ...\n"
			"(default 1 and 1), and fails on a sanitizer report, a fatal check, an error\n"
			"of the engine, an open file left over, or memory that keeps growing: from\n"
			"the warm-up (a tenth of each process's frames, at least 2000) to the end,\n"
			"resident memory by more than %ld MB or the heap by more than %ld MB.\n",
			kRssGrowthLimitKb / 1024, kHeapGrowthLimitBytes / 1048576);
}

// Every option takes a value, the word after it.
bool parseOptions(int argc, char **argv, Options &o) {
	for (int i = 1; i < argc; i += 2) {
		const std::string a = argv[i];
		const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
		char *end = nullptr;
		if (a == "--frames" && v) {
			o.frames = strtol(v, &end, 10);
		} else if (a == "--seed" && v) {
			o.seed = uint32_t(strtoul(v, &end, 10));
		} else if (a == "--jobs" && v) {
			o.jobs = int(strtol(v, &end, 10));
		} else if (a == "--sample" && v) {
			o.sampleDir = v;
			end = argv[i + 1] + strlen(v);
		} else {
			return false;
		}
		if (!end || *end || o.frames < 1 || o.jobs < 1 || o.jobs > 256) {
			return false;
		}
	}
	return true;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// --- In a child --------------------------------------------------------------------

void writeFigures(std::ostream &out, const char *when, const ProcessFigures &p) {
	out << when << ".rssKb " << p.rssKb << "\n"
		<< when << ".peakRssKb " << p.peakRssKb << "\n"
		<< when << ".fds " << p.openFds << "\n"
		<< when << ".heapBytes " << p.heapBytes << "\n";
}

// The counters of a child's report, and the line of each in the totals
// (null: not among them).
const struct {
	const char *name;
	long SoakCounts::*count;
	const char *total;
} kCounters[] = {
	{"frames", &SoakCounts::frames, nullptr},
	{"pictures", &SoakCounts::pictures, nullptr},
	{"polls", &SoakCounts::polls, nullptr},
	{"games", &SoakCounts::games, "games started"},
	{"gamesEnded", &SoakCounts::gamesEnded, "games played to their end"},
	{"quits", &SoakCounts::quits, "games quit"},
	{"sceneExits", &SoakCounts::sceneExits, "scenes left by an exit"},
	{"sceneLoads", &SoakCounts::sceneLoads, "scenes entered by a load"},
	{"dialogues", &SoakCounts::dialogues, "dialogues"},
	{"linesSaid", &SoakCounts::linesSaid, "dialogue lines said"},
	{"keysGiven", &SoakCounts::keysGiven, "keys given by the keeper"},
	{"bagOpenings", &SoakCounts::bagOpenings, "bag openings"},
	{"bagClicks", &SoakCounts::bagClicks, "clicks in the bag"},
	{"saves", &SoakCounts::saves, "saves"},
	{"savesMissing", &SoakCounts::savesMissing, nullptr},
	{"loads", &SoakCounts::loads, "loads"},
	{"loadsOfEmptySlots", &SoakCounts::loadsOfEmptySlots, "loads of an empty slot"},
	{"slotSteps", &SoakCounts::slotSteps, "slot steps (Page Up, Page Down)"},
	{"movies", &SoakCounts::movies, "movies"},
	{"moviesSkipped", &SoakCounts::moviesSkipped, "movies skipped"},
	{"gameOvers", &SoakCounts::gameOvers, "game overs"},
	{"restarts", &SoakCounts::restarts, "Returns at a game over"},
	{"lampsLit", &SoakCounts::lampsLit, "lamps lit"},
	{"lifeBarToggles", &SoakCounts::lifeBarToggles, "life bar toggles"},
	{"clicks", &SoakCounts::clicks, "mouse clicks"},
	{"mouseMoves", &SoakCounts::mouseMoves, "mouse moves"},
	{"chords", &SoakCounts::chords, "chords of random keys"},
	{"mostOpenFds", &SoakCounts::mostOpenFds, nullptr},
};

void writeCounts(std::ostream &out, const SoakCounts &c) {
	for (const auto &k : kCounters) {
		out << k.name << " " << c.*k.count << "\n";
	}
	for (const auto &kv : c.sceneFrames) {
		out << "scene:" << kv.first << " " << kv.second << "\n";
	}
	for (const auto &kv : c.sceneEntryHeap) {
		out << "entryHeap.first:" << kv.first << " " << kv.second.first << "\n"
			<< "entryHeap.last:" << kv.first << " " << kv.second.second << "\n";
	}
}

// The first games end after the warm-up: by then the engine's one-time
// allocations are made and the allocators hold what they keep for reuse.
long warmUpFrames(long frames) {
	return std::max(std::min(frames, 2000L), frames / 10);
}

int runChild(const Options &o, long frames, uint32_t seed, const std::string &dir) {
	const std::string saves = dir + "/saves-" + std::to_string(seed);
	mkdir(saves.c_str(), 0700);
	const int err =
		open((dir + "/stderr-" + std::to_string(seed)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	if (err < 0 || dup2(err, 2) < 0) {
		return 2;
	}
	close(err);
	const auto t0 = std::chrono::steady_clock::now();
	const ProcessFigures start = readProcessFigures();
	ProcessFigures warm, end;
	bool warmed = false;
	std::vector<long> rssByTenths; // at the first pause between games in each tenth
	SoakPlayer player(o.sampleDir, saves, seed);
	player.heapFromFrame = warmUpFrames(frames);
	player.play(frames, [&](const SoakCounts &c) {
		end = readProcessFigures();
		if (!warmed && c.frames >= warmUpFrames(frames)) {
			warm = end;
			warmed = true;
		}
		while (long(rssByTenths.size()) < 10 && c.frames >= frames * long(rssByTenths.size() + 1) / 10) {
			rssByTenths.push_back(end.rssKb);
		}
	});
	if (!warmed) {
		warm = end;
	}
	std::ofstream out(dir + "/report-" + std::to_string(seed));
	out << "seed " << seed << "\n"
		<< "wallSeconds " << secondsSince(t0) << "\n"
		<< "cpuSeconds " << end.cpuSeconds << "\n";
	writeFigures(out, "start", start);
	writeFigures(out, "warm", warm);
	writeFigures(out, "end", end);
	writeCounts(out, player.counts());
	for (size_t i = 0; i < rssByTenths.size(); ++i) {
		out << "tenth." << i << ".rssKb " << rssByTenths[i] << "\n";
	}
	return out.good() ? 0 : 2;
}

// --- In the parent ----------------------------------------------------------------

typedef std::map<std::string, double> Report;

Report readReport(const std::string &path) {
	Report r;
	std::ifstream in(path);
	std::string key;
	double value;
	while (in >> key >> value) {
		r[key] = value;
	}
	return r;
}

// The child's standard error: the engine's warnings and errors counted by
// text, everything else (a sanitizer's report, a fatal check) kept whole.
struct ErrorLog {
	std::map<std::string, long> warnings, errors;
	std::vector<std::string> other;
};

ErrorLog readErrorLog(const std::string &path) {
	ErrorLog log;
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line)) {
		if (line.rfind("WARNING: ", 0) == 0) {
			++log.warnings[line];
		} else if (line.rfind("ERROR: ", 0) == 0) {
			++log.errors[line];
		} else if (!line.empty()) {
			log.other.push_back(line);
		}
	}
	return log;
}

void printMessages(const std::map<std::string, long> &m) {
	for (const auto &kv : m) {
		printf("    %s (%ld times)\n", kv.first.c_str(), kv.second);
	}
}

double mb(double kb) {
	return kb / 1024;
}

// What a child did and how its memory and files went.
void printFigures(const Report &r) {
	const double frames = r.count("frames") ? r.at("frames") : 0;
	const double wall = r.at("wallSeconds");
	printf("seed %.0f: %.0f frames (%.0f pictures) in %.1f s wall, %.1f s CPU, %.0f frames/s\n", r.at("seed"),
		   frames, r.at("pictures"), wall, r.at("cpuSeconds"), wall > 0 ? frames / wall : 0);
	printf("  RSS %.1f MB at the start, %.1f after the warm-up, %.1f at the end (peak %.1f)\n",
		   mb(r.at("start.rssKb")), mb(r.at("warm.rssKb")), mb(r.at("end.rssKb")), mb(r.at("end.peakRssKb")));
	printf("  RSS by tenths of the run:");
	for (int i = 0; r.count("tenth." + std::to_string(i) + ".rssKb"); ++i) {
		printf(" %.1f", mb(r.at("tenth." + std::to_string(i) + ".rssKb")));
	}
	printf("\n");
	printf("  heap %.2f MB at the start, %.2f after the warm-up, %.2f at the end\n",
		   r.at("start.heapBytes") / 1048576, r.at("warm.heapBytes") / 1048576,
		   r.at("end.heapBytes") / 1048576);
	printf("  open files %.0f at the start, %.0f at the end, at most %.0f while playing\n", r.at("start.fds"),
		   r.at("end.fds"), r.at("mostOpenFds"));
	printf("  frames in");
	for (const auto &kv : r) {
		if (kv.first.rfind("scene:", 0) == 0) {
			printf(" %s %.0f", kv.first.c_str() + 6, kv.second);
		}
	}
	printf("\n  %.0f games (%.0f to the end, %.0f quit), %.0f exits, %.0f dialogues, %.0f bag openings, "
		   "%.0f saves, %.0f loads (%.0f of empty slots), %.0f movies (%.0f skipped), %.0f game overs\n",
		   r.at("games"), r.at("gamesEnded"), r.at("quits"), r.at("sceneExits"), r.at("dialogues"),
		   r.at("bagOpenings"), r.at("saves"), r.at("loads"), r.at("loadsOfEmptySlots"), r.at("movies"),
		   r.at("moviesSkipped"), r.at("gameOvers"));
}

// Files left open and memory grown after the warm-up, in the whole process.
bool judgeGrowth(const Report &r) {
	bool finding = false;
	const double rssGrowth = r.at("end.rssKb") - r.at("warm.rssKb");
	const double heapGrowth = r.at("end.heapBytes") - r.at("warm.heapBytes");
	if (r.at("end.fds") != r.at("start.fds")) {
		printf("  FINDING: %.0f open files more at the end than at the start\n",
			   r.at("end.fds") - r.at("start.fds"));
		finding = true;
	}
	if (rssGrowth > kRssGrowthLimitKb) {
		printf("  FINDING: resident memory grew by %.1f MB after the warm-up (limit %.0f MB)\n",
			   mb(rssGrowth), mb(kRssGrowthLimitKb));
		finding = true;
	}
	if (heapGrowth > kHeapGrowthLimitBytes) {
		printf("  FINDING: the heap grew by %.2f MB after the warm-up (limit %.2f MB)\n",
			   heapGrowth / 1048576, kHeapGrowthLimitBytes / 1048576.0);
		finding = true;
	}
	return finding;
}

// The heap each time a scene is entered: it must not grow from the first
// time after the warm-up to the last.
bool judgeSceneEntryHeap(const Report &r) {
	bool finding = false;
	printf("  heap at the first frame of a scene, the first and the last time after the warm-up:");
	for (const auto &kv : r) {
		if (kv.first.rfind("entryHeap.first:", 0) == 0) {
			const std::string scene = kv.first.substr(16);
			const double last = r.at("entryHeap.last:" + scene);
			printf(" %s %.2f -> %.2f MB,", scene.c_str(), kv.second / 1048576, last / 1048576);
			if (last - kv.second > kHeapGrowthLimitBytes) {
				printf(" FINDING: grew beyond %.2f MB,", kHeapGrowthLimitBytes / 1048576.0);
				finding = true;
			}
		}
	}
	printf("\n");
	return finding;
}

// How the child ended and what the engine said on its way.
bool judgeEnd(const ErrorLog &log, int status) {
	bool finding = false;
	if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
		printf("  FINDING: the child ended with %s %d\n", WIFSIGNALED(status) ? "signal" : "status",
			   WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
		finding = true;
	}
	if (!log.errors.empty()) {
		printf("  FINDING: errors of the engine:\n");
		printMessages(log.errors);
		finding = true;
	}
	if (!log.warnings.empty()) {
		printf("  warnings of the engine:\n");
		printMessages(log.warnings);
	}
	if (!log.other.empty()) {
		printf("  FINDING: other output on the standard error stream:\n");
		for (size_t i = 0; i < log.other.size() && i < 200; ++i) {
			printf("    %s\n", log.other[i].c_str());
		}
		finding = true;
	}
	return finding;
}

// One child's figures; whether they hold a finding.
bool judgeChild(const Report &r, const ErrorLog &log, int status) {
	bool finding = false;
	if (r.empty()) {
		printf("a child left no report\n");
		finding = true;
	} else {
		printFigures(r);
		finding |= judgeGrowth(r);
		finding |= judgeSceneEntryHeap(r);
		if (r.at("savesMissing") > 0) {
			printf("  FINDING: %.0f saves left no file\n", r.at("savesMissing"));
			finding = true;
		}
	}
	return judgeEnd(log, status) || finding;
}

void printTotals(const std::vector<Report> &reports) {
	std::map<std::string, double> total;
	for (const Report &r : reports) {
		for (const auto &kv : r) {
			if (kv.first.rfind("scene:", 0) == 0 || !strchr(kv.first.c_str(), '.')) {
				total[kv.first] += kv.second;
			}
		}
	}
	printf("Frames in each scene:\n");
	for (const auto &kv : total) {
		if (kv.first.rfind("scene:", 0) == 0) {
			printf("  %-12s %10.0f\n", kv.first.c_str() + 6, kv.second);
		}
	}
	printf("What was done:\n");
	for (const auto &k : kCounters) {
		if (k.total) {
			printf("  %-34s %10.0f\n", k.total, total[k.name]);
		}
	}
}

int runParent(const Options &o) {
	TempDir dir("kv-soak");
	if (dir.path().empty()) {
		fprintf(stderr, "kv-soak: no temporary directory\n");
		return 2;
	}
	fflush(stdout);
	const auto t0 = std::chrono::steady_clock::now();
	std::vector<pid_t> children;
	for (int i = 0; i < o.jobs; ++i) {
		const long frames = o.frames / o.jobs + (i < o.frames % o.jobs ? 1 : 0);
		const pid_t pid = fork();
		if (pid == 0) {
			exit(runChild(o, frames, o.seed + uint32_t(i), dir.path()));
		}
		if (pid < 0) {
			perror("kv-soak: fork");
			return 2;
		}
		children.push_back(pid);
	}
	std::vector<int> statuses(children.size(), 0);
	for (size_t i = 0; i < children.size(); ++i) {
		waitpid(children[i], &statuses[i], 0);
	}
	const double wall = secondsSince(t0);
	bool finding = false;
	std::vector<Report> reports;
	for (int i = 0; i < o.jobs; ++i) {
		const std::string seed = std::to_string(o.seed + uint32_t(i));
		const Report r = readReport(dir.path() + "/report-" + seed);
		finding |= judgeChild(r, readErrorLog(dir.path() + "/stderr-" + seed), statuses[size_t(i)]);
		reports.push_back(r);
	}
	printTotals(reports);
	double frames = 0;
	for (const Report &r : reports) {
		frames += r.count("frames") ? r.at("frames") : 0;
	}
	struct rusage u;
	getrusage(RUSAGE_CHILDREN, &u);
	const double cpu =
		double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
	printf("All: %.0f frames by %d processes in %.1f s wall, %.1f s CPU, %.0f frames/s\n", frames, o.jobs,
		   wall, cpu, wall > 0 ? frames / wall : 0);
	printf("%s\n", finding ? "kv-soak: FINDINGS above" : "kv-soak: no finding");
	return finding ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
	Options o;
	if (!parseOptions(argc, argv, o)) {
		usage();
		return 2;
	}
	return runParent(o);
}
