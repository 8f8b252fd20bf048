#!/bin/sh
# Instructions per busy frame, counted by callgrind over exactly 100 frames
# of BM_frame100 (only inside runBusyFrames): a figure that does not depend
# on the machine's noise. Run from the project root after `make`.
set -e
bench=${1:-build/kv-bench}
out=$(mktemp)
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*runBusyFrames*' \
	"$bench" --benchmark_filter='BM_frame100' >/dev/null 2>&1
total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }')
rm -f "$out"
echo "frame_instructions: $((total / 100)) instructions per busy frame (callgrind, 100 frames)"
