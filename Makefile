# kv: build, run, test and measure. Each target first installs the Debian
# packages that are missing (apt-get, through sudo when not root).

# Build tools and libraries, then the test oracles.
PACKAGES := cmake g++ pkg-config libvorbis-dev libpng-dev libgtest-dev libbenchmark-dev zlib1g-dev \
	ffmpeg sox vorbis-tools imagemagick xvfb xdotool valgrind
JOBS ?= $(shell nproc)
DATA ?=

.PHONY: all build deps run test tsan bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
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

run: build
	./build/kv $(if $(DATA),--datapath=$(DATA))

# The ThreadSanitizer run comes first, so that the last summary is the
# whole suite's.
test: deps
	$(MAKE) tsan
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The audio threads under ThreadSanitizer: only the program that needs it.
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKV_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target kv-tests-threads
	cd build-tsan && ctest --output-on-failure -R '^audio-threads$$'

bench: build
	./build/kv-bench
	@for s in bench/*.sh; do [ -f "$$s" ] && sh "$$s" || true; done

clean:
	rm -rf build build-asan build-tsan
