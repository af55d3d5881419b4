#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Makes the Debian package from a finished build and checks it as a
# distribution would: lintian finds no error and no warning and no hardening
# tag; the program is hardened; the package's times are those of the source
# and no build folder is left in it (the cheap half of a reproducible build;
# scripts/reproducible.sh builds twice); software centres keep it with its
# icon; the AppStream data, the desktop entry and the manual pages are
# clean; the version is the project's everywhere; the unpacked program
# starts and keeps running, refuses a mistaken command line, and opens a
# page given on it.
# A check whose tool is missing is left out and named; the test then ends
# with 77, which CTest shows as skipped.
set -euo pipefail
build=$1
app_id=org.example.kelf
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing=()
have() {
  command -v "$1" >/dev/null && return 0
  missing+=("$1 (Debian package $2)")
  return 1
}
fail() {
  echo "FAIL: $*"
  exit 1
}
# Fails when a checker printed anything but hints and infos.
clean() {
  local what=$1 output=$2
  [ -n "$output" ] && printf '%s\n' "$output"
  if grep -vE '^(I: |N: |.*: hint: |✔ Validation was successful)' <<<"$output" | grep -q .; then
    fail "$what is not clean"
  fi
  return 0
}

source=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/flags.sh
. "$source/scripts/flags.sh"
SOURCE_DATE_EPOCH=$(kelf_source_date_epoch "$source")
export SOURCE_DATE_EPOCH
# CPack makes the parent folders with the umask, as package.sh knows.
umask 022
(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/kelf_*.deb)
dpkg-deb -x "$deb" "$work/root"
root=$work/root
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "no dependency on Qt's widgets"
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n || fail "no dependency on Qt's German texts"

kelf="$root/usr/bin/kelf"
test -x "$kelf" || fail "no program in /usr/bin"
desktop="$root/usr/share/applications/$app_id.desktop"
grep -qx 'Exec=kelf %f' "$desktop" || fail "the desktop entry does not start kelf with a file"
grep -qx 'Icon=kelf' "$desktop" || fail "the desktop entry has no kelf icon"
grep -qx 'MimeType=text/vnd.wap.wml;' "$desktop" || fail "the desktop entry does not open WML"
grep -q '^Comment=.*für WAP-Handys' "$desktop" || fail "the desktop entry has no German comment"
icons=$root/usr/share/icons/hicolor
for size in 16 32 48 64 128 256; do
  file "$icons/${size}x${size}/apps/kelf.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "no $size px icon"
done
file "$icons/scalable/apps/kelf.svg" | grep -q "SVG Scalable Vector Graphics image" || fail "no scalable icon"
grep -q 'viewBox="0 0 32 32"' "$icons/scalable/apps/kelf.svg" || fail "the scalable icon is not square"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream data does not launch the desktop entry"
doc=$root/usr/share/doc/kelf
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
pages=("$root/usr/share/man/man1/kelf.1.gz" "$root/usr/share/man/de/man1/kelf.1.gz")

# One version: the project's, in the package, the changelog, the AppStream
# release and the manual pages.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), project $version"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -qF "kelf ($version) " || fail "the changelog's newest entry is not $version"
grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | grep -qF "\"$version\"" ||
  fail "the newest AppStream release is not $version"
# The manual pages' date is the changelog's.
date=$(gzip -dc "$doc/changelog.gz" | sed -n 's/^ -- .*  \(.*\)$/\1/p' | head -n 1)
date=$(date -u -d "$date" +%F)
for page in "${pages[@]}"; do
  gzip -dc "$page" | grep -q "^\.TH KELF 1 $date \"KELF $version\"" || fail "${page#"$root"} is not for $version of $date"
done

# Reproducible: every time in the package is the source's, none later; and
# no folder of this build is left in a file, nor in the debug data of the
# program before it was stripped (the build ID is made from that).
limit=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%F %T')
late=$({
  dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC tar -tv --full-time
  dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time
} | awk -v limit="$limit" '$4 " " $5 > limit')
[ -z "$late" ] || fail "files later than the source ($limit):"$'\n'"$late"
offset=8
while [ "$offset" -lt "$(stat -c %s "$deb")" ]; do
  member=$(dd if="$deb" bs=1 skip="$offset" count=60 status=none)
  [ "$(tr -d ' ' <<<"${member:16:12}")" -le "$SOURCE_DATE_EPOCH" ] || fail "${member:0:16} is later than the source"
  size=$(tr -d ' ' <<<"${member:48:10}")
  offset=$((offset + 60 + size + size % 2))
done
for folder in "$source" "$(cd "$build" && pwd)"; do
  leaks=$(grep -rlF "$folder" "$root" "$build/src/kelf" || true)
  [ -z "$leaks" ] || fail "the build folder $folder is in:"$'\n'"$leaks"
done
echo "reproducible: no time after $limit, no build folder in the package"

if have hardening-check devscripts && have readelf binutils; then
  # Control-flow protection marks a program only when all its parts carry
  # the mark, the C library's start files too; where they do not, no
  # program linked here can have it, and it is not asked for.
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  options=()
  if ! echo 'int main() { return 0; }' | "$cxx" -x c++ -fcf-protection -o "$work/cet" - 2>/dev/null ||
    ! readelf -n "$work/cet" | grep -q 'x86 feature: IBT, SHSTK'; then
    options+=(--nocfprotection)
    echo "hardening-check: no control-flow protection asked for: this system's start files carry no mark for it"
  fi
  report=$(hardening-check "${options[@]}" "$kelf") || {
    printf '%s\n' "$report"
    fail "hardening-check"
  }
  printf '%s\n' "$report"
  # Stack-clash probes are only in frames larger than a page, which KELF may
  # not have: then the compiler's options in the debug data show it.
  producers=$(readelf -p .debug_str "$build/src/kelf" | grep -o 'GNU C.*' || true)
  [ -n "$producers" ] || fail "no compiler options in the program's debug data"
  if grep -v -e '-fstack-clash-protection' <<<"$producers"; then
    fail "parts of the program were compiled without stack-clash protection"
  fi
  grep -q 'Stack clash protection: \(yes\|unknown, no -fstack-clash-protection instructions found\)' <<<"$report" ||
    fail "no stack-clash protection"
  if grep -v -e ': yes' -e ':$' -e 'Stack clash protection: unknown' -e 'Control flow integrity: no, not found! (ignored)' <<<"$report"; then
    fail "hardening-check does not say yes to everything"
  fi
