#!/bin/sh
# Builds kv against the classic SDL 1.2 (Debian's libsdl1.2-dev) in place of
# libsdl1.2-compat-dev, and runs the tests of the SDL platform on it: the
# two development packages conflict, so this happens in a throwaway Debian
# bookworm chroot made with debootstrap. Not part of make test; run it when
# the SDL platform changes.
#
#   cross/classic-sdl-check.sh [CHROOT_DIR] [TEST_REGEX]
#
# As root. CHROOT_DIR defaults to a folder beside the checkout
# (../<checkout>-chroot); it is made on the first run and reused, with a
# fresh copy of the checkout's files (/kv in the chroot) each run.
# TEST_REGEX selects the CTest tests (default: SystemStub_SDL and its
# input, audio device and audio thread tests on SDL's dummy drivers, and
# kv itself as a process and in a real window under Xvfb); "." runs the
# whole suite.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
chroot_dir=${1:-$(dirname "$src")/$(basename "$src")-chroot}
tests=${2:-'^(SystemStubSDL|SystemStubSDLTest|InputTaps|AudioDevice|AudioThreads|KvProcess|KvWindow|SampleWindow)\.'}
mirror=http://deb.debian.org/debian

[ "$(id -u)" = 0 ] || { echo "classic-sdl-check: run as root (debootstrap, chroot, mount)" >&2; exit 2; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap

if [ ! -x "$chroot_dir/usr/bin/apt-get" ]; then
	echo "Making a bookworm chroot in $chroot_dir"
	debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror"
fi
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"

# /proc for the test programs (death tests, /proc/self), /dev for Xvfb and
# the pseudo-terminals; both undone however the run ends.
mounted=""
cleanup() {
	for m in $mounted; do umount -l "$m" || true; done
}
trap cleanup EXIT INT TERM
for m in proc dev dev/pts; do
	if ! mountpoint -q "$chroot_dir/$m"; then
		mkdir -p "$chroot_dir/$m"
		case $m in
		proc) mount -t proc proc "$chroot_dir/proc" ;;
		*) mount --bind "/$m" "$chroot_dir/$m" ;;
		esac
		mounted="$chroot_dir/$m $mounted"
	fi
done

in_chroot() {
	chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
		DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"
}

# The classic library first: the Makefile's set-up then finds SDL 1.2 and
# installs everything else that the build and the tests need.
in_chroot apt-get update -q
in_chroot apt-get install -y -q --no-install-recommends make libsdl1.2-dev pkg-config ca-certificates

echo "Copying $src into $chroot_dir/kv"
rm -rf "$chroot_dir/kv"
mkdir -p "$chroot_dir/kv"
(cd "$src" && git ls-files -co --exclude-standard -z | tar -c --null -T - -f -) | tar -x -C "$chroot_dir/kv" -f -

in_chroot make -C /kv deps
in_chroot sh -c 'dpkg -s libsdl1.2-compat-dev >/dev/null 2>&1 && { echo "libsdl1.2-compat-dev is installed: not the classic SDL" >&2; exit 1; }; \
	echo "SDL $(pkg-config --modversion sdl) from $(dpkg-query -W -f "\${Package} \${Version}" libsdl1.2-dev)"'

jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
in_chroot cmake -S /kv -B /kv/build-classic -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
in_chroot cmake --build /kv/build-classic -j "$jobs"
# The tests in a network namespace of their own: Xvfb's abstract sockets
# are per namespace, so the chroot's X servers neither meet the host's nor
# take display numbers from them. The classic disk audio driver waits 150 ms
# before each buffer unless told otherwise, where SDL2's keeps to the
# buffer's length: 11 ms, kv's 256 frames at 22050 Hz, keeps the recording
# of the window tests in real time.
unshare --net chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
	LANG=C.UTF-8 SDL_DISKAUDIODELAY=11 \
	sh -c "cd /kv/build-classic && ctest --output-on-failure -j $jobs -R '$tests'"
