#!/bin/sh
# The engine's lines that the fuzz corpora reach.
#
#   fuzz/coverage.sh COVERAGE_BUILD CORPUS_BUILD [TARGET...]
#
# Runs every target of COVERAGE_BUILD/fuzz (a KV_FUZZ_COVERAGE build) once
# over its corpus in CORPUS_BUILD/fuzz/corpus/<name>, its seeds and its kept
# regression inputs, then prints the line coverage of the engine (src/) and
# of the kit (kit/, which the round-trip targets check) per target and over
# all targets (llvm-profdata-14, llvm-cov-14). Lines count in the files a
# target links: the static libraries bring in only what it uses. The merged
# profiles and the logs stay in COVERAGE_BUILD/fuzz/profiles/.
set -u
cov=$1
corpora=$2/fuzz
shift 2
here=$(cd "$(dirname "$0")" && pwd)
bin=$cov/fuzz
if [ $# -eq 0 ]; then
	set -- $(cd "$bin" && ls fuzz_* 2>/dev/null | sed 's/^fuzz_//')
fi
profiles=$bin/profiles
rm -rf "$profiles"
mkdir -p "$profiles"
root=$(cd "$here/.." && pwd)
# The files left out of each count, as llvm-cov's regular expression.
engine="^$root/(fuzz|kit)/|^/usr/"
kit="^$root/(fuzz|src)/|^/usr/"
# The TOTAL line of llvm-cov report without the files of $1: lines reached,
# lines, line coverage. (Merged over targets, each target's own entry points
# differ, which llvm-cov reports as mismatched data: they are outside src/.)
lines() {
	what=$1
	shift
	llvm-cov-14 report "$@" -ignore-filename-regex="$what" 2>>"$profiles/llvm-cov.log" |
		awk '$1 == "TOTAL" { printf "%5d of %5d lines %7s", $8 - $9, $8, $10 }'
}
objects=""
printf '%-16s %-30s %s\n' target "engine (src/) lines reached" "kit/ lines reached"
for name in "$@"; do
	prog=$bin/fuzz_$name
	inputs=""
	for d in "$corpora/corpus/$name" "$bin/seeds/$name" "$here/regressions/$name"; do
		[ -d "$d" ] && inputs="$inputs $d"
	done
	LLVM_PROFILE_FILE="$profiles/$name.profraw" KV_FUZZ_CHECK_REPORT= "$prog" $inputs 2>"$profiles/$name.log"
	llvm-profdata-14 merge -sparse "$profiles/$name.profraw" -o "$profiles/$name.profdata"
	printf '%-16s %-30s %s\n' "$name" "$(lines "$engine" "$prog" -instr-profile="$profiles/$name.profdata")" \
		"$(lines "$kit" "$prog" -instr-profile="$profiles/$name.profdata")"
	objects="$objects -object $prog"
done
llvm-profdata-14 merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
# The first object is given as llvm-cov's binary, the others with -object.
first=$(echo $objects | awk '{ print $2 }')
rest=$(echo $objects | cut -d' ' -f3-)
printf '%-16s %-30s %s\n' all "$(lines "$engine" "$first" $rest -instr-profile="$profiles/all.profdata")" \
	"$(lines "$kit" "$first" $rest -instr-profile="$profiles/all.profdata")"