fi

if have lintian lintian; then
  # lintian notes on stderr that it runs as root; the tags come on stdout.
  if ! tags=$(lintian --display-info --fail-on error,warning "$deb" 2>"$work/lintian.log"); then
    printf '%s\n' "$tags"
    cat "$work/lintian.log"
    fail "lintian"
  fi
  clean lintian "$tags"
  ! grep 'hardening' <<<"$tags" || fail "lintian finds the program not hardened"
  echo "lintian: no error, no warning and no hardening tag"
fi
if have appstreamcli appstream; then
  clean appstreamcli "$(appstreamcli validate --no-net "$metainfo" 2>&1 || true)"
  clean "appstreamcli on the tree" "$(appstreamcli validate-tree --no-net "$root" 2>&1 || true)"
  # A software centre's catalogue is made by compose: it drops a component
  # without an icon of at least 64 px.
  if appstreamcli compose --version >/dev/null 2>&1; then
    if ! appstreamcli compose --no-net --no-color --origin kelf --result-root "$work/catalog" "$root" >"$work/compose.log" 2>&1; then
      cat "$work/compose.log"
      fail "appstreamcli compose"
    fi
    gzip -dc "$work/catalog/usr/share/swcatalog/xml/kelf.xml.gz" >"$work/catalog.xml"
    grep -q "<id>$app_id</id>" "$work/catalog.xml" || fail "appstreamcli compose dropped KELF"
    for size in 64 128; do
      grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">$app_id.png</icon>" "$work/catalog.xml" &&
        file "$work/catalog/usr/share/swcatalog/icons/kelf/${size}x$size/$app_id.png" | grep -q "PNG image data, $size x $size" ||
        fail "appstreamcli compose keeps no $size px icon"
    done
    echo "appstreamcli compose: KELF with its icons"
  else
    missing+=("appstreamcli compose (Debian package appstream-compose)")
  fi
fi
if have desktop-file-validate desktop-file-utils; then
  clean desktop-file-validate "$(desktop-file-validate "$desktop" 2>&1 || true)"
  echo "desktop-file-validate: clean"
fi
if have groff groff-base; then
  for page in "${pages[@]}"; do
    clean "groff on ${page#"$root"}" "$(gzip -dc "$page" | groff -ww -z -man 2>&1)"
  done
  echo "groff: both manual pages render without warnings"
fi
if have man man-db; then
  for page in "${pages[@]}"; do
    clean "man on ${page#"$root"}" "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  done
  # Every section a distribution looks for, in each page's language; the
  # first one gives whatis its entry.
  for entry in "man1:NAME:SYNOPSIS:DESCRIPTION:OPTIONS:FILES:ENVIRONMENT:EXIT STATUS:SEE ALSO" \
    "de/man1:BEZEICHNUNG:ÜBERSICHT:BESCHREIBUNG:OPTIONEN:DATEIEN:UMGEBUNG:EXIT-STATUS:SIEHE AUCH"; do
    IFS=: read -r -a sections <<<"$entry"
    folder=${sections[0]}
    sections=("${sections[@]:1}")
    page=$root/usr/share/man/$folder/kelf.1.gz
    shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    [ "$(grep -E '^[A-ZÄÖÜ]' <<<"$shown" | sed 1d | sed '$d')" = "$(printf '%s\n' "${sections[@]}")" ] ||
      fail "$folder/kelf.1 has the sections: $(grep -E '^[A-ZÄÖÜ]' <<<"$shown" | tr '\n' ' ')"
    grep -q 'xml2wbxml(1)' <<<"$shown" || fail "$folder/kelf.1 does not point to xml2wbxml(1)"
    lexgrog "$page" | grep -q ': "kelf - ' || fail "$folder/kelf.1 gives whatis no entry"
  done
fi

# The program runs until it is ended; still running after two seconds is a start.
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$kelf" || status=$?
[ "$status" -eq 124 ] || fail "the unpacked program ended with $status"

# A mistaken command line ends at once with status 2, naming the mistake
# and where help is; Qt's own options are taken first.
for args in "a.wml b.wml" "--foo" "-style fusion --foo"; do
  status=0
  # shellcheck disable=SC2086 # the words are the arguments
  QT_QPA_PLATFORM=offscreen timeout 20 "$kelf" $args 2>"$work/stderr" || status=$?
  if [ "$status" -ne 2 ] || ! head -n 1 "$work/stderr" | grep -q '^kelf: ' ||
    ! grep -qx '„kelf --help“ zeigt mehr.' "$work/stderr"; then
    fail "kelf $args ended with $status and said: $(cat "$work/stderr")"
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
# -noreset: the script connects anew after the first program has left.
if have xvfb-run xvfb && have xdotool xdotool && have xwininfo x11-utils; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$here/package_windows.sh" "$kelf" "$work" ||
    fail "the unpacked program did not open, edit and write back the page given on its command line"
  cmp "$work/zu-lang.wml" "$work/zu-lang.before" || fail "a refused page was changed"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]}"
  exit 77
fi
echo "package ok: $(basename "$deb")"
