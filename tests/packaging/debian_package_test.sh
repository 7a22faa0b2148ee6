#!/usr/bin/env bash
# CPack's Debian package lists the game, its content, desktop entry, icons, metainfo and man
# page under /usr, and the game unpacked from it into a scratch root plays a ride.
# Usage: debian_package_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build_dir="$1"
source_dir="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=play_installed.sh
. "$(dirname "${BASH_SOURCE[0]}")/play_installed.sh"

cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.txt" 2>&1 || { cat "$scratch/cpack.txt"; echo "FAIL: cpack"; exit 1; }
deb=$(find "$scratch/out" -maxdepth 1 -name 'slipstream_*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$scratch/cpack.txt"; echo "FAIL: no .deb made"; exit 1; }
dpkg-deb --field "$deb" Package Version Depends
dpkg-deb --contents "$deb" | awk '{print $6}' >"$scratch/contents.txt"
for file in ./usr/bin/slipstream ./usr/share/slipstream/content/cars.json \
	./usr/share/applications/io.slipstreamgame.Slipstream.desktop \
	./usr/share/metainfo/io.slipstreamgame.Slipstream.metainfo.xml \
	./usr/share/icons/hicolor/256x256/apps/io.slipstreamgame.Slipstream.png \
	./usr/share/icons/hicolor/scalable/apps/io.slipstreamgame.Slipstream.svg \
	./usr/share/man/man6/slipstream.6; do
	grep -qxF "$file" "$scratch/contents.txt" || { echo "FAIL: the package lacks $file"; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2 libopenal1 libbullet libsqlite3 libgl1 fonts-dejavu-core; do
	[[ "$depends" == *"$library"* ]] || { echo "FAIL: the package does not depend on $library"; exit 1; }
done
dpkg-deb --extract "$deb" "$scratch/root"
play_installed "$scratch/root/usr/bin/slipstream" "$scratch" "$source_dir" "$build_dir" || { echo "FAIL: the unpacked game did not play the ride"; exit 1; }
echo "PASS"
