#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the ride logic benchmark (RideFrame/8, /20, /60) of two builds run at the same
# time, each on a core of its own, then with the cores swapped, so that both see the same
# load on a shared machine. Prints each build's median per size and round, the cost of one
# traffic car (the slope from 8 to 60 cars) and the load average.
#
#   bench/compare-ride.sh OTHER_BUILD_DIR [REPETITIONS] [ROUNDS]   (defaults 9 and 2)
#
# OTHER_BUILD_DIR is the build folder of the other checkout (a `git worktree` of the commit to
# compare with, configured and built like build/). SLIPSTREAM_BENCH_CORES picks the two cores
# (default "1 2").
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1/bench/slipstream_bench" ]; then
	echo "usage: $0 OTHER_BUILD_DIR [REPETITIONS] [ROUNDS]  (OTHER_BUILD_DIR/bench/slipstream_bench must exist)" >&2
	exit 2
fi
other="$1/bench/slipstream_bench"
this="$(cd "$(dirname "$0")/.." && pwd)/build/bench/slipstream_bench"
repetitions="${2:-9}"
rounds="${3:-2}"
read -r first second <<< "${SLIPSTREAM_BENCH_CORES:-1 2}"
[[ "$repetitions" =~ ^[1-9][0-9]*$ && "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 OTHER_BUILD_DIR [REPETITIONS] [ROUNDS]" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Prints "CARS MEDIAN_US" per size.
run() {
	taskset -c "$2" "$1" --benchmark_filter='^RideFrame/' --benchmark_repetitions="$repetitions" \
		--benchmark_report_aggregates_only=true 2>&1 |
		sed -nE 's|^RideFrame/([0-9]+)/iterations:[0-9]+_median +([0-9.]+) us.*|\1 \2|p'
}
slope() { awk '{t[$1]=$2} END {if (t[8] && t[60]) printf "%.2f us a car", (t[60]-t[8])/52; else printf "no result"}'; }
echo "load before: $(uptime | sed 's/.*load average/load average/')"
for _ in $(seq 1 "$rounds"); do
	for cores in "$first $second" "$second $first"; do
		set -- $cores
		run "$other" "$1" > "$scratch/other" &
		run "$this" "$2" > "$scratch/this"
		wait
		echo "other on $1: $(tr '\n' ' ' < "$scratch/other")($(slope < "$scratch/other")) | this on $2: $(tr '\n' ' ' < "$scratch/this")($(slope < "$scratch/this"))"
	done
done
echo "load after: $(uptime | sed 's/.*load average/load average/')"
