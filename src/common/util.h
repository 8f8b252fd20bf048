// Diagnostics shared by the whole engine.
//
// error() and warning() report and return: every caller goes on after them.
// debug() prints only when its channel is enabled in g_debugMask, and formats
// nothing otherwise. KV_CHECK states an invariant: when it does not hold the
// program prints the condition text and the function that tested it, then
// ends with a failure status (exit handlers still run), naming the files
// being read at the time.
#pragma once

#include <cstdint>

enum DebugChannel {
	kDebugInfo = 1 << 0,     // state slot changes, save/load results, end of game
	kDebugGame = 1 << 1,     // main loop, scene switching, object update, music
	kDebugOpcodes = 1 << 2,  // script conditions and operators
	kDebugResource = 1 << 3, // file, bitmap, sprite and object file loading
	kDebugDialogue = 1 << 4, // dialogue sessions
	kDebugMixer = 1 << 5,    // mixer
	kDebugWin16 = 1 << 6,    // the Win16 sound and bitmap shims
};

// Size of the buffer every diagnostic is formatted into; longer texts are cut.
static const int kDiagnosticBufferSize = 1024;

extern uint16_t g_debugMask;

void error(const char *msg, ...) __attribute__((format(printf, 1, 2)));
void warning(const char *msg, ...) __attribute__((format(printf, 1, 2)));
void debug(int mask, const char *msg, ...) __attribute__((format(printf, 2, 3)));
// The channel is tested before the call: a message of a disabled channel
// costs one test, and its arguments are not even evaluated.
#define debug(mask, ...) ((((mask)&g_debugMask) != 0) ? debug((mask), __VA_ARGS__) : (void)0)

// How many errors and warnings were reported so far in this process, so
// that a tool can tell whether the files it gave the engine were sound.
int diagnosticErrorCount();
int diagnosticWarningCount();
// The text of the last warning of the game thread (without "WARNING: " and
// "!"), empty before the first: what the player's layer shows as a reason.
const char *lastWarningText();

// The files being read, named by the message of a fatal check ("while
// reading 'PATH'", innermost first). A loader names the file for as long as
// it reads it, under a key of its own (the File, or a ReadingFileScope).
// Readings nest and may end in any order; beyond kMaxReadingFiles at once
// the deeper ones go unnamed. The path is not copied: it must outlive the
// reading. Nothing is allocated. Each thread has its own list.
static const int kMaxReadingFiles = 8;
void beginReadingFile(const void *key, const char *path);
void endReadingFile(const void *key);

class ReadingFileScope {
public:
	explicit ReadingFileScope(const char *path) { beginReadingFile(this, path); }
	~ReadingFileScope() { endReadingFile(this); }
	ReadingFileScope(const ReadingFileScope &) = delete;
	ReadingFileScope &operator=(const ReadingFileScope &) = delete;
};

[[noreturn]] void fatalCheckFailed(const char *condition, const char *function);

#ifdef KV_FUZZ_HOOKS
// Fuzz builds only (never kv): a fatal check is a defined end on bad data,
// so a fuzz target turns it into a clean return. The handler is called in
// place of printing and exiting, and must not return (it throws).
using FatalCheckHandler = void (*)(const char *condition, const char *function);
void setFatalCheckHandler(FatalCheckHandler handler);
// Drops every error(), warning() and debug() line, which a fuzzer would
// otherwise print millions of times.
void setDiagnosticsQuiet(bool quiet);
#endif

// KV_CHECK prints the condition as written. KV_CHECK_TEXT prints the given
// text instead, for a condition written through another object (g._count)
// whose message names the member plainly, as every other message does.
#define KV_CHECK_TEXT(cond, text)                                                                            \
	do {                                                                                                     \
		if (!(cond)) {                                                                                       \
			fatalCheckFailed(text, __func__);                                                                \
		}                                                                                                    \
	} while (0)
#define KV_CHECK(cond) KV_CHECK_TEXT(cond, #cond)
