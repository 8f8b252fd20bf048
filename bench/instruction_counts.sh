#!/bin/sh
# Instruction counts by callgrind, figures that do not depend on the
# machine's noise: per busy frame over exactly 100 frames of BM_frame100
# (only inside runBusyFrames), against the target of 1.2 million (the
# handheld's budget is about 7 million), per object per script pass over
# exactly 100 passes of BM_scriptPass100 (50 objects, only inside
# runScriptPasses), and per frame of each scene of the sample game over
# exactly 100 frames of BM_sampleScene100/NAME (only inside
# runSampleFrames). Run from the project root after `make`.
#
# callgrind counts each step of a string instruction as one instruction:
# on x86-64 the 307200-byte copies of a frame (the working bitmap restored
# from the background) count about 300000 each, however fast they run.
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
echo "frame_instructions: $((frame / 100)) instructions per busy frame (callgrind, 100 frames; target <= 1200000)"
script=$(count BM_scriptPass100 runScriptPasses)
echo "script_instructions: $((script / 5000)) instructions per object per pass (callgrind, 100 passes of 50 objects)"
for name in $("$bench" --benchmark_list_tests=true --benchmark_filter='^BM_sampleScene100/' 2>/dev/null); do
	scene=${name#BM_sampleScene100/}
	scene=${scene%/iterations:1}
	n=$(count "^BM_sampleScene100/$scene" runSampleFrames)
	echo "sample_frame_instructions: $((n / 100)) instructions per frame in $scene (callgrind, 100 frames of the sample game)"
done
