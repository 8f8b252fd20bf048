# kv: build, run, test and measure. Each target first installs the Debian
# packages that are missing (apt-get, through sudo when not root).

# What building kv and the sample game, and playing, need.
RUN_PACKAGES := cmake g++ pkg-config libvorbis-dev libpng-dev zlib1g-dev \
	espeak-ng sox vorbis-tools ffmpeg
# Then the test and benchmark libraries and the test oracles.
PACKAGES := $(RUN_PACKAGES) libgtest-dev libbenchmark-dev imagemagick xvfb xdotool x11-utils jwm valgrind clang-format \
	desktop-file-utils appstream man-db
# What make deb needs beyond building.
DEB_PACKAGES := dpkg-dev debhelper lintian
PREFIX ?= /usr/local
# libFuzzer: clang and its runtime (fuzz/).
FUZZ_PACKAGES := clang libclang-rt-14-dev llvm-14 time
PACKAGES += $(FUZZ_PACKAGES)
JOBS ?= $(shell nproc)
DATA ?=
# Seconds each fuzz target runs in make fuzz, and in the smoke of make test.
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10
MUSIC ?=
# Frames of make soak, split over SOAK_JOBS processes seeded SOAK_SEED, +1, ...
SOAK_FRAMES ?= 1000000
SOAK_JOBS ?= $(JOBS)
SOAK_SEED ?= 1

.PHONY: all build deps ci-deps install-packages install-check run test tsan cross-test $(addprefix cross-test-,$(CROSS_ARCHS)) format format-check bench clean install \
	uninstall deb fuzz-build fuzz fuzz-smoke fuzz-coverage soak

all: build

deps:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(PACKAGES)"

# Installs what $(NEEDED) lists and SDL 1.2, when missing, for the host's own
# architecture only, and never upgrades an installed package: apt first
# simulates the install, and when that would upgrade or remove anything (a
# new package that needs a newer version of an installed library) nothing is
# installed and the step fails, naming both. With SIMULATE=1 it installs
# nothing whatever is missing and fails when the install would change
# anything: on a machine that has everything, each target's step is a no-op.
install-packages:
	@missing=""; native=$$(dpkg --print-architecture); \
	for p in $(NEEDED); do \
		dpkg-query -W -f='$${db:Status-Abbrev}$${Architecture}\n' $$p:$$native $$p:all 2>/dev/null | \
			grep -qE "^ii ($$native|all)$$" || missing="$$missing $$p"; \
	done; \
	pkg-config --exists sdl 2>/dev/null || missing="$$missing libsdl1.2-compat-dev"; \
	sudo=""; [ "$$(id -u)" = 0 ] || sudo=sudo; \
	if [ -n "$(SIMULATE)" ]; then \
		plan=$$(apt-get -s -q install --no-upgrade $(NEEDED) 2>&1) || { echo "$$plan"; exit 1; }; \
		changes=$$(printf '%s\n' "$$plan" | grep -E '^(Inst|Remv) '); \
		if [ -n "$$missing$$changes" ]; then \
			echo "install-packages would change the system:"; \
			[ -z "$$missing" ] || echo "  missing:$$missing"; \
			printf '%s\n' "$$changes" | sed '/^$$/d; s/^/  /'; exit 1; \
		fi; \
		echo "install-packages: nothing to install or upgrade ($(words $(NEEDED)) packages)"; \
	elif [ -n "$$missing" ]; then \
		echo "Missing:$$missing"; \
		$$sudo apt-get update -q || exit 1; \
		plan=$$(apt-get -s -q install --no-upgrade $$missing 2>&1) || { echo "$$plan"; exit 1; }; \
		upgrades=$$(printf '%s\n' "$$plan" | awk '$$1 == "Inst" && $$3 ~ /^\[/ { print "  " $$2 " " $$3 " -> " substr($$4, 2) } \
			$$1 == "Remv" { print "  " $$2 " (removed)" }'); \
		new=$$(printf '%s\n' "$$plan" | awk '$$1 == "Inst" && $$3 !~ /^\[/ { printf " %s", $$2 }'); \
		if [ -n "$$upgrades" ] && [ -z "$(ALLOW_UPGRADES)" ]; then \
			echo "Not installing$$missing: apt would upgrade or remove installed packages, because the"; \
			echo "packages it would add ($${new# }) need other versions of them:"; \
			printf '%s\n' "$$upgrades"; \
			echo "Upgrade those packages yourself if you accept it, then run make again."; \
			exit 1; \
		fi; \
		DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -q --no-upgrade $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

# The player's command: kv, kvtool and the sample game only (no tests, no
# benchmarks); DATA=dir (and MUSIC=dir) plays another data directory. Saves
# go to the working folder, as they always did from the checkout.
run:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(RUN_PACKAGES)"
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target kv kvtool $(if $(DATA),,sample)
	./build/kv --savepath=. $(if $(DATA),--datapath=$(DATA) $(if $(MUSIC),--musicpath=$(MUSIC)),--datapath=build/sample/DATA --musicpath=build/sample/MUSIC)

