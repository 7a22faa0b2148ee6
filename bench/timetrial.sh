#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The headless speed of a whole ride: the wall time of bench/timetrial.script (home, a 100 s
# time trial with the autopilot, its summary) with `--audio null`, each run on a fresh scratch
# store with the first-ride hints switched off (the hint at the first stretch above 100 km/h
# would otherwise freeze the ride, and the script would time out). A run whose script fails
# stops the measurement: a failed run is quick, and must never pass for a fast one.
#
#   bench/timetrial.sh [RUNS] [OTHER_BUILD_DIR]   (default 5 runs; medians of RUNS)
#
# With OTHER_BUILD_DIR the two builds' runs alternate, so both see the same load. Pin the
# whole script to cores of its own with taskset.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
other="${2:-}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [RUNS] [OTHER_BUILD_DIR]" >&2; exit 2; }
builds=("$root/build")
[ -n "$other" ] && builds+=("$other")
for build in "${builds[@]}"; do
	[ -x "$build/slipstream" ] || { echo "usage: $0 [RUNS] [OTHER_BUILD_DIR]  ($build/slipstream is missing)" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME="$scratch/cache"
"${builds[0]}/slipstream" prefs set isForTheFirstTime int 1 --store "$scratch/ready.db" > /dev/null
# The warm-up fills the sound bank's cache and the page cache.
cp "$scratch/ready.db" "$scratch/run.db"
"${builds[0]}/slipstream" script "$root/bench/timetrial.script" --audio null --store "$scratch/run.db" > /dev/null 2>&1
for _ in $(seq "$runs"); do
	for index in "${!builds[@]}"; do
		rm -f "$scratch"/run.db*
		cp "$scratch/ready.db" "$scratch/run.db"
		start="$EPOCHREALTIME"
		"${builds[$index]}/slipstream" script "$root/bench/timetrial.script" --audio null \
			--store "$scratch/run.db" > "$scratch/out" 2>&1 ||
			{ echo "$0: the time trial failed in ${builds[$index]}:" >&2; tail -3 "$scratch/out" >&2; exit 1; }
		end="$EPOCHREALTIME"
		awk -v s="${start/,/.}" -v e="${end/,/.}" 'BEGIN {printf "%.3f\n", e - s}' >> "$scratch/times.$index"
	done
done
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
for index in "${!builds[@]}"; do
	echo "${builds[$index]}: $(median < "$scratch/times.$index") s  [$(tr '\n' ' ' < "$scratch/times.$index")s]"
done
echo "medians of $runs runs; load: $(uptime | sed 's/.*load average/load average/')"
