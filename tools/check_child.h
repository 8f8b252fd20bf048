// kvtool check runs every load that may end at a fatal check in a forked
// child, so that a fatal check, a crash or a hang ends that one load and not
// the check.
//
// The child writes everything to one pipe, in the order it happened: a
// record of each file the engine's loaders begin to read (watchLoads), the
// engine's ERROR and WARNING lines, a fatal check's "Assertion failed" line,
// and records of the check's own (a line starting with kRecordMark, fields
// separated by tabs). The parent cuts that stream into regions, one for each
// file the engine began to read, so that a message is laid to the file it is
// about. Lines of no such kind (a sanitizer's report, say) are handed on to
// the standard error stream.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts a record line of the child's.
static const char kRecordMark = '\x1f';

// What began a region of the child's output.
enum RegionKind {
	kRegionStart,    // the child's own work, before any loader began
	kRegionScene,    // back in the scene description, after a statement was read
	kRegionObject,   // loadMOV
	kRegionSprite,   // loadSPR
	kRegionPicture,  // loadWGP
	kRegionFile,     // loadFile
	kRegionMusic,    // playMusic
	kRegionSound,    // a sound played
	kRegionDialogue, // a dialogue file, or a line of it taken as the current one
	kRegionFace,     // a dialogue's sprite set (it names none)
};

struct ChildRegion {
	RegionKind kind = kRegionStart;
	std::string name;                  // the file the loader was given, when it names one
	std::vector<std::string> messages; // the engine's ERROR and WARNING texts, without their frame
};

struct ChildOutcome {
	std::vector<ChildRegion> regions; // regions[0] is kRegionStart
	std::vector<std::vector<std::string>> records;
	bool finished = false; // ran to its end
	// When it did not: the condition and function of its fatal check, or
	// what else ended it.
	std::string fatal;
	int fatalRegion = -1;
};

// Runs work in a child process, stopped after timeoutSeconds, and reads what
// it wrote. The caller's stdio buffers are flushed first, so that nothing the
// parent wrote is written twice.
ChildOutcome runInChild(const std::function<void()> &work, unsigned timeoutSeconds);

// In the child: every file the engine's loaders begin to read from now on
// begins a region.
void watchLoads();

// In the child: writes one record of the given fields; a field's tabs, line
// ends and other control characters are escaped, so that no name can break
// the record apart.
void writeRecord(const std::vector<std::string> &fields);