# kv, kvtool, the manual pages, the desktop entry, its icons, the metainfo
# and the sample game into PREFIX (DESTDIR is honoured); make uninstall, with
# the same DESTDIR, takes away everything the last install put there.
install:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(RUN_PACKAGES)"
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target kv kvtool sample icons
	cmake --install build --prefix $(PREFIX)

uninstall:
	cmake --build build --target uninstall

# The Debian package, built from a copy of the tree in build-deb/ (where the
# .deb lands, beside the copy), then judged by lintian.
deb:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(RUN_PACKAGES) $(DEB_PACKAGES)"
	rm -rf build-deb && mkdir -p build-deb/kv
	tar -c --exclude-vcs --anchored --exclude='./build*' --exclude='./obj-*' --exclude=./debian/tmp \
		--exclude=./debian/kv --exclude='./debian/.debhelper' -f - . | tar -x -C build-deb/kv
	cd build-deb/kv && dpkg-buildpackage -us -uc -b -j$(JOBS)
	lintian --fail-on error build-deb/*.changes

# The layout check, the ThreadSanitizer run and the fuzzers' smoke come
# first, so that the last lines are the whole suite's summary. The cross
# builds are make cross-test's, not this target's.
test: deps
	$(MAKE) format-check
	$(MAKE) tsan
	$(MAKE) fuzz-smoke
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The audio threads under ThreadSanitizer: only the program that needs it.
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKV_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target kv-tests-threads
	cd build-tsan && ctest --output-on-failure -R '^audio-threads$$'

# Each of make's install steps simulated (apt-get -s) on this machine: fails
# when one would install or upgrade anything. Once make test and make
# cross-test have run, none may.
# Everything every target below installs, at once, for a machine that is
# there for the tests alone (.ci/run): there apt may upgrade what the new
# packages need, which no other target does.
ci-deps:
	@$(MAKE) --no-print-directory install-packages ALLOW_UPGRADES=1 NEEDED="$(PACKAGES) \
		$(call cross_packages,$(CROSS_ARCHS)) $(WEB_PACKAGES) $(WEB_TEST_PACKAGES)"

install-check:
	@$(MAKE) --no-print-directory install-packages SIMULATE=1 NEEDED="$(RUN_PACKAGES)"
	@$(MAKE) --no-print-directory install-packages SIMULATE=1 NEEDED="$(PACKAGES)"
	@$(MAKE) --no-print-directory install-packages SIMULATE=1 NEEDED="$(RUN_PACKAGES) $(call cross_packages,$(CROSS_ARCHS))"
	@$(MAKE) --no-print-directory install-packages SIMULATE=1 NEEDED="$(RUN_PACKAGES) $(WEB_PACKAGES) $(WEB_TEST_PACKAGES)"

# The cross-builds: kv, kvtool and the tests for each architecture of ARCH
# (all of CROSS_ARCHS unless ARCH=armhf, arm64 or s390x is given), each with
# Debian's cross compiler into build-cross-ARCH/, and the tests under
# qemu-user (every test but those cmake/cross_tests.cmake leaves out, with
# its reasons). The target's libraries come from a private sysroot that
# cross/sysroot.sh downloads from Debian's archive into
# build-cross-ARCH/sysroot (the host's dpkg gains no architecture); only the
# cross compilers and qemu-user-static are host packages. The sample game is
# built too, by the target's kv-sample-build under qemu. -O1: the build is
# most of the time. UndefinedBehaviorSanitizer runs under the emulator and
# finds what only shows there (a misaligned or byte-order-dependent read);
# AddressSanitizer is the host's build-asan's.
CROSS_ARCHS := armhf arm64 s390x
CROSS_CXX_FLAGS := -O1 -fsanitize=undefined -fno-sanitize-recover=undefined
# armhf code is Thumb-2 by default, whose function addresses are odd: GCC's
# sanitizer then calls every reference bound to a function misaligned. The
# ARM instruction set keeps the alignment checks, which matter most there.
# -Wno-psabi: GCC notes at every std::vector<double> that the calling
# convention changed in GCC 7.1, which concerns only code mixed with
# objects built before it.
CROSS_CXX_FLAGS_armhf := -marm -Wno-psabi
CROSS_TRIPLETS := armhf:arm-linux-gnueabihf arm64:aarch64-linux-gnu s390x:s390x-linux-gnu
cross_triplet = $(patsubst $(1):%,%,$(filter $(1):%,$(CROSS_TRIPLETS)))
cross_packages = qemu-user-static $(foreach a,$(1),g++-$(call cross_triplet,$(a)))
# ARCH only from make's command line: many shells export an ARCH of their own.
CROSS_SELECTED := $(if $(filter command line,$(origin ARCH)),$(ARCH),$(CROSS_ARCHS))

cross-test: $(addprefix cross-test-,$(CROSS_SELECTED))

$(addprefix cross-test-,$(CROSS_ARCHS)): cross-test-%:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(RUN_PACKAGES) $(call cross_packages,$*)"
	cross/sysroot.sh $* build-cross-$*
	cmake -S . -B build-cross-$* -DCMAKE_TOOLCHAIN_FILE=cmake/$*-toolchain.cmake \
		-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=$(CROSS_CXX_FLAGS) $(CROSS_CXX_FLAGS_$*)" \
		-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined
	cmake --build build-cross-$* -j $(JOBS) --target kv kvtool kv-tests
	cd build-cross-$* && ctest --output-on-failure -j $(JOBS)
	@grep -h '^\[==========\] .* ran\.' build-cross-$*/Testing/Temporary/LastTest.log | \
		awk '{n += $$2} END {print "$* under qemu: " n " tests ran in " NR " shards"}'

