// kv in a real window for the tests: kv started on an X display (an Xvfb
// one, xvfb_display.h) with SDL's X11 driver, a window manager beside it,
// and what the tests read of the window through xdotool, xprop, xwininfo
// and ImageMagick.
#pragma once

#include "run_process.h"
#include "temp_dir.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// kv started on an X display with SDL's X11 driver, its output in a log;
// killed with the object if it still runs. The test process is its parent,
// so that its end and exit status can be waited for. The X11 and D-Bus
// libraries that SDL loads there keep blocks that the leak checker cannot
// even name (their modules are unloaded by then), so it is off here; kv's
// own leaks are checked on the dummy drivers (test_kv_process).
class KvInWindow {
public:
	KvInWindow(const std::string &display, const std::string &dataPath, const std::string &log,
			   const std::vector<std::string> &options = {})
		: KvInWindow(display, withDataPath(dataPath, options), inheritedEnvironment(display, log), log) {}
	// kv with these arguments and exactly this environment.
	KvInWindow(const std::string &display, std::vector<std::string> args, std::vector<std::string> env,
			   const std::string &log)
		: _display(display) {
		std::vector<char *> envp;
		for (std::string &e : env) {
			envp.push_back(&e[0]);
		}
		envp.push_back(nullptr);
		args.insert(args.begin(), KV_BINARY);
		std::vector<char *> argv;
		for (std::string &a : args) {
			argv.push_back(&a[0]);
		}
		argv.push_back(nullptr);
		const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		_pid = fork();
		if (_pid == 0) {
			killWithParent();
			dup2(out, 1);
			dup2(out, 2);
			execve(KV_BINARY, argv.data(), envp.data());
			_exit(127);
		}
		close(out);
		const ProcessResult found =
			xdotool("search --sync --onlyvisible --pid " + std::to_string(_pid), 20000);
		_window = found.out.substr(0, found.out.find('\n'));
	}
	~KvInWindow() {
		if (_pid > 0 && !_ended) {
			kill(_pid, SIGKILL);
			waitpid(_pid, nullptr, 0);
		}
	}
	KvInWindow(const KvInWindow &) = delete;
	KvInWindow &operator=(const KvInWindow &) = delete;

	const std::string &window() const { return _window; }
	ProcessResult xdotool(const std::string &args, long timeoutMs = 10000) const {
		return runProcess({"/bin/sh", "-c", "DISPLAY=" + _display + " xdotool " + args}, {}, timeoutMs);
	}
	void signal(int sig) const { kill(_pid, sig); }
	// The window's size as xwininfo gives it, "WxH".
	std::string size() const {
		const ProcessResult r =
			runProcess({"/bin/sh", "-c", "DISPLAY=" + _display + " xwininfo -id " + _window});
		const size_t w = r.out.find("Width: "), h = r.out.find("Height: ");
		if (w == std::string::npos || h == std::string::npos) {
			return "no size: " + r.out + r.err;
		}
		return std::to_string(atoi(r.out.c_str() + w + 7)) + "x" +
			   std::to_string(atoi(r.out.c_str() + h + 8));
	}
	// Waits up to ms for the window to take a size; its size then.
	std::string waitForSize(const std::string &wanted, int ms) const {
		std::string now = size();
		for (int waited = 0; now != wanted && waited < ms; waited += 100) {
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
			now = size();
		}
		return now;
	}
	// Waits up to ms for kv to end; true, with its exit status, when it did.
	bool endsWithin(int ms, int *exitStatus) {
		for (int waited = 0; waited <= ms; waited += 10) {
			int status = 0;
			if (waitpid(_pid, &status, WNOHANG) == _pid) {
				_ended = true;
				*exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return false;
	}

private:
	static std::vector<std::string> withDataPath(const std::string &dataPath,
												 const std::vector<std::string> &options) {
		std::vector<std::string> args = {"--datapath=" + dataPath};
		args.insert(args.end(), options.begin(), options.end());
		return args;
	}
	// The test's environment with the display, the drivers and a home in
	// the log's folder (so that a save stays in there).
	static std::vector<std::string> inheritedEnvironment(const std::string &display, const std::string &log) {
		const std::string home = log.substr(0, log.rfind('/'));
		std::vector<std::string> env = {"DISPLAY=" + display,    "SDL_VIDEODRIVER=x11",
										"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
										"HOME=" + home,          "XDG_DATA_HOME=" + home + "/data"};
		for (char **e = environ; *e; ++e) {
			if (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "SDL_", 4) != 0 &&
				strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && strncmp(*e, "HOME=", 5) != 0 &&
				strncmp(*e, "XDG_DATA_HOME=", 14) != 0) {
				env.push_back(*e);
			}
		}
		return env;
	}

	std::string _display, _window;
	pid_t _pid = -1;
	bool _ended = false;
};

// A window manager on a display, stopped with the object: jwm, which
// handles the full-screen requests of windows.
class WindowManager {
public:
	explicit WindowManager(const std::string &display) : _display(display) {
		_pid = fork();
		if (_pid == 0) {
			const int null = open("/dev/null", O_WRONLY);
			dup2(null, 1);
			dup2(null, 2);
			setenv("DISPLAY", display.c_str(), 1);
			execlp("jwm", "jwm", (char *)nullptr);
			_exit(127);
		}
	}
	~WindowManager() {
		if (_pid > 0) {
			kill(_pid, SIGTERM);
			waitpid(_pid, nullptr, 0);
		}
	}
	WindowManager(const WindowManager &) = delete;
	WindowManager &operator=(const WindowManager &) = delete;

	// Waits up to ms until it manages the display.
	bool ready(int ms) const {
		for (int waited = 0; waited <= ms; waited += 100) {
			const ProcessResult r = runProcess(
				{"/bin/sh", "-c", "DISPLAY=" + _display + " xprop -root _NET_SUPPORTING_WM_CHECK"});
			if (r.out.find("window id") != std::string::npos) {
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

private:
	std::string _display;
	pid_t _pid = -1;
};

#define REQUIRE_WINDOW_TOOLS()                                                                               \
	for (const char *tool : {"Xvfb", "xdotool", "import", "convert", "xwininfo", "xprop"}) {                 \
		ASSERT_TRUE(haveTool(tool))                                                                          \
			<< tool << " is missing: install the Debian packages xvfb, xdotool, imagemagick, x11-utils";     \
	}

// The pixels of a picture file as ImageMagick reads them, 3 bytes each.
std::vector<unsigned char> rgbPixels(const std::string &picture, const TempDir &dir);

// The window's picture, 3 bytes a pixel.
std::vector<unsigned char> screenshot(const XvfbDisplay &display, const KvInWindow &kv, const TempDir &dir);

// How many bytes of two pictures differ (the larger size when their sizes
// differ).
size_t differingBytes(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b);

// Holds a key down long enough for several frames to see it.
void holdKey(const KvInWindow &kv, const char *key);

// The window's caption as xprop and xdotool read it.
void expectCaption(const XvfbDisplay &display, const KvInWindow &kv, const char *caption);

// The window's picture once it equals `wanted`, or the last one seen when it
// does not within a few seconds (a busy machine may present a frame late).
std::vector<unsigned char> waitForPicture(const XvfbDisplay &display, const KvInWindow &kv,
										  const TempDir &dir, const std::vector<unsigned char> &wanted);

// The window's picture once it is neither blank nor `before`; `before`
// itself when nothing else appears within a few seconds.
std::vector<unsigned char> waitForPictureOtherThan(const XvfbDisplay &display, const KvInWindow &kv,
												   const TempDir &dir,
												   const std::vector<unsigned char> &before);
