#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that a speed-up changed nothing a player or a script can see: rides a few headless
# rides in this build and in another one, with a snapshot of the whole state (the traffic's
# positions and speeds included) every second, and compares the snapshots file by file.
#
#   bench/same-ride.sh OTHER_BUILD_DIR
#
# The rides: a one-way desert ride and a two-way night city ride with the autopilot avoiding
# the traffic, and a suburb ride held in one lane, so that the player runs into cars. Prints
# the first difference and exits 1 if any snapshot differs.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -x "$1/slipstream" ]; then
	echo "usage: $0 OTHER_BUILD_DIR  (OTHER_BUILD_DIR/slipstream must exist)" >&2
	exit 2
fi
other="$(cd "$1" && pwd)/slipstream"
this="$(cd "$(dirname "$0")/.." && pwd)/build/slipstream"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME="$scratch/cache"

ride() { # NAME MODE ENVIRONMENT AUTOPILOT SECONDS
	{
		# A fixed wall clock: the snapshots carry it.
		printf 'utc set 2026-01-01T12:00:00Z\ntap Play\nuntil screen carSelectionObject timeout 6\ntap StartGame\n'
		printf 'tap %s\ntap %s\nuntil game.isGameStart == true timeout 15\nautopilot %s\n' "$2" "$3" "$4"
		for second in $(seq -w 1 "$5"); do
			printf 'wait 1\nsnapshot %s-%s.json\n' "$1" "$second"
		done
	} > "$scratch/$1.script"
}
ride desert Mode_Btn_OneWay EnvDesert avoid 40
ride city Mode_Btn_TwoWay EnvCityNight avoid 40
ride crash Mode_Btn_OneWay EnvSuburb "lane 2" 30

status=0
for build in other this; do
	mkdir -p "$scratch/$build"
	binary=$other
	[ "$build" = this ] && binary=$this
	"$binary" prefs set isForTheFirstTime int 1 --store "$scratch/$build/prefs.db" >/dev/null
	"$binary" prefs set Environment3 int 0 --store "$scratch/$build/prefs.db" >/dev/null
	for script in "$scratch"/*.script; do
		cp "$scratch/$build/prefs.db" "$scratch/$build/ride.db"
		(cd "$scratch/$build" && "$binary" script "$script" --store ride.db --audio null >/dev/null 2>&1) ||
			echo "$build: $(basename "$script") stopped early (compared as far as it went)"
		rm -f "$scratch/$build/ride.db"*
	done
done
for file in "$scratch"/other/*.json; do
	name=$(basename "$file")
	if ! cmp -s "$file" "$scratch/this/$name"; then
		echo "differs: $name"
		diff <(tr ',' '\n' < "$file") <(tr ',' '\n' < "$scratch/this/$name" 2>/dev/null || true) | head -n 10
		status=1
		break
	fi
done
echo "compared $(ls "$scratch"/other/*.json | wc -l) snapshots of $(ls "$scratch"/*.script | wc -l) rides"
[ "$status" -eq 0 ] && echo "the same in both builds"
exit "$status"
