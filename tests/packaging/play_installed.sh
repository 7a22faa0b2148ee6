#!/usr/bin/env bash
# Plays ride.script with an installed game: GAME (the installed binary) runs from a scratch
# folder of its own with no data folder named, so it must find its content beside itself.
# Where the machine allows a private mount namespace, the build and source trees are hidden
# under empty folders as well (the build first: it may lie inside the sources), as if they had been moved away. Sourced by the packaging tests.
play_installed() {
	local game="$1" scratch="$2" source_dir="$3" build_dir="$4"
	mkdir -p "$scratch/elsewhere"
	cp "$(dirname "${BASH_SOURCE[0]}")/ride.script" "$scratch/ride.script"
	local run=(env -u SLIPSTREAM_DATA_DIR XDG_STATE_HOME="$scratch/state" XDG_DATA_HOME="$scratch/data"
		"$game" script "$scratch/ride.script")
	if unshare --mount true 2>/dev/null; then
		echo "running with $source_dir and $build_dir hidden"
		(cd "$scratch/elsewhere" && unshare --mount bash -c \
			'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 && exec "$@"' \
			hide "$build_dir" "$source_dir" "${run[@]}")
	else
		echo "no mount namespace here: running from the moved tree with the sources in place"
		(cd "$scratch/elsewhere" && "${run[@]}")
	fi
}
