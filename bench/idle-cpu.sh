#!/usr/bin/env bash
# How much CPU the game takes while it sits on the home screen: starts `slipstream play` on a
# fresh save under its own Xvfb (which does not pace buffer swaps, so nothing but the game
# holds the frame rate down), lets it settle, then reads the process's CPU time (user +
# system, all threads) over a stretch of wall time.
#
#   bench/idle-cpu.sh [SECONDS] [DISPLAY_NUMBER] [BUILD_DIR]
#
# Prints the share of one core the process used per wall second (100 % = one core busy),
# for each of three stretches and their median.
set -euo pipefail
seconds="${1:-10}"
display=":${2:-57}"
build="${3:-$(cd "$(dirname "$0")/.." && pwd)/build}"
binary="$build/slipstream"
[ -x "$binary" ] || { echo "usage: $0 [SECONDS] [DISPLAY_NUMBER] [BUILD_DIR]  ($binary is missing)" >&2; exit 2; }

work="$(mktemp -d)"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
game=
cleanup() {
	[ -n "$game" ] && kill "$game" 2>/dev/null || true
	kill "$xvfb" 2>/dev/null || true
	wait 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT
sleep 1

# Past the first start's welcome, straight to the home screen.
"$binary" prefs set isForTheFirstTime int 1 --store "$work/prefs.db" >/dev/null
DISPLAY="$display" XDG_STATE_HOME="$work" "$binary" play --store "$work/prefs.db" >"$work/game.log" 2>&1 &
game=$!
sleep 3

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
results=()
for _ in 1 2 3; do
	before=$(cpu_ticks)
	start=$(date +%s.%N)
	sleep "$seconds"
	after=$(cpu_ticks)
	end=$(date +%s.%N)
	results+=("$(awk -v a="$after" -v b="$before" -v s="$start" -v e="$end" -v t="$ticks" \
		'BEGIN {printf "%.1f", 100 * (a - b) / t / (e - s)}')")
done
echo "home screen CPU per wall second: ${results[*]} % of a core; median $(printf '%s\n' "${results[@]}" | sort -n | sed -n 2p) %"
