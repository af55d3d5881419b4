#!/usr/bin/env bash
# Makes the Debian package from a finished build, unpacks it and checks
# what a Linux desktop needs: the program, a German desktop entry, the icon
# in both sizes, and that the unpacked program starts and keeps running.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/kelf_*.deb)
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n

test -x "$work/root/usr/bin/kelf"
desktop="$work/root/usr/share/applications/kelf.desktop"
grep -qx 'Exec=kelf' "$desktop"
grep -qx 'Icon=kelf' "$desktop"
grep -q '^Comment=.*für WAP-Handys' "$desktop"
for size in 16 32; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/kelf.png" | grep -q "PNG image data, $size x $size"
done

# The program runs until it is ended; still running after two seconds is a start.
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$work/root/usr/bin/kelf" || status=$?
if [ "$status" -ne 124 ]; then
  echo "the unpacked program ended with $status"
  exit 1
fi
echo "package ok: $(basename "$deb")"
