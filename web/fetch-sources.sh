#!/bin/sh
# Fetches the Debian source packages of libogg, libvorbis, libpng and zlib
# into $1/src, with an apt configuration of its own under $1/apt (its own
# sources list with a deb-src line, its own state and cache folders), so that
# the machine's apt setup and lists are left as they are. Idempotent: a source
# tree already unpacked is kept.
set -e
top=$(mkdir -p "$1" && cd "$1" && pwd)
apt_dir=$top/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc/preferences.d" \
	"$apt_dir/etc/apt.conf.d" "$top/src"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat > "$apt_dir/etc/sources.list" <<LIST
deb-src http://deb.debian.org/debian $suite main
LIST
cat > "$apt_dir/apt.conf" <<CONF
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/etc/sources.list";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Dir::Etc::Preferences "$apt_dir/etc/preferences";
Dir::Etc::PreferencesParts "$apt_dir/etc/preferences.d";
Dir::Etc::Parts "$apt_dir/etc/apt.conf.d";
Dir::Etc::Trusted "/etc/apt/trusted.gpg";
Dir::Etc::TrustedParts "/etc/apt/trusted.gpg.d";
APT::Sandbox::User "root";
CONF
touch "$apt_dir/status"
export APT_CONFIG="$apt_dir/apt.conf"
need=""
for p in libogg libvorbis libpng1.6 zlib; do
	ls -d "$top/src/$p"-*/ >/dev/null 2>&1 || need="$need $p"
done
[ -z "$need" ] && exit 0
apt-get -q -o Acquire::Languages=none update
cd "$top/src"
for p in $need; do
	apt-get -q source --download-only "$p"
	dsc=$(ls "$p"_*.dsc | head -n 1)
	# apt has checked the files against the hashes of the archive's signed
	# Release file; the .dsc's own signature would need debian-keyring.
	dpkg-source --no-check -x "$dsc"
done
