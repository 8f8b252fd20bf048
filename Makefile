# kv: build, run, test and measure. Each target first installs the Debian
# packages that are missing (apt-get, through sudo when not root).

# What building kv and the sample game, and playing, need.
RUN_PACKAGES := cmake g++ pkg-config libvorbis-dev libpng-dev zlib1g-dev \
	espeak-ng sox vorbis-tools ffmpeg
# Then the test and benchmark libraries and the test oracles.
PACKAGES := $(RUN_PACKAGES) libgtest-dev libbenchmark-dev imagemagick xvfb xdotool valgrind clang-format
# libFuzzer: clang and its runtime (fuzz/).
FUZZ_PACKAGES := clang libclang-rt-14-dev llvm-14 time
PACKAGES += $(FUZZ_PACKAGES)
JOBS ?= $(shell nproc)
DATA ?=
# Seconds each fuzz target runs in make fuzz, and in the smoke of make test.
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10
MUSIC ?=

.PHONY: all build deps install-packages run test tsan format format-check bench clean \
	fuzz-build fuzz fuzz-smoke fuzz-coverage

all: build

deps:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(PACKAGES)"

# Installs what $(NEEDED) lists and SDL 1.2, when missing.
install-packages:
	@missing=""; \
	for p in $(NEEDED); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	pkg-config --exists sdl 2>/dev/null || missing="$$missing libsdl1.2-compat-dev"; \
	if [ -n "$$missing" ]; then \
		sudo=""; [ "$$(id -u)" = 0 ] || sudo=sudo; \
		echo "Installing:$$missing"; \
		$$sudo apt-get update -q && \
		DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -q $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

# The player's command: kv and the sample game only (no tests, no
# benchmarks); DATA=dir (and MUSIC=dir) plays another data directory.
run:
	@$(MAKE) --no-print-directory install-packages NEEDED="$(RUN_PACKAGES)"
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target kv $(if $(DATA),,sample)
	./build/kv $(if $(DATA),--datapath=$(DATA) $(if $(MUSIC),--musicpath=$(MUSIC)),--datapath=build/sample/DATA --musicpath=build/sample/MUSIC)

# The layout check and the ThreadSanitizer run come first, so that the last
# summary is the whole suite's.
test: deps
	$(MAKE) format-check
	$(MAKE) tsan
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke

# The audio threads under ThreadSanitizer: only the program that needs it.
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKV_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target kv-tests-threads
	cd build-tsan && ctest --output-on-failure -R '^audio-threads$$'

# Every C++ source as .clang-format lays it out: format-check lists the
# files that differ and fails; format rewrites them.
FORMAT_FILES = $(shell find src kit tools tests bench sample fuzz \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null)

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
	rm -rf build build-asan build-tsan build-fuzz build-fuzz-cov
