#!/usr/bin/env bash
# `cmake --install` into a scratch prefix lays out the game, its content, desktop entry, icons,
# metainfo and man page; the tree, moved whole to another folder, plays a ride from there.
# Usage: installed_tree_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build_dir="$1"
source_dir="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=play_installed.sh
. "$(dirname "${BASH_SOURCE[0]}")/play_installed.sh"

cmake --install "$build_dir" --prefix "$scratch/prefix" >"$scratch/install.txt" || { cat "$scratch/install.txt"; echo "FAIL: install"; exit 1; }
mv "$scratch/prefix" "$scratch/moved"
for file in bin/slipstream share/slipstream/content/cars.json \
	share/applications/io.slipstreamgame.Slipstream.desktop \
	share/metainfo/io.slipstreamgame.Slipstream.metainfo.xml \
	share/icons/hicolor/48x48/apps/io.slipstreamgame.Slipstream.png \
	share/icons/hicolor/scalable/apps/io.slipstreamgame.Slipstream.svg \
	share/man/man6/slipstream.6 share/doc/slipstream/LICENSE; do
	[ -f "$scratch/moved/$file" ] || { echo "FAIL: the install lacks $file"; exit 1; }
done
if [ -L "$scratch/moved/share/slipstream/content" ]; then
	echo "FAIL: the installed content is a link back into the sources"
	exit 1
fi
play_installed "$scratch/moved/bin/slipstream" "$scratch" "$source_dir" "$build_dir" || { echo "FAIL: the installed game did not play the ride"; exit 1; }
echo "PASS"
