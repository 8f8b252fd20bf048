#!/bin/sh
# Runs the fuzz targets of a fuzz build.
#
#   fuzz/run.sh BUILD_DIR SECONDS JOBS [TARGET...]
#
# For every target (all fuzz_* programs of BUILD_DIR/fuzz when none is named):
# first each kept regression input of fuzz/regressions/<name>/ once, then
# SECONDS of fuzzing, JOBS targets at a time. The corpus grows in
# BUILD_DIR/fuzz/corpus/<name> (seeded from BUILD_DIR/fuzz/seeds/<name>), so
# longer runs build on earlier ones; crashes go to BUILD_DIR/fuzz/artifacts/
# <name>/, logs to BUILD_DIR/fuzz/logs/<name>.log. The fatal checks a run
# reached go to logs/<name>.checks, added up over all runs in
# logs/<name>.checks.total; the CPU time of the fuzzing (user and system)
# is added up in logs/<name>.cpu, in seconds. Prints one summary line a
# target, then the fatal checks most reached (fuzz/checks.sh), and fails
# when a regression input or the fuzzing failed.
set -u
build=$1
seconds=$2
jobs=$3
shift 3
# (JOBS is --one when the script runs a single target for xargs.)
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/fuzz
if [ $# -eq 0 ]; then
	set -- $(cd "$bin" && ls fuzz_* 2>/dev/null | sed 's/^fuzz_//')
fi
mkdir -p "$bin/corpus" "$bin/artifacts" "$bin/logs"

# One target: regressions, then fuzzing. Its options file (fuzz/<name>.options,
# lines of libFuzzer flags) sets max_len, a dictionary and the like.
run_one() {
	name=$1
	prog=$bin/fuzz_$name
	log=$bin/logs/$name.log
	corpus=$bin/corpus/$name
	artifacts=$bin/artifacts/$name/
	mkdir -p "$corpus" "$artifacts"
	opts=""
	[ -f "$here/$name.options" ] && opts=$(sed "s|@FUZZ@|$here|g" "$here/$name.options" | grep -v '^#')
	checks=$bin/logs/$name.checks
	cpu=$bin/logs/$name.cpu
	rm -f "$checks"
	: >"$log"
	if [ -d "$here/regressions/$name" ] && [ -n "$(ls "$here/regressions/$name")" ]; then
		if ! "$prog" $opts -rss_limit_mb=2048 -timeout=25 "$here/regressions/$name"/* >>"$log" 2>&1; then
			echo "$name: a regression input fails (see $log)"
			return 1
		fi
	fi
	seeds=$bin/seeds/$name
	[ -d "$seeds" ] || seeds=""
	times=$bin/logs/$name.time
	KV_FUZZ_CHECK_REPORT="$checks" /usr/bin/time -f '%U %S' -o "$times" \
		"$prog" $opts -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
		-artifact_prefix="$artifacts" "$corpus" $seeds >>"$log" 2>&1
	status=$?
	# /usr/bin/time notes a failing status on a line of its own before the times.
	used=$(tail -1 "$times" 2>/dev/null | awk '{ printf "%.0f", $1 + $2 }')
	total=$(awk -v add="${used:-0}" '{ t = $1 } END { printf "%.0f", t + add }' "$cpu" 2>/dev/null ||
		echo "${used:-0}")
	echo "$total" >"$cpu"
	if [ -f "$checks" ]; then
		cat "$checks" "$checks.total" 2>/dev/null |
			awk -F '\t' '{ n[$2 "\t" $3] += $1 } END { for (k in n) print n[k] "\t" k }' |
			sort -t "$(printf '\t')" -k1,1nr >"$checks.new"
		mv "$checks.new" "$checks.total"
	fi
	runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
	rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
	cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | sed 's/cov: //')
	files=$(ls "$corpus" | wc -l)
	if [ $status -ne 0 ]; then
		echo "$name: FAILED after ${runs:-?} runs (status $status; input in $artifacts, log $log)"
		return 1
	fi
	echo "$name: ${runs:-0} runs, ${rate:-0}/s, cov ${cov:-0} edges, corpus $files inputs," \
		"cpu ${used:-0} s (total $(awk '{ printf "%dh%02dm", $1 / 3600, ($1 % 3600) / 60 }' "$cpu"))"
}

# xargs runs JOBS targets at once, each through this script's --one mode.
# A target that fails leaves logs/<name>.failed, for the count at the end.
if [ "$jobs" = "--one" ]; then
	run_one "$1" && exit 0
	: >"$bin/logs/$1.failed"
	exit 1
fi
rm -f "$bin"/logs/*.failed
for name in "$@"; do echo "$name"; done | xargs -P "$jobs" -I{} "$0" "$build" "$seconds" --one {}
status=$?
# The table of fatal checks goes to a file, so that a run ends on whether
# the targets passed.
"$here/checks.sh" "$bin/logs" "$@" >"$bin/logs/checks.txt"
failed=$(ls "$bin"/logs/*.failed 2>/dev/null | wc -l)
echo "Fatal checks most reached: $bin/logs/checks.txt (fuzz/checks.sh $bin/logs prints it again)"
echo "fuzz: $(($# - failed)) passed, $failed failed"
exit $status
