#!/usr/bin/env bash
# Runs one integration script through the game binary on a fresh store in a scratch folder.
# Header lines of the script set what must happen:
#   # expect-exit: N          the exit status (default 0)
#   # expect-output: TEXT     a line of the output must contain TEXT (repeatable)
#   # expect-prefs: TEXT      `prefs dump` of the store afterwards must contain TEXT (repeatable)
#   # expect-pref: KEY TYPE VALUE   the store afterwards holds KEY with that type (int, float or
#                             string) and value (`prefs get`; numbers compare as numbers) (repeatable)
#   # args: ...               extra arguments for `slipstream script`
#   # prefs: KEY TYPE VALUE   stored with `prefs set` before the script runs (repeatable)
set -uo pipefail
binary="$1"
script="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expected_exit=$(sed -n 's/^# expect-exit: *//p' "$script" | head -n 1)
expected_exit=${expected_exit:-0}
extra_args=$(sed -n 's/^# args: *//p' "$script" | head -n 1)

cd "$scratch"
# The game's log and anything it keeps go into the scratch folder, never the user's own.
export XDG_STATE_HOME="$scratch/state" XDG_DATA_HOME="$scratch/data"
while read -r key type value; do
	"$binary" prefs set "$key" "$type" "$value" --store "$scratch/prefs.db" || { echo "FAIL: prefs set $key"; exit 1; }
done < <(sed -n 's/^# prefs: *//p' "$script")
# shellcheck disable=SC2086
"$binary" script "$script" --store "$scratch/prefs.db" $extra_args >"$scratch/out.txt" 2>&1
status=$?
cat "$scratch/out.txt"
if [ "$status" -ne "$expected_exit" ]; then
	echo "FAIL: exit status $status, expected $expected_exit"
	exit 1
fi
while IFS= read -r text; do
	grep -qF -- "$text" "$scratch/out.txt" || { echo "FAIL: output lacks: $text"; exit 1; }
done < <(sed -n 's/^# expect-output: *//p' "$script")
if grep -q '^# expect-prefs:' "$script"; then
	"$binary" prefs dump --store "$scratch/prefs.db" >"$scratch/prefs.json" || { echo "FAIL: prefs dump failed"; exit 1; }
	cat "$scratch/prefs.json"
	while IFS= read -r text; do
		grep -qF -- "$text" "$scratch/prefs.json" || { echo "FAIL: prefs lack: $text"; exit 1; }
	done < <(sed -n 's/^# expect-prefs: *//p' "$script")
fi
if grep -q '^# expect-pref:' "$script"; then
	"$binary" prefs dump --store "$scratch/prefs.db" >"$scratch/prefs.json" || { echo "FAIL: prefs dump failed"; exit 1; }
	while read -r key type value; do
		case "$type" in
		int | float | string) ;;
		*) echo "FAIL: expect-pref $key: the type must be int, float or string, not '$type'"; exit 1 ;;
		esac
		actual=$("$binary" prefs get "$key" --store "$scratch/prefs.db") || { echo "FAIL: expect-pref $key: nothing is stored under it"; exit 1; }
		# The dump lists each key as  "KEY": {  followed by its  "type": "...",  line.
		actual_type=$(awk -v want="  \"$key\": {" '$0 == want { getline; if (match($0, /"type": "[a-z]+"/)) print substr($0, RSTART + 9, RLENGTH - 10); exit }' "$scratch/prefs.json")
		if [ "$actual_type" != "$type" ]; then
			echo "FAIL: expect-pref $key: stored as ${actual_type:-?} $actual, expected $type $value"
			exit 1
		fi
		if [ "$type" = string ]; then
			[ "$actual" = "$value" ] || { echo "FAIL: expect-pref $key: stored '$actual', expected '$value'"; exit 1; }
		else
			# Whole numbers exactly; floats to the store's single precision.
			awk -v a="$actual" -v b="$value" -v type="$type" 'BEGIN {
				if (type == "int" && b !~ /^-?[0-9]+$/) exit 2
				if (b !~ /^-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?$/) exit 2
				if (type == "int") exit !(a == b)
				d = a - b; if (d < 0) d = -d; m = (b < 0 ? -b : b); exit !(d <= 1e-6 * (m > 1 ? m : 1)) }'
			case $? in
			0) ;;
			2) echo "FAIL: expect-pref $key: '$value' is not a valid $type"; exit 1 ;;
			*) echo "FAIL: expect-pref $key: stored $actual, expected $value"; exit 1 ;;
			esac
		fi
		echo "pref $key: $type $actual"
	done < <(sed -n 's/^# expect-pref: *//p' "$script")
fi
echo "PASS"
