/*
 * Starts Xvfb in a child process, learns its display number through a pipe and ends it with
 * SIGTERM and a wait.
 */
#include "xvfb_display.h"

#include "run_process.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

XvfbDisplay::XvfbDisplay(int w, int h) {
	int fds[2];
	if (pipe(fds) != 0) {
		return;
	}
	// Only Xvfb keeps the writing end; nothing else started later inherits either.
	fcntl(fds[0], F_SETFD, FD_CLOEXEC);
	const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
	const std::string fd = std::to_string(fds[1]);
	const pid_t pid = fork();
	if (pid == 0) {
		killWithParent();
		close(fds[0]);
		execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
			   (char *)nullptr);
		_exit(127);
	}
	// With this copy left open, read() would not report end of file when Xvfb dies early.
	close(fds[1]);
	_pid = pid;
	// Xvfb writes its display number once it accepts connections.
	std::string number;
	struct pollfd p = {fds[0], POLLIN, 0};
	// The 10 seconds apply to each byte, not to the whole number.
	while (poll(&p, 1, 10000) > 0) {
		char c;
		if (read(fds[0], &c, 1) != 1 || c == '\n') {
			break;
		}
		number += c;
	}
	close(fds[0]);
	if (!number.empty()) {
		_name = ":" + number;
	}
}

XvfbDisplay::~XvfbDisplay() {
	stop();
}

void XvfbDisplay::stop() {
	// An explicit stop() may precede the destructor's; the -1 keeps the second from signalling a
	// reaped process.
	if (_pid > 0) {
		kill(_pid, SIGTERM);
		waitpid(_pid, nullptr, 0);
		_pid = -1;
	}
}
