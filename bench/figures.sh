#!/bin/sh
# Each figure beside its anchor, measured in one run of kv-bench: the
# median of several repetitions of each, and their ratio against the target.
# Run from the project root after `make` (BENCH overrides the program,
# REPETITIONS the number of repetitions).
set -e
BENCH=${BENCH:-build/kv-bench}
REPETITIONS=${REPETITIONS:-9}
[ -x "$BENCH" ] || { echo "figures: $BENCH is missing: run make first"; exit 1; }

filter='^BM_(runObjectsScript|scriptReadFloor|frame|frameFloor|frameFloorFull|decompressData|zlibInflate|sceneSwitch|sceneSwitchFloor|mixWav4|mixVorbis|vorbisOvRead)$'
"$BENCH" --benchmark_filter="$filter" --benchmark_repetitions="$REPETITIONS" \
	--benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null | awk '
	# The JSON report, a field a line: the real_time of each median, in
	# nanoseconds whatever the unit.
	/"name":/ { name = $0; sub(/.*"name": "/, "", name); sub(/".*/, "", name) }
	/"real_time":/ { time = $0; sub(/.*"real_time": /, "", time); sub(/,.*/, "", time) }
	/"time_unit":/ && name ~ /_median$/ {
		unit = $0; sub(/.*"time_unit": "/, "", unit); sub(/".*/, "", unit)
		scale = unit == "us" ? 1e3 : unit == "ms" ? 1e6 : 1
		sub(/_median$/, "", name)
		t[name] = time * scale
	}
	# The medians of two counters: the times real time that the mixing
	# benchmarks report, and the share of frames the frame cache held.
	/"x_realtime":/ && name !~ /_(mean|stddev|cv)$/ {
		rt = $0; sub(/.*"x_realtime": /, "", rt); sub(/,.*/, "", rt)
		realtime[name] = rt
	}
	/"frame_cache_hit_rate":/ && name !~ /_(mean|stddev|cv)$/ {
		hr = $0; sub(/.*"frame_cache_hit_rate": /, "", hr); sub(/,.*/, "", hr)
		hitRate[name] = hr
	}
	function row(what, figure, anchor, unit, div, target, cmp) {
		if (!(figure in t) || !(anchor in t)) {
			printf "  %-34s missing\n", what
			return
		}
		r = t[figure] / t[anchor]
		printf "  %-34s %10.1f %-3s beside %-18s %10.1f %-3s  %5.2f x  (target %s %s)\n", what,
			t[figure] / div, unit, anchor, t[anchor] / div, unit, r, cmp, target
	}
	END {
		print "Figures beside their anchors (medians of one run):"
		row("script pass, per object", "BM_runObjectsScript", "BM_scriptReadFloor", "ns", 50, "2", "<=")
		row("busy frame", "BM_frame", "BM_frameFloor", "us", 1e3, "1.5", "<=")
		if ("BM_frame" in hitRate)
			printf "  %-34s %10.4f of the frames drawn\n", "busy frame, frame cache hits", hitRate["BM_frame"]
		row("busy frame, old floor", "BM_frame", "BM_frameFloorFull", "us", 1e3, "-", "")
		row("scene switch", "BM_sceneSwitch", "BM_sceneSwitchFloor", "us", 1e3, "3, and 5000 us", "<=")
		row("Vorbis music mixed", "BM_mixVorbis", "BM_vorbisOvRead", "ns", 1, "1.1", "<=")
		if ("BM_mixWav4" in realtime)
			printf "  %-34s %10.0f x real time, four sounds          (target >= 5000)\n", "WAV mixing",
				realtime["BM_mixWav4"]
		# Throughput: the anchor over the figure is how many times faster.
		if ("BM_decompressData" in t && "BM_zlibInflate" in t)
			printf "  %-34s %10.1f us  beside %-18s %10.1f us   %5.2f x faster  (target >= 2.5)\n",
				"decompressData", t["BM_decompressData"] / 1e3, "BM_zlibInflate", t["BM_zlibInflate"] / 1e3,
				t["BM_zlibInflate"] / t["BM_decompressData"]
	}'
