#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Counts the instructions a traffic car costs per frame in the ride logic benchmark, a figure
# that, unlike wall-clock time, does not move with the machine's load: runs RideFrame/8 and
# RideFrame/60 under callgrind (each a whole process: start, route to the ride, 120 warm-up and
# 3600 measured frames) and divides the difference of their totals by the frames and by the
# difference of their average traffic.
#
#   bench/ride-instructions.sh [BUILD_DIR]      (default build/ of this checkout)
#
# Prints each run's total and the instructions per car per frame. Needs valgrind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/slipstream_bench"
[ -x "$bench" ] || { echo "usage: $0 [BUILD_DIR]  ($bench is missing)" >&2; exit 2; }
command -v valgrind > /dev/null || { echo "$0: valgrind is not installed" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
frames=3720 # warm-up and measured frames; both runs have them all
for cars in 8 60; do
	valgrind --tool=callgrind --callgrind-out-file="$scratch/out.$cars" "$bench" \
		--benchmark_filter="^RideFrame/$cars/" > "$scratch/log.$cars" 2> "$scratch/err.$cars" ||
		{ echo "$0: RideFrame/$cars failed under callgrind:" >&2; tail -5 "$scratch/err.$cars" >&2; exit 1; }
	sed -nE 's/^summary: ([0-9]+).*/\1/p' "$scratch/out.$cars" > "$scratch/total.$cars"
	sed -nE 's/.*traffic=([0-9.]+).*/\1/p' "$scratch/log.$cars" | head -1 > "$scratch/traffic.$cars"
	[ -s "$scratch/total.$cars" ] && [ -s "$scratch/traffic.$cars" ] ||
		{ echo "$0: no total or traffic count from RideFrame/$cars" >&2; exit 1; }
	echo "RideFrame/$cars: $(cat "$scratch/total.$cars") instructions, $(cat "$scratch/traffic.$cars") cars on average"
done
awk -v frames="$frames" -v i8="$(cat "$scratch/total.8")" -v i60="$(cat "$scratch/total.60")" \
	-v t8="$(cat "$scratch/traffic.8")" -v t60="$(cat "$scratch/traffic.60")" \
	'BEGIN { printf "%.0f instructions a traffic car a frame\n", (i60 - i8) / frames / (t60 - t8) }'
