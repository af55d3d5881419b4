#!/usr/bin/env bash
# Makes the Debian package from a finished build, unpacks it and checks
# what a Linux desktop needs: the program, a German desktop entry that opens
# WML files, the icon in both sizes, that the unpacked program starts and
# keeps running, how it takes its command line, and that it opens a page
# given there.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/kelf_*.deb)
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n

kelf="$work/root/usr/bin/kelf"
test -x "$kelf"
desktop="$work/root/usr/share/applications/kelf.desktop"
desktop-file-validate "$desktop"
grep -qx 'Exec=kelf %f' "$desktop"
grep -qx 'MimeType=text/vnd.wap.wml;' "$desktop"
grep -qx 'Icon=kelf' "$desktop"
grep -q '^Comment=.*für WAP-Handys' "$desktop"
for size in 16 32; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/kelf.png" | grep -q "PNG image data, $size x $size"
done

# The program runs until it is ended; still running after two seconds is a start.
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$kelf" || status=$?
if [ "$status" -ne 124 ]; then
  echo "the unpacked program ended with $status"
  exit 1
fi

# A mistaken command line ends at once with status 2 and the usage line;
# Qt's own options are taken first.
for args in "a.wml b.wml" "--foo" "-style fusion --foo"; do
  status=0
  # shellcheck disable=SC2086 # the words are the arguments
  QT_QPA_PLATFORM=offscreen timeout 20 "$kelf" $args 2>"$work/stderr" || status=$?
  if [ "$status" -ne 2 ] || ! grep -qx 'Aufruf: kelf \[DATEI\]' "$work/stderr"; then
    echo "kelf $args ended with $status and said: $(cat "$work/stderr")"
    exit 1
  fi
done

# Opening a page from the command line, on an X server of its own and
# driven from outside (package_windows.sh): a foreign page opens, is edited
# and written back in KELF's own form; a page that does not fit is refused.
printf '<wml><card><p>Hallo</p></card></wml>' >"$work/seite.wml"
printf '<wml><card><p>12345678901</p></card></wml>' >"$work/zu-lang.wml"
{
  printf '<?xml version="1.0"?>\r\n'
  printf '<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" "http://www.wapforum.org/DTD/wml_1.1.xml">\r\n'
  printf '<wml>\r\n<card id="Hauptteil" title="Hauptseite ">\r\n'
  printf '<p align="left">xHallo</p>\r\n'
  for _ in 1 2 3 4; do printf '<p align="left"></p>\r\n'; done
  printf '</card></wml>\r\n'
} >"$work/erwartet.wml"
cp "$work/zu-lang.wml" "$work/zu-lang.before"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$here/package_windows.sh" "$kelf" "$work"
cmp "$work/zu-lang.wml" "$work/zu-lang.before"
echo "package ok: $(basename "$deb")"
