#!/usr/bin/env bash
# Compares the night ride benchmark of two builds run at the same time, each on its own pair
# of cores, then with the pairs swapped, so that both see the same load on a shared machine
# (one build after the other can differ by a fifth from the machine alone).
#
#   bench/compare-builds.sh OTHER_BUILD_DIR [ROUNDS]
#
# OTHER_BUILD_DIR is the build folder of the other checkout (a `git worktree` of the commit to
# compare with, configured and built like build/). Needs xvfb-run; prints the fastest and the
# median of 8 one-second repetitions of each build per round, and the median of their CPU time
# a frame (every thread of the process: steadier than the wall clock while other jobs come and
# go). SLIPSTREAM_BENCH_SIZE picks another case of the benchmark, e.g.
# "/width:1920/height:1080/scale%:100".
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1/bench/slipstream_bench" ]; then
	echo "usage: $0 OTHER_BUILD_DIR [ROUNDS]  (OTHER_BUILD_DIR/bench/slipstream_bench must exist)" >&2
	exit 2
fi
other="$1/bench/slipstream_bench"
this="$(cd "$(dirname "$0")/.." && pwd)/build/bench/slipstream_bench"
rounds="${2:-2}"
# The window size and render scale compared; a build from before they were arguments runs its
# only case, 1280 x 720 at full size.
size="${SLIPSTREAM_BENCH_SIZE:-/width:1280/height:720/scale%:100}"
run() {
	local times
	times=$(LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" taskset -c "$2" "$1" \
		--benchmark_filter="NightRideFrame($size)?/min_time" --benchmark_repetitions=8 --benchmark_min_time=1 2>&1 |
		grep "real_time " | sed -E 's/.*real_time *([0-9.]+) ms.*cpu_ms=([0-9.]+).*/\1 \2/')
	local wall cpu
	wall=$(echo "$times" | cut -d' ' -f1 | sort -n | awk '{t[NR]=$1} END {printf "fastest %s ms, median %s ms", t[1], t[int(NR/2)+1]}')
	cpu=$(echo "$times" | cut -d' ' -f2 | sort -n | awk '{t[NR]=$1} END {printf "cpu %.1f ms", t[int(NR/2)+1]}')
	echo "$wall, $cpu"
}
scratch="$(mktemp)"
trap 'rm -f "$scratch"' EXIT
for _ in $(seq 1 "$rounds"); do
	for pairs in "4,5 8,9" "8,9 4,5"; do
		set -- $pairs
		run "$other" "$1" > "$scratch" &
		mine=$(run "$this" "$2")
		wait
		echo "other on $1: $(cat "$scratch") | this on $2: $mine"
	done
done
