#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game's memory and start-up from outside, as a player's machine sees them:
#   - peak resident memory of a headless script (`--audio null`) that rides 20 s in the city
#     at night,
#   - peak resident memory of the same ride drawn in a 1280 x 720 window,
#   - the wall time from process start to the first drawn home frame and exit
#     (`script --render` with a one-frame script), with a warm cache.
#
#   bench/memory-and-startup.sh [RUNS]     (default 5; medians of RUNS, after one warm-up run)
#
# Uses build/slipstream, or the binary in $SLIPSTREAM (another build, to compare). Runs under its own virtual display (xvfb-run) when DISPLAY is unset,
# with Mesa's software renderer on two threads. The caches go to a scratch folder (never the
# user's), filled by the warm-up run; the store is a scratch one with the city open.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="${SLIPSTREAM:-$root/build/slipstream}"
runs="${1:-5}"
[ -x "$binary" ] || { echo "$0: build the game first ($binary is missing)" >&2; exit 2; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [RUNS]" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
	exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME="$scratch/cache"

cat > "$scratch/night.script" <<'SCRIPT'
tap Play
until screen carSelectionObject timeout 6
tap StartGame
tap Mode_Btn_OneWay
tap EnvCityNight
until game.isGameStart == true timeout 15
autopilot avoid
wait 20
SCRIPT
printf 'expect screen panelHome\nframes 1\n' > "$scratch/home.script"
"$binary" prefs set Environment3 int 0 --store "$scratch/prefs.db" >/dev/null
"$binary" prefs set isForTheFirstTime int 1 --store "$scratch/prefs.db" >/dev/null

# Prints "SECONDS KIB" of one run of the game with the arguments; fails loudly if the run does.
# The seconds come from the shell's own clock, to the millisecond (time's %e counts in
# hundredths, too coarse for a start of a fifth of a second).
measure() {
	local start="$EPOCHREALTIME"
	/usr/bin/time -f "%M" -o "$scratch/time" "$binary" "$@" >"$scratch/out" 2>&1 ||
		{ echo "$0: the run failed: slipstream $*" >&2; cat "$scratch/out" >&2; exit 1; }
	local end="$EPOCHREALTIME"
	# (a locale may write the clock with a decimal comma)
	echo "$(awk -v s="${start/,/.}" -v e="${end/,/.}" 'BEGIN {printf "%.3f", e - s}') $(cat "$scratch/time")"
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

headless=(script "$scratch/night.script" --store "$scratch/prefs.db" --audio null)
rendered=(--window 1280x720 script "$scratch/night.script" --store "$scratch/prefs.db" --render)
home=(script "$scratch/home.script" --render)
# The warm-up fills the caches (font atlas, Mesa's shaders) and the page cache.
measure "${home[@]}" >/dev/null
measure "${rendered[@]}" >/dev/null
: > "$scratch/headless"; : > "$scratch/rendered"; : > "$scratch/home"
for _ in $(seq "$runs"); do
	measure "${headless[@]}" | awk '{print $2}' >> "$scratch/headless"
	measure "${rendered[@]}" | awk '{print $2}' >> "$scratch/rendered"
	measure "${home[@]}" | awk '{print $1}' >> "$scratch/home"
done
mib() { median | awk '{printf "%.1f MiB", $1 / 1024}'; }
echo "peak RSS, headless night ride (--audio null): $(mib < "$scratch/headless")  [$(tr '\n' ' ' < "$scratch/headless")KiB]"
echo "peak RSS, rendered night ride 1280x720:       $(mib < "$scratch/rendered")  [$(tr '\n' ' ' < "$scratch/rendered")KiB]"
echo "first rendered home frame, warm cache:        $(median < "$scratch/home") s  [$(tr '\n' ' ' < "$scratch/home")s]"
echo "medians of $runs runs; load: $(uptime | sed 's/.*load average/load average/')"
