// The installed tree: cmake --install into a temporary prefix, every file in
// its place and the sample game equal to the build's; the installed kv and
// kvtool run from there, kv playing the installed sample when its working
// folder has no DATA folder; the desktop entry, the metainfo and the manual
// pages judged by desktop-file-validate, appstreamcli and man; saves made in
// $XDG_DATA_HOME/kv at the first save, under Xvfb; and the uninstall taking
// away all it put there and nothing else.

#include "oracle_tools.h"
#include "run_process.h"
#include "temp_dir.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kBuild = KV_BUILD_DIR;
const std::string kAppId = KV_APP_ID;

std::string quoted(const std::string &s) {
	return "'" + s + "'";
}

ProcessResult shell(const std::string &command, const std::vector<std::string> &env = {},
					long timeoutMs = 60000) {
	return runProcess({"/bin/sh", "-c", command}, env, timeoutMs);
}

// Installs run one at a time: each writes the build folder's
// install_manifest.txt, which the uninstall reads.
std::string locked(const std::string &command) {
	return "flock " + quoted(kBuild + "/install.lock") + " sh -c " + quoted(command);
}

std::string installCommand(const std::string &prefix) {
	return "cmake --install " + kBuild + " --prefix " + prefix + " >/dev/null";
}

bool exists(const std::string &path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

int modeOf(const std::string &path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

std::string resolved(const std::string &path) {
	char buf[PATH_MAX];
	return realpath(path.c_str(), buf) ? buf : path;
}

bool sanitizerSpoke(const ProcessResult &r) {
	return r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error") != std::string::npos;
}

// A tree installed into prefix/ of a temporary folder, with a working folder
// that holds no DATA and a home of its own for the programs run from it.
class InstallTest : public testing::Test {
protected:
	TempDir dir;
	const std::string prefix = dir.path() + "/prefix";
	const std::string work = dir.mkdirs("work");
	const std::string home = dir.mkdirs("home");
	const std::string xdg = dir.path() + "/xdg";
	const std::string sample = prefix + "/share/kv/sample";

	void SetUp() override {
		const ProcessResult r = shell(locked(installCommand(prefix)));
		ASSERT_EQ(r.exitCode, 0) << r.err;
	}
	std::string bin(const char *program) const { return prefix + "/bin/" + program; }
	std::vector<std::string> env() const {
		return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home, "XDG_DATA_HOME=" + xdg};
	}
	std::string share(const std::string &relative) const { return prefix + "/share/" + relative; }
};

TEST_F(InstallTest, PutsEveryFileInItsPlace) {
	for (const char *program : {"kv", "kvtool"}) {
		EXPECT_TRUE(access(bin(program).c_str(), X_OK) == 0) << program;
	}
	for (const std::string &f :
		 {share("man/man6/kv.6"), share("man/man1/kvtool.1"), share("applications/" + kAppId + ".desktop"),
		  share("metainfo/" + kAppId + ".metainfo.xml")}) {
		EXPECT_TRUE(exists(f)) << f;
	}
	REQUIRE_TOOL("identify", "imagemagick");
	for (int n : {48, 64, 128}) {
		const std::string size = std::to_string(n) + "x" + std::to_string(n);
		const std::string icon = share("icons/hicolor/" + size + "/apps/" + kAppId + ".png");
		// A picture of its size, clear in the corner, opaque in the middle.
		const ProcessResult r =
			shell("identify -format '%m %wx%h %[fx:p{0,0}.a] %[fx:p{" + std::to_string(n / 2) + "," +
				  std::to_string(n / 2) + "}.a]' " + quoted(icon));
		EXPECT_EQ(r.out, "PNG " + size + " 0 1") << r.err;
	}
	const ProcessResult same = shell(
		"diff -r " + quoted(std::string(KV_SAMPLE_DIR) + "/DATA") + " " + quoted(sample + "/DATA") +
		" && diff -r " + quoted(std::string(KV_SAMPLE_DIR) + "/MUSIC") + " " + quoted(sample + "/MUSIC"));
	EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
}

TEST_F(InstallTest, InstalledProgramsAnswer) {
	const ProcessResult kv = runProcess({bin("kv"), "--help"}, env());
	EXPECT_EQ(kv.exitCode, 0);
	EXPECT_EQ(kv.out.rfind("Kavelto\nUsage: kv [OPTIONS]...\n", 0), 0u) << kv.out;
	const ProcessResult kvtool = runProcess({bin("kvtool"), "help"}, env());
	EXPECT_EQ(kvtool.exitCode, 0) << kvtool.err;
	EXPECT_EQ(kvtool.out.rfind("Usage: kvtool COMMAND", 0), 0u) << kvtool.out;
	EXPECT_NE(kvtool.out.find("  check "), std::string::npos) << kvtool.out;
	const ProcessResult check = runProcess({bin("kvtool"), "help", "check"}, env());
	EXPECT_EQ(check.exitCode, 0) << check.err;
	EXPECT_EQ(check.out.rfind("Usage: kvtool check DATA_DIR", 0), 0u) << check.out;
}

// kv started from a working folder, ended by SIGTERM (a quit request) once
// it has had a movie of its data open, or after ten seconds, unless it ended
// by itself: prints "movie yes" or "movie no" and its exit status after its
// own output.
ProcessResult runKvUntilAMovie(const std::string &kv, const std::string &cwd, const std::string &args,
							   const std::vector<std::string> &env) {
	const std::string script = "cd " + quoted(cwd) + " && " + quoted(kv) + " " + args +
							   " & pid=$!; shown=no; "
							   "for i in $(seq 200); do ls -l /proc/$pid/fd 2>/dev/null | grep -q LOGO.AVI "
							   "&& shown=yes && break; kill -0 $pid 2>/dev/null || break; sleep 0.05; done; "
							   "kill -TERM $pid; wait $pid; echo \"movie $shown, status $?\"";
	return shell(script, env, 30000);
}

TEST_F(InstallTest, KvPlaysTheInstalledSampleWhenNoDataFolderIsHere) {
	const ProcessResult r = runKvUntilAMovie(bin("kv"), work, "", env());
	EXPECT_EQ(r.out, "No DATA folder here: playing the sample game from " + resolved(sample) +
						 "\nmovie yes, status 0\n")
		<< r.err;
	EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
	EXPECT_EQ(r.err.find("WARNING"), std::string::npos) << r.err;
	EXPECT_FALSE(sanitizerSpoke(r)) << r.err;
	EXPECT_FALSE(exists(xdg)) << "kv made the save folder before any save";
}

// With a DATA folder in the working folder, or a data path given, kv plays
// what it is told and never mentions the sample.
TEST_F(InstallTest, ADataFolderOrADataPathKeepsTheSampleOut) {
	dir.write("withdata/DATA/SCN/-01.SCN", "");
	const struct {
		const char *name;
		std::string cwd, args, says;
	} cases[] = {
		{"a DATA folder here", dir.path() + "/withdata", "", "'_sceneObjectsCount != 0'"},
		{"--datapath", work, "--datapath=" + dir.path() + "/nothing", "Unable to find startup scene file"},
		{"--datapath=DATA", work, "--datapath=DATA", "Unable to find startup scene file"},
	};
	for (const auto &c : cases) {
		const ProcessResult r = runKvUntilAMovie(bin("kv"), c.cwd, c.args, env());
		EXPECT_EQ(r.out.find("sample"), std::string::npos) << c.name << ": " << r.out;
		EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
		EXPECT_NE(r.out.find("movie no"), std::string::npos) << c.name << ": " << r.out;
	}
}

TEST_F(InstallTest, DesktopEntryMetainfoAndManualPagesPassTheirValidators) {
	REQUIRE_TOOL("desktop-file-validate", "desktop-file-utils");
	REQUIRE_TOOL("appstreamcli", "appstream");
	REQUIRE_TOOL("man", "man-db");
	const ProcessResult desktop =
		shell("desktop-file-validate " + quoted(share("applications/" + kAppId + ".desktop")));
	EXPECT_EQ(desktop.exitCode, 0) << desktop.out << desktop.err;
	EXPECT_EQ(desktop.out + desktop.err, "");
	const ProcessResult metainfo = shell("appstreamcli validate --no-net --pedantic " +
										 quoted(share("metainfo/" + kAppId + ".metainfo.xml")));
	EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out << metainfo.err;
	// The tree as a whole: the metainfo's launchable names the installed
	// desktop entry, whose icon is installed.
	const ProcessResult tree = shell("appstreamcli validate-tree --no-net --pedantic " + quoted(prefix));
	EXPECT_EQ(tree.exitCode, 0) << tree.out << tree.err;
	const ProcessResult entry =
		shell("grep -x 'Exec=kv' " + quoted(share("applications/" + kAppId + ".desktop")) +
			  " && grep -x 'Icon=" + kAppId + "' " + quoted(share("applications/" + kAppId + ".desktop")));
	EXPECT_EQ(entry.exitCode, 0) << "the entry must start kv with the installed icon";
	// man's own warnings, as lintian asks for them.
	for (const std::string &page : {share("man/man6/kv.6"), share("man/man1/kvtool.1")}) {
		const ProcessResult m =
			shell("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z " +
				  quoted(page) + " >/dev/null");
		EXPECT_EQ(m.exitCode, 0) << page;
		EXPECT_EQ(m.err, "") << page;
	}
}

// The installed kv in a real window, from a folder without DATA and with no
// --savepath: the first save makes $XDG_DATA_HOME/kv, which is not there
// before it; the music comes from the installed sample too.
TEST_F(InstallTest, TheFirstSaveMakesTheFolderInXdgDataHome) {
	for (const char *tool : {"Xvfb", "xdotool"}) {
		ASSERT_TRUE(haveTool(tool)) << tool << " is missing: install the Debian packages xvfb, xdotool";
	}
	XvfbDisplay display;
	ASSERT_TRUE(display.ok()) << "Xvfb did not start";
	const std::string log = dir.path() + "/kv.log";
	// The X11 libraries keep blocks the leak checker cannot name
	// (test_kv_window.cpp): kv's own leaks are checked on the dummy drivers.
	const std::string start = "cd " + quoted(work) + " && DISPLAY=" + display.name() +
							  " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
							  quoted(bin("kv")) + " > " + quoted(log) + " 2>&1 & echo $!";
	const std::string pid = shell(start, {"HOME=" + home, "XDG_DATA_HOME=" + xdg}).out;
	ASSERT_FALSE(pid.empty());
	const std::string kvPid = pid.substr(0, pid.find('\n'));
	// kv must be gone before Xvfb is: a client whose server vanishes under it
	// may never end.
	struct Killer {
		std::string pid;
		~Killer() {
			shell("kill " + pid + " 2>/dev/null; for i in $(seq 50); do kill -0 " + pid +
				  " 2>/dev/null || exit 0; sleep 0.1; done; kill -9 " + pid + " 2>/dev/null");
		}
	} killer{kvPid};
	const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
	const std::string found = shell(xdotool + "search --sync --onlyvisible --pid " + kvPid, {}, 20000).out;
	const std::string window = found.substr(0, found.find('\n'));
	ASSERT_FALSE(window.empty()) << "no window of kv appeared: " << readFileBytes(log).size()
								 << " bytes of log";
	EXPECT_FALSE(exists(xdg)) << "kv made the save folder at its start";

	// Return passes the movies and the title pictures; s saves once the
	// quay is there.
	const std::string save = xdg + "/kv/kavelto.001";
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (!exists(save) && std::chrono::steady_clock::now() < end) {
		shell(xdotool + "key --window " + window + " Return");
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		shell(xdotool + "key --window " + window + " s");
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
	}
	const Bytes output = readFileBytes(log);
	ASSERT_TRUE(exists(save)) << std::string(output.begin(), output.end());
	EXPECT_EQ(modeOf(xdg), 0700);
	EXPECT_EQ(modeOf(xdg + "/kv"), 0700);
	EXPECT_FALSE(exists(work + "/kavelto.001"));
	EXPECT_EQ(shell("ls -A " + quoted(home)).out, "") << "kv wrote into HOME";
	const ProcessResult fds = shell("ls -l /proc/" + kvPid + "/fd");
	EXPECT_NE(fds.out.find(resolved(sample) + "/MUSIC/track"), std::string::npos)
		<< "the music is not the installed sample's:\n"
		<< fds.out;
}

// An install and its uninstall in one go: the uninstall removes every file
// and every folder the install made, and keeps the folders and files that
// were there before; an install into DESTDIR is undone with the same DESTDIR.
TEST(Uninstall, TakesAwayWhatTheInstallPutThereAndNothingElse) {
	TempDir dir;
	dir.write("shared/share/man/man1/other.1", "");
	dir.write("shared/share/icons/hicolor/48x48/apps/other.png", "");
	dir.mkdirs("shared/bin");
	const struct {
		std::string prefix, destdir;
	} cases[] = {
		{dir.path() + "/fresh", ""},
		{dir.path() + "/shared", ""},
		{"/opt/kv", dir.path() + "/staged"},
	};
	for (const auto &c : cases) {
		const ProcessResult r = shell(locked(installCommand(c.prefix) + " && cmake --build " + kBuild +
											 " --target uninstall >/dev/null"),
									  {"DESTDIR=" + c.destdir}, 120000);
		EXPECT_EQ(r.exitCode, 0) << c.destdir << c.prefix << ": " << r.out << r.err;
	}
	for (const char *gone : {"/fresh", "/staged"}) {
		EXPECT_FALSE(exists(dir.path() + gone)) << shell("find " + quoted(dir.path() + gone)).out;
	}
	EXPECT_EQ(shell("cd " + quoted(dir.path() + "/shared") + " && find . | sort").out,
			  ".\n./bin\n./share\n./share/icons\n./share/icons/hicolor\n./share/icons/hicolor/48x48\n"
			  "./share/icons/hicolor/48x48/apps\n./share/icons/hicolor/48x48/apps/other.png\n"
			  "./share/man\n./share/man/man1\n./share/man/man1/other.1\n");
}

} // namespace
