#include "run_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

static void drain(int fd, std::string &into, bool &open) {
	char buf[4096];
	const ssize_t n = read(fd, buf, sizeof(buf));
	if (n > 0) {
		into.append(buf, n);
	} else {
		open = false;
	}
}

extern char **environ;

// The child's environment: ours, with the entries of env in place of those
// of the same name.
static std::vector<std::string> childEnvironment(const std::vector<std::string> &env) {
	std::vector<std::string> all;
	for (char **e = environ; *e; ++e) {
		const std::string entry(*e);
		const std::string name = entry.substr(0, entry.find('=') + 1);
		bool replaced = false;
		for (const std::string &add : env) {
			replaced = replaced || add.compare(0, name.size(), name) == 0;
		}
		if (!replaced) {
			all.push_back(entry);
		}
	}
	all.insert(all.end(), env.begin(), env.end());
	return all;
}

static std::vector<char *> pointers(std::vector<std::string> &strings) {
	std::vector<char *> p;
	for (std::string &s : strings) {
		p.push_back(&s[0]);
	}
	p.push_back(nullptr);
	return p;
}

ProcessResult runProcess(const std::vector<std::string> &argv, const std::vector<std::string> &env,
						 long timeoutMs) {
	ProcessResult r;
	// Everything the child needs is made here: between fork and exec it may
	// not allocate, since another thread may have held the allocator's lock
	// when this one forked.
	std::vector<std::string> argStrings(argv), envStrings = childEnvironment(env);
	const std::vector<char *> args = pointers(argStrings), envp = pointers(envStrings);
	int outPipe[2], errPipe[2];
	// Close-on-exec: a program the child starts in the background must not
	// hold the pipes open after the child has ended.
	if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
		return r;
	}
	const auto start = std::chrono::steady_clock::now();
	const pid_t pid = fork();
	if (pid == 0) {
		killWithParent();
		dup2(outPipe[1], 1); // dup2 clears close-on-exec on 1 and 2 only
		dup2(errPipe[1], 2);
		execve(args[0], args.data(), envp.data());
		_exit(127);
	}
	close(outPipe[1]);
	close(errPipe[1]);
	bool outOpen = true, errOpen = true, killed = false;
	while (outOpen || errOpen) {
		struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
		const long elapsed = long(
			std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
				.count());
		if (elapsed > timeoutMs && !killed) {
			kill(pid, SIGKILL);
			killed = true;
		}
		if (poll(fds, 2, 100) > 0) {
			if (fds[0].revents) {
				drain(outPipe[0], r.out, outOpen);
			}
			if (fds[1].revents) {
				drain(errPipe[0], r.err, errOpen);
			}
		}
	}
	close(outPipe[0]);
	close(errPipe[0]);
	int status = 0;
	waitpid(pid, &status, 0);
	r.elapsedMs =
		long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
				 .count());
	if (WIFEXITED(status)) {
		r.exitCode = WEXITSTATUS(status);
	} else if (WIFSIGNALED(status)) {
		r.signal = WTERMSIG(status);
	}
	return r;
}

void killWithParent() {
	const pid_t parent = getppid();
	prctl(PR_SET_PDEATHSIG, SIGKILL);
	// The parent may have ended before the request was made.
	if (getppid() != parent) {
		_exit(127);
	}
}
