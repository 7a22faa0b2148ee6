#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program that needs a display on a private virtual X display, with Mesa's software
# renderer on two threads (the set-up the renderer's figures are quoted for).
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
	echo "render tests: xvfb-run is missing, so nothing can be rendered; install the xvfb and xauth packages (./run test installs them)" >&2
	exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=2
unset WAYLAND_DISPLAY
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
