#include "check_child.h"

#include "common/load_observer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The region each kind of load begins, in the order of LoadKind.
const RegionKind kLoadRegions[] = {
	kRegionObject, kRegionSprite,   kRegionPicture,  kRegionFile, kRegionMusic,
	kRegionSound,  kRegionDialogue, kRegionDialogue, kRegionFace,
};
static_assert(sizeof(kLoadRegions) / sizeof(kLoadRegions[0]) == kLoadFace + 1, "a region for every load");

const char *const kLoadRecord = "load";

void writeLoadRecord(void *, LoadKind kind, const char *name) {
	writeRecord({kLoadRecord, std::to_string(int(kind)), name});
}

const char *const kErrorPrefix = "ERROR: ";
const char *const kWarningPrefix = "WARNING: ";
const char *const kFatalPrefix = "Assertion failed: ";

bool startsWith(const std::string &s, const char *prefix) {
	return s.compare(0, strlen(prefix), prefix) == 0;
}

std::string escapeField(const std::string &s) {
	std::string out;
	for (unsigned char c : s) {
		if (c == '\\') {
			out += "\\\\";
		} else if (c < 0x20 || c == 0x7F) {
			char hex[8];
			snprintf(hex, sizeof(hex), "\\x%02x", c);
			out += hex;
		} else {
			out += char(c);
		}
	}
	return out;
}

std::string unescapeField(const std::string &s) {
	std::string out;
	for (size_t i = 0; i < s.size(); ++i) {
		if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
			out += '\\';
			++i;
		} else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
			out += char(strtol(s.substr(i + 2, 2).c_str(), nullptr, 16));
			i += 3;
		} else {
			out += s[i];
		}
	}
	return out;
}

std::vector<std::string> splitRecord(const std::string &line) {
	std::vector<std::string> fields;
	size_t start = 1; // after the mark
	for (;;) {
		const size_t tab = line.find('\t', start);
		fields.push_back(unescapeField(line.substr(start, tab == std::string::npos ? tab : tab - start)));
		if (tab == std::string::npos) {
			return fields;
		}
		start = tab + 1;
	}
}

// The text of an ERROR or WARNING line without its prefix and its "!".
std::string diagnosticText(const std::string &line, const char *prefix) {
	std::string text = line.substr(strlen(prefix));
	if (!text.empty() && text.back() == '!') {
		text.pop_back();
	}
	return text;
}

// The region a load record begins. A line of a dialogue names no file: its
// region is that of the dialogue being read.
ChildRegion loadRegion(const std::vector<std::string> &record, const ChildOutcome &out) {
	ChildRegion region;
	const int kind = record.size() >= 3 ? atoi(record[1].c_str()) : -1;
	if (kind < 0 || kind > kLoadFace) {
		return region;
	}
	region.kind = kLoadRegions[kind];
	if (kind == kLoadDialogueLine) {
		for (auto r = out.regions.rbegin(); r != out.regions.rend(); ++r) {
			if (r->kind == kRegionDialogue) {
				region.name = r->name;
				break;
			}
		}
	} else {
		region.name = record[2];
	}
	return region;
}

// A record of the child's; the loads and the scene's statements begin
// regions.
void takeRecord(const std::string &line, ChildOutcome *out) {
	std::vector<std::string> record = splitRecord(line);
	if (record[0] == kLoadRecord) {
		out->regions.push_back(loadRegion(record, *out));
		return;
	}
	out->records.push_back(record);
	if (record[0] == "scene") {
		ChildRegion region;
		region.kind = kRegionScene;
		out->regions.push_back(region);
	}
}

