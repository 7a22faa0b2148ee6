#!/usr/bin/env bash
# Runs one integration script through the game binary on a fresh store in a scratch folder.
# Header lines of the script set what must happen:
#   # expect-exit: N          the exit status (default 0)
#   # expect-output: TEXT     a line of the output must contain TEXT (repeatable)
#   # expect-prefs: TEXT      `prefs dump` of the store afterwards must contain TEXT (repeatable)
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
echo "PASS"
