#!/bin/sh
# cross/sysroot.sh ARCH DIR: the target's libraries for a cross-build,
# downloaded from Debian's archive and unpacked into DIR/sysroot, without
# touching the host's package system. apt runs on a private configuration
# (its own sources, package lists, status and cache under DIR/apt): it
# resolves the whole closure of what the build needs for ARCH as if nothing
# were installed, `apt-get download` fetches exactly those packages and
# `dpkg -x` unpacks each into the sysroot. The sysroot therefore carries its
# own C library and loader, matched with everything else it holds; the host
# keeps its architectures and its packages as they were.
#
# Run again, it does nothing while DIR/sysroot/.complete is newer than this
# script; delete DIR/sysroot to build it afresh.
set -eu
arch=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)
sysroot=$dir/sysroot
# What kv, kvtool and the tests link, with their headers, and the runtime
# of UndefinedBehaviorSanitizer. The C++ runtime and the C library come as
# dependencies.
packages="libc6-dev libstdc++-12-dev libubsan1 libsdl1.2-compat-dev libvorbis-dev libpng-dev zlib1g-dev libgtest-dev"
suite=${KV_CROSS_SUITE:-bookworm}
mirror=${KV_CROSS_MIRROR:-http://deb.debian.org/debian}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

if [ -f "$sysroot/.complete" ] && [ "$sysroot/.complete" -nt "$0" ]; then
	exit 0
fi

apt=$dir/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$apt/prefs" "$apt/sources.d"
: > "$apt/status"
cat > "$apt/sources.list" <<SOURCES
deb [arch=$arch signed-by=$keyring] $mirror $suite main
deb [arch=$arch signed-by=$keyring] $mirror $suite-updates main
SOURCES
# The host's apt.conf.d is left out (it may hold hooks that act on the
# host's own cache); only what apt needs to reach the archive is kept.
cat > "$apt/apt.conf" <<CONF
Dir::State "$apt";
Dir::State::lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt/cache";
Dir::Cache::archives "$apt/cache/archives";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.d";
Dir::Etc::Parts "$apt/parts";
Dir::Etc::Preferences "$apt/preferences";
Dir::Etc::PreferencesParts "$apt/prefs";
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Install-Recommends "false";
APT::Install-Suggests "false";
Debug::NoLocking "true";
Acquire::Languages "none";
CONF
# As root, apt would drop to its own user for downloads, who cannot write
# into a build folder.
[ "$(id -u)" != 0 ] || echo 'APT::Sandbox::User "root";' >> "$apt/apt.conf"
export APT_CONFIG="$apt/apt.conf"

echo "Sysroot for $arch: package lists of $suite from $mirror into $apt"
apt-get -q update
# The closure as apt resolves it for an empty system: every package that
# would be unpacked, one name=version a line.
apt-get -s install $packages | awk '$1 == "Inst" { v = $3; gsub(/[()]/, "", v); print $2 "=" v }' > "$apt/closure"
echo "Sysroot for $arch: downloading $(wc -l < "$apt/closure") packages into $apt/debs"
mkdir -p "$apt/debs"
(cd "$apt/debs" && xargs apt-get -q download < "$apt/closure")

rm -rf "$sysroot"
mkdir -p "$sysroot"
for deb in "$apt"/debs/*.deb; do
	dpkg -x "$deb" "$sysroot"
done
# Absolute links (libfoo.so -> /lib/ARCH/libfoo.so.1) would point into the
# host: each is made relative, so that it resolves inside the sysroot.
find "$sysroot" -type l -lname '/*' | while read -r link; do
	target=$(readlink "$link")
	ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
done
touch "$sysroot/.complete"
echo "Sysroot for $arch: $sysroot"
