#!/usr/bin/env bash
# Renders the hicolor PNGs from slipstream.svg (librsvg2-bin's rsvg-convert). The PNGs are
# committed, so a build never needs this; run it after changing the SVG.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 32 48 64 128 256 512; do
	rsvg-convert --width "$size" --height "$size" slipstream.svg --output "slipstream-$size.png"
done