// Lays one line of the child's into the outcome.
void takeLine(const std::string &line, ChildOutcome *out, bool *afterDiagnostic) {
	const bool continues = *afterDiagnostic;
	*afterDiagnostic = false;
	if (!line.empty() && line[0] == kRecordMark) {
		takeRecord(line, out);
		return;
	}
	const bool sanitizer = line.find("Sanitizer") != std::string::npos;
	if (!sanitizer && (startsWith(line, kErrorPrefix) || startsWith(line, kWarningPrefix))) {
		out->regions.back().messages.push_back(
			diagnosticText(line, startsWith(line, kErrorPrefix) ? kErrorPrefix : kWarningPrefix));
		*afterDiagnostic = true;
		return;
	}
	if (startsWith(line, kFatalPrefix)) {
		out->fatal = "the engine stops at its check " + line.substr(strlen(kFatalPrefix));
		out->fatalRegion = int(out->regions.size()) - 1;
		return;
	}
	// The files a fatal check names after its line: the problem line already
	// says which file the check stopped in.
	const bool readingLine = !out->fatal.empty() && startsWith(line, "while reading '");
	// A message whose text ends in a line end has its "!" on a line alone.
	const bool bang = continues && line == "!";
	if (!readingLine && !bang) {
		fprintf(stderr, "%s\n", line.c_str());
	}
}

void readAll(int fd, std::string *text) {
	char buf[4096];
	for (;;) {
		const ssize_t n = read(fd, buf, sizeof(buf));
		if (n > 0) {
			text->append(buf, size_t(n));
		} else if (n == 0 || errno != EINTR) {
			return;
		}
	}
}

// Why a child that did not finish its work ended, when it left no fatal
// check's line.
std::string endedBy(int status, unsigned timeoutSeconds) {
	char text[128];
	if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
		snprintf(text, sizeof(text), "the engine did not finish reading it within %u seconds",
				 timeoutSeconds);
	} else if (WIFSIGNALED(status)) {
		snprintf(text, sizeof(text), "the engine crashed reading it (signal %d)", WTERMSIG(status));
	} else {
		snprintf(text, sizeof(text), "the engine failed reading it (exit status %d)", WEXITSTATUS(status));
	}
	return text;
}

} // namespace

void watchLoads() {
	setLoadObserver(writeLoadRecord, nullptr);
}

void writeRecord(const std::vector<std::string> &fields) {
	std::string line(1, kRecordMark);
	for (size_t i = 0; i < fields.size(); ++i) {
		line += (i ? "\t" : "") + escapeField(fields[i]);
	}
	printf("%s\n", line.c_str());
	fflush(stdout);
}

ChildOutcome runInChild(const std::function<void()> &work, unsigned timeoutSeconds) {
	ChildOutcome out;
	out.regions.emplace_back();
	fflush(stdout);
	fflush(stderr);
	int fds[2];
	if (pipe(fds) != 0) {
		out.fatal = std::string("cannot start a check: ") + strerror(errno);
		return out;
	}
	const pid_t pid = fork();
	if (pid < 0) {
		close(fds[0]);
		close(fds[1]);
		out.fatal = std::string("cannot start a check: ") + strerror(errno);
		return out;
	}
	if (pid == 0) {
		close(fds[0]);
		dup2(fds[1], STDOUT_FILENO);
		dup2(fds[1], STDERR_FILENO);
		close(fds[1]);
		alarm(timeoutSeconds);
		work();
		writeRecord({"finished"});
		fflush(stderr);
		// Nothing of the parent's is torn down in the child: its Game and
		// files are the parent's copies.
		_exit(0);
	}
	close(fds[1]);
	std::string text;
	readAll(fds[0], &text);
	close(fds[0]);
	int status = 0;
	while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	bool afterDiagnostic = false;
	for (size_t start = 0; start < text.size();) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos) {
			end = text.size();
		}
		takeLine(text.substr(start, end - start), &out, &afterDiagnostic);
		start = end + 1;
	}
	out.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.records.empty() &&
				   out.records.back()[0] == "finished";
	if (!out.finished && out.fatal.empty()) {
		out.fatal = endedBy(status, timeoutSeconds);
		out.fatalRegion = int(out.regions.size()) - 1;
	}
	return out;
}