cross-test-%:
	@echo "make cross-test: no cross-build for '$*' (ARCH is one of $(CROSS_ARCHS))"; exit 1

# Every C++ source as .clang-format lays it out: format-check lists the
# files that differ and fails; format rewrites them.
FORMAT_FILES = $(shell find src kit tools tests bench sample fuzz soak \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null)

format-check: deps
	@drift=""; \
	for f in $(FORMAT_FILES); do clang-format --dry-run -Werror "$$f" >/dev/null 2>&1 || drift="$$drift $$f"; done; \
	if [ -n "$$drift" ]; then \
		echo "These files differ from .clang-format (make format rewrites them):"; \
		for f in $$drift; do echo "  $$f"; done; \
		exit 1; \
	fi

format: deps
	clang-format -i $(FORMAT_FILES)

# The libFuzzer targets of fuzz/, built by clang into build-fuzz/.
fuzz-build: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DKV_FUZZ=ON \
		-DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)

# Every target for FUZZ_SECONDS on all cores; the corpora grow in build-fuzz/.
fuzz: fuzz-build
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(JOBS)

# What make test runs: the kept regression inputs, then a short run of each.
fuzz-smoke: fuzz-build
	fuzz/run.sh build-fuzz $(FUZZ_SMOKE_SECONDS) $(JOBS)

# The sample game played by kv-soak's random player for SOAK_FRAMES frames
# on the sanitizer build, on all cores at a low priority: fails on a
# sanitizer report, a fatal check, an open file left over or memory growth.
soak: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS) --target kv-soak
	nice -n 10 ./build-asan/kv-soak --frames $(SOAK_FRAMES) --jobs $(SOAK_JOBS) --seed $(SOAK_SEED)

# The engine's lines that the corpora of build-fuzz/ reach, per target and
# over all (clang's source coverage, in build-fuzz-cov/).
fuzz-coverage: fuzz-build
	cmake -S . -B build-fuzz-cov -DCMAKE_BUILD_TYPE=Debug -DKV_FUZZ_COVERAGE=ON \
		-DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz-cov -j $(JOBS)
	fuzz/coverage.sh build-fuzz-cov build-fuzz

bench: build
	./build/kv-bench
	@for s in bench/*.sh; do [ -f "$$s" ] && sh "$$s" || true; done

clean:
	rm -rf build build-asan build-tsan build-cross build-cross-* build-fuzz build-fuzz-cov build-deb build-web

# ---- The browser build ---------------------------------------------------------
# make web: kv with Debian's emcc into build-web/ (index.html, kv.js, kv.wasm,
# kv.data: the sample game preloaded), libogg, libvorbis, zlib and libpng compiled from
# Debian's source packages, fetched by web/fetch-sources.sh with an apt
# configuration of its own under build-web/deps. The sample and kvtool come
# from the native build/. web-serve serves build-web/ on 127.0.0.1; web-test
# runs web/tests in headless chromium (puppeteer-core from web/package-lock.json,
# driving the system's chromium).
WEB_PACKAGES := emscripten chromium nodejs dpkg-dev
# The machine's node does not search Debian's JavaScript modules, which emcc needs.
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_PORT ?= 8125

.PHONY: web web-serve web-test

web:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(RUN_PACKAGES) $(WEB_PACKAGES)"
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target sample kvtool
	web/fetch-sources.sh build-web/deps
	$(WEB_ENV) emcmake cmake -S . -B build-web/obj -DCMAKE_BUILD_TYPE=Release \
		-DKV_WEB_DEPS_SRC=$(CURDIR)/build-web/deps/src -DKV_WEB_SAMPLE_DIR=$(CURDIR)/build/sample \
		-DKV_WEB_OUT=$(CURDIR)/build-web
	$(WEB_ENV) cmake --build build-web/obj -j $(JOBS)

web-serve: web
	@echo "kv in the browser: http://127.0.0.1:$(WEB_PORT)/"
	node web/serve.js build-web $(WEB_PORT)

# The tests' judges beside the browser: ImageMagick reads kvtool's pictures,
# oggdec and gcc make the Vorbis references. npm comes with some builds of
# nodejs (which then conflict with Debian's npm).
WEB_TEST_PACKAGES := imagemagick vorbis-tools gcc

web-test: web
	@$(MAKE) --no-print-directory install-packages NEEDED="$(WEB_TEST_PACKAGES)"
	@command -v npm >/dev/null || $(MAKE) --no-print-directory install-packages NEEDED=npm
	cd web && npm ci --no-audit --no-fund --loglevel=error
	node --test --test-concurrency=1 web/tests/
