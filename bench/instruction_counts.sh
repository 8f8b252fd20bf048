#!/bin/sh
# Instruction counts by callgrind, figures that do not depend on the
# machine's noise: per busy frame over exactly 100 frames of BM_frame100
# (only inside runBusyFrames), against the handheld's budget of about 7
# million, and per object per script pass over exactly 100 passes of
# BM_scriptPass100 (50 objects, only inside runScriptPasses). Run from the
# project root after `make`.
set -e
bench=${1:-build/kv-bench}

# count BENCHMARK FUNCTION: the instructions callgrind counts inside FUNCTION
count() {
	out=$(mktemp)
	valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*$2*" \
		"$bench" --benchmark_filter="$1" >/dev/null 2>&1
	callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'
	rm -f "$out"
}

frame=$(count BM_frame100 runBusyFrames)
echo "frame_instructions: $((frame / 100)) instructions per busy frame (callgrind, 100 frames; target <= 2000000)"
script=$(count BM_scriptPass100 runScriptPasses)
echo "script_instructions: $((script / 5000)) instructions per object per pass (callgrind, 100 passes of 50 objects)"
