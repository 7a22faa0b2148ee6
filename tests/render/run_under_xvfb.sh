#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program that needs a display on a private virtual X display, with Mesa's software
# renderer on two threads (the set-up the renderer's figures are quoted for).
#
# The server picks its own free display number (-displayfd), so tests started side by side
# never share or fight over one: with numbers chosen by looking for a free lock file, two at
# once could take the same number, and the loser's program then found no X server it could
# use and fell back to an off-screen driver.
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
	echo "render tests: Xvfb is missing, so nothing can be rendered; install the xvfb package (./run test installs it)" >&2
	exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=2
unset WAYLAND_DISPLAY

folder="$(mktemp -d "${TMPDIR:-/tmp}/slipstream-xvfb.XXXXXX")"
server=""
cleanup() {
	[ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
	rm -rf "$folder"
}
trap cleanup EXIT

mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$folder/display" >"$folder/server.log" 2>&1 &
server=$!
display=""
# The server writes its display number once it accepts connections.
if ! read -r -t 30 display <"$folder/display" || [ -z "$display" ]; then
	echo "render tests: Xvfb did not start:" >&2
	cat "$folder/server.log" >&2
	exit 1
fi
export DISPLAY=":$display"
status=0
"$@" || status=$?
exit "$status"
