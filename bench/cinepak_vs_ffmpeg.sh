#!/bin/sh
# Cinepak frames per second: BM_cinepakDecode beside ffmpeg -threads 1
# decoding the same file to the null muxer, measured in one run. The movie
# is made here by ffmpeg's encoder from a moving test picture (two strips,
# 320 x 200); ffmpeg decodes it 50 times over so that its start-up counts
# for little. Run from the source tree after `make` (BENCH overrides the
# benchmark program).
set -e
BENCH=${BENCH:-build/kv-bench}
FRAMES=48
LOOPS=50
command -v ffmpeg >/dev/null || { echo "cinepak_vs_ffmpeg: ffmpeg is missing: install the Debian package ffmpeg"; exit 1; }
[ -x "$BENCH" ] || { echo "cinepak_vs_ffmpeg: $BENCH is missing: run make first"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
movie="$tmp/movie.avi"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=320x200:rate=15 -frames:v $FRAMES \
	-c:v cinepak -pix_fmt rgb24 -min_strips 2 -max_strips 2 "$movie"

# items_per_second is found by the CSV header's column names.
ours=$(KV_BENCH_MOVIE="$movie" "$BENCH" --benchmark_filter='^BM_cinepakDecode$' --benchmark_format=csv \
	--benchmark_min_time=1 2>/dev/null | awk -F, '
	NR == 1 || /^name,/ { for (i = 1; i <= NF; i++) if ($i == "items_per_second") col = i; next }
	/BM_cinepakDecode/ && col { print $col }')

times=$(ffmpeg -nostdin -threads 1 -benchmark -stream_loop $((LOOPS - 1)) -i "$movie" -an -f null - 2>&1 |
	sed -n 's/.*bench: utime=\([0-9.]*\)s stime=\([0-9.]*\)s.*/\1 \2/p')
theirs=$(echo "$times" | awk -v n=$((FRAMES * LOOPS)) '{ print n / ($1 + $2) }')

awk -v ours="$ours" -v theirs="$theirs" 'BEGIN {
	printf "Cinepak decode, 320 x 200, frames per second (same movie, same run)\n"
	printf "  kv BM_cinepakDecode         %12.0f\n", ours
	printf "  ffmpeg -threads 1 (CPU time) %11.0f\n", theirs
	printf "  ratio kv / ffmpeg           %12.2f x  (target >= 3 x)\n", ours / theirs
}'
