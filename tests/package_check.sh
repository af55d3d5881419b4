#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Makes the Debian source and binary packages as Debian does
# (scripts/package.sh: dpkg-buildpackage, without the build-time tests,
# which the suite runs anyway) and checks them as a distribution would:
# lintian on the .changes finds no error and no warning, and no info or
# pedantic tag but those the packaging document explains; the program is
# hardened; the package's times are the changelog's and no build folder is
# left in it nor in its debug symbols (the cheap half of a reproducible
# build; scripts/reproducible.sh builds twice); software centres keep it
# with its icon; the AppStream data, the desktop entry and the manual pages
# are clean; the version is the project's everywhere; the unpacked program
# passes the package's own tests (debian/tests), and autopkgtest runs them
# on the installed package where it can.
# A check whose tool is missing is left out and named; the test then ends
# with 77, which CTest shows as skipped.
#   package_check.sh BUILD
set -euo pipefail
build=$1
app_id=org.example.kelf
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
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
skip() {
  echo "skipped: not installed: $*"
  exit 77
}
# Fails when a checker printed anything but hints and infos.
clean() {
  local what=$1 output=$2
  [ -n "$output" ] && printf '%s\n' "$output"
  if grep -vE '^(I: |N: |.*: hint: )' <<<"$output" | grep -q .; then
    fail "$what is not clean"
  fi
  return 0
}
# Judges a checker by its exit status, whatever its locale makes of its
# words and symbols, and shows what it said.
passes() {
  local what=$1
  shift
  local output status=0
  output=$("$@" 2>&1) || status=$?
  [ -n "$output" ] && printf '%s\n' "$output"
  [ "$status" -eq 0 ] || fail "$what ended with $status"
}
# The files of FOLDER... in which FOLDER appears as a whole path: not as the
# end of a longer one, as /src does in the relative ./src/… of debug data.
holding_folder() {
  local folder=$1 pattern
  shift
  pattern=$(sed 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$folder")
  LC_ALL=C grep -rlaE "(^|[^[:alnum:]._/~-])$pattern([^[:alnum:]._~-]|\$)" "$@" || true
}

command -v dpkg-buildpackage >/dev/null || skip "dpkg-buildpackage (Debian package dpkg-dev)"
command -v dh >/dev/null || skip "dh (Debian package debhelper)"
dpkg-checkbuilddeps -P nocheck "$source/debian/control" >/dev/null 2>&1 ||
  skip "what debian/control asks for: $(dpkg-checkbuilddeps -P nocheck "$source/debian/control" 2>&1 | sed 's/.*Unmet build dependencies: //')"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build"
out=$work/out
tree=$out/kelf-$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
if ! DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" DEB_BUILD_PROFILES=nocheck \
  "$source/scripts/package.sh" --no-setup "$out" >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  fail "dpkg-buildpackage"
fi
arch=$(dpkg --print-architecture)
deb=$out/kelf_${version}_$arch.deb
dbgsym=$out/kelf-dbgsym_${version}_$arch.deb
changes=$out/kelf_${version}_$arch.changes
for file in "$deb" "$dbgsym" "$changes" "$out/kelf_${version}_$arch.buildinfo" "$out/kelf_$version.dsc" "$out/kelf_$version.tar.xz"; do
  [ -f "$file" ] || fail "dpkg-buildpackage made no ${file#"$out/"}: $(ls "$out")"
done
echo "dpkg-buildpackage: $(cd "$out" && echo kelf*)"
root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dbgsym" "$work/dbgsym"
# The debug sections are compressed; the search for build folders below
# reads them as they are.
find "$work/dbgsym" -name '*.debug' -exec objcopy --decompress-debug-sections {} \;
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "no dependency on Qt's widgets"
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n || fail "no dependency on Qt's German texts"
dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland || fail "qt6-wayland is not recommended"
# Debian's default: members compressed with xz.
ar t "$deb" | grep -qx data.tar.xz || fail "the package's members are: $(ar t "$deb" | tr '\n' ' ')"

kelf="$root/usr/bin/kelf"
test -x "$kelf" || fail "no program in /usr/bin"
desktop="$root/usr/share/applications/$app_id.desktop"
grep -qx 'Exec=kelf %f' "$desktop" || fail "the desktop entry does not start kelf with a file"
grep -qx 'Icon=kelf' "$desktop" || fail "the desktop entry has no kelf icon"
grep -qx 'MimeType=text/vnd.wap.wml;' "$desktop" || fail "the desktop entry does not open WML"
# English where the desktop's language has no text of its own, German
# beside it, as in the AppStream data.
for key in GenericName Comment Keywords; do
  LC_ALL=C grep -q "^$key=[ -~]*\$" "$desktop" && ! grep -q "^$key=.*\(Handy\|Seite\)" "$desktop" ||
    fail "the desktop entry has no English $key"
  grep -q "^$key\[de\]=.*\(Handy\|Seite\)" "$desktop" || fail "the desktop entry has no German $key"
done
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

# Reproducible: every time in the package is the changelog's, none later;
# and no folder of this build is left in a file, nor in the debug symbols
# (the build ID is made from the program before it was stripped).
epoch=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
limit=$(TZ=UTC date -d "@$epoch" '+%F %T')
late=$({
  dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC tar -tv --full-time
  dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time
} | awk -v limit="$limit" '$4 " " $5 > limit')
[ -z "$late" ] || fail "files later than the source ($limit):"$'\n'"$late"
offset=8
while [ "$offset" -lt "$(stat -c %s "$deb")" ]; do
  member=$(dd if="$deb" bs=1 skip="$offset" count=60 status=none)
  [ "$(tr -d ' ' <<<"${member:16:12}")" -le "$epoch" ] || fail "${member:0:16} is later than the changelog"
  size=$(tr -d ' ' <<<"${member:48:10}")
  offset=$((offset + 60 + size + size % 2))
done
for folder in "$tree" "$source" "$(cd "$build" && pwd)"; do
  leaks=$(holding_folder "$folder" "$root" "$work/dbgsym")
  [ -z "$leaks" ] || fail "the build folder $folder is in:"$'\n'"$leaks"
done
grep -q "^ [0-9a-f]\{64\} $(stat -c %s "$deb") $(basename "$deb")\$" "$out/kelf_${version}_$arch.buildinfo" ||
  fail "the .buildinfo does not record $(basename "$deb")"
echo "reproducible: no time after $limit, no build folder in the package or its debug symbols"
# Unpacked and built again under another umask, the source package is the
# same bytes.
for mask in 022 077; do
  rebuild=$work/rebuild-$mask
  mkdir "$rebuild"
  if ! (umask "$mask" && dpkg-source -x "$out/kelf_$version.dsc" "$rebuild/kelf-$version" &&
    cd "$rebuild/kelf-$version" && dpkg-buildpackage -S -us -uc -d) >"$work/rebuild.log" 2>&1; then
    tail -n 30 "$work/rebuild.log"
    fail "the source package unpacked and built again under umask $mask"
  fi
  for file in "kelf_$version.dsc" "kelf_$version.tar.xz"; do
    cmp -s "$out/$file" "$rebuild/$file" || fail "unpacked and built again under umask $mask, $file has other bytes"
  done
done
echo "reproducible: the source package unpacked and built again under umask 022 and 077 is the same bytes"

if have hardening-check devscripts && have readelf binutils; then
  # Control-flow protection marks a program only when all its parts carry
  # the mark, the C library's start files too; where they do not, no
  # program linked here can have it, and it is not asked for.
  # The same holds for AArch64's branch protection (BTI and PAC), which
  # newer hardening-check asks for on every architecture.
  cxx=${CXX:-c++}
  options=()
  echo 'int main() { return 0; }' | "$cxx" -x c++ -o "$work/plain" - 2>/dev/null || fail "$cxx links no program"
  if ! echo 'int main() { return 0; }' | "$cxx" -x c++ -fcf-protection -o "$work/cet" - 2>/dev/null ||
    ! readelf -n "$work/cet" | grep -q 'x86 feature: IBT, SHSTK'; then
    options+=(--nocfprotection)
    echo "hardening-check: no control-flow protection asked for: this system's start files carry no mark for it"
  fi
  if grep -q -e '--nobranchprotection' <<<"$(hardening-check --help 2>&1)"; then
    if ! echo 'int main() { return 0; }' | "$cxx" -x c++ -mbranch-protection=standard -o "$work/bti" - 2>/dev/null ||
      ! readelf -n "$work/bti" | grep -q 'AArch64 feature: .*BTI'; then
      options+=(--nobranchprotection)
      echo "hardening-check: no branch protection asked for: $cxx makes no BTI mark here"
    fi
  fi
  report=$(hardening-check "${options[@]}" "$kelf") || {
    printf '%s\n' "$report"
    fail "hardening-check"
  }
  printf '%s\n' "$report"
  # Stack-clash probes are only in frames larger than a page, which KELF may
  # not have: then the compiler's options in the debug data show it.
  id=$(readelf -n "$kelf" 2>/dev/null | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
  symbols=$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -n "$id" ] && [ -f "$symbols" ] || fail "no debug symbols for the build ID $id"
  producers=$(readelf -z -p .debug_str "$symbols" 2>/dev/null | grep -o 'GNU C.*' || true)
  [ -n "$producers" ] || fail "no compiler options in the program's debug data"
  if grep -v -e '-fstack-clash-protection' <<<"$producers"; then
    fail "parts of the program were compiled without stack-clash protection"
  fi
  grep -q 'Stack clash protection: \(yes\|unknown, no -fstack-clash-protection instructions found\)' <<<"$report" ||
    fail "no stack-clash protection"
  if grep -v -e ': yes' -e ':$' -e 'Stack clash protection: unknown' -e ': no, not found! (ignored)' <<<"$report"; then
    fail "hardening-check does not say yes to everything"
  fi
fi

# A cross build passes the compiler of the other architecture only flags it
# takes: debian/rules probes its additions with that compiler (for arm64
# the x86 control-flow protection is refused), with the variables that
# dpkg-buildpackage -a sets.
case "$(dpkg --print-architecture)" in
  arm64) cross_arch=amd64 cross_cxx=x86_64-linux-gnu-g++ cross_package=g++-x86-64-linux-gnu ;;
  *) cross_arch=arm64 cross_cxx=aarch64-linux-gnu-g++ cross_package=g++-aarch64-linux-gnu ;;
esac
if have "$cross_cxx" "$cross_package"; then
  # shellcheck disable=SC2016 # the shell of make's recipe expands them
  cross_flags=$(cd "$source" && dpkg-architecture -f -a "$cross_arch" -c make -s -f debian/rules \
    --eval 'kelf-cross-flags: ; @echo "$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get LDFLAGS)"' \
    kelf-cross-flags 2>"$work/cross.log") || {
    cat "$work/cross.log"
    fail "debian/rules gives no flags for a cross build for $cross_arch"
  }
  read -r -a cross_flags <<<"$cross_flags"
  echo 'int main() { return 0; }' | "$cross_cxx" -x c++ -Werror "${cross_flags[@]}" -o "$work/cross" - ||
    fail "a cross build for $cross_arch passes $cross_cxx flags it refuses: ${cross_flags[*]}"
  echo "cross build for $cross_arch: $cross_cxx takes every flag: ${cross_flags[*]}"
fi

# The info and pedantic tags that the packaging document explains; any other
# tag fails.
explained=(out-of-date-standards-version
  # Debian testing's lintian: the fields and the level Debian 12 and 13 need
  redundant-priority-optional-field redundant-rules-requires-root-no-field
  package-uses-old-debhelper-compat-version)
if have lintian lintian; then
  # lintian notes on stderr that it runs as root; the tags come on stdout.
  status=0
  tags=$(lintian --display-info --pedantic "$changes" 2>"$work/lintian.log") || status=$?
  [ -n "$tags" ] && printf '%s\n' "$tags"
  [ "$status" -eq 0 ] || {
    cat "$work/lintian.log"
    fail "lintian ended with $status"
  }
  unexplained=$(grep -v -e '^N: ' -e '^$' <<<"$tags" | grep -v -E "^[IP]: [^ ]+( source)?: ($(
    IFS='|'
    echo "${explained[*]}"
  ))( |\$)" || true)
  [ -z "$unexplained" ] || fail "lintian tags that the packaging document does not explain"
  echo "lintian on the .changes: no error, no warning, no tag but those explained"
fi
if have appstreamcli appstream; then
  passes "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
  passes "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
  # A software centre's catalogue is made by compose: it drops a component
  # without an icon of at least 64 px.
  if appstreamcli compose --version >/dev/null 2>&1; then
    if ! appstreamcli compose --no-net --no-color --origin kelf --result-root "$work/catalog" "$root" >"$work/compose.log" 2>&1; then
      cat "$work/compose.log"
      fail "appstreamcli compose"
    fi
    gzip -dc "$work/catalog/usr/share/swcatalog/xml/kelf.xml.gz" >"$work/catalog.xml"
    grep -q "<id>$app_id</id>" "$work/catalog.xml" || fail "appstreamcli compose dropped KELF"
    # AppStream 1.2 (Debian testing) caches the icons as JPEG XL, of which
    # file names no size; the folder names it, as it does for PNG.
    for size in 64 128; do
      cached=$(sed -n "s|.*<icon type=\"cached\" width=\"$size\" height=\"$size\">\($app_id\.[a-z]*\)</icon>.*|\1|p" "$work/catalog.xml" | head -n 1)
      icon=$work/catalog/usr/share/swcatalog/icons/kelf/${size}x$size/$cached
      [ -n "$cached" ] && [ -s "$icon" ] &&
        file "$icon" | grep -q -e "PNG image data, $size x $size" -e "JPEG XL" ||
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
  # whatis shows the NAME line as it stands, without the typesetter: a
  # letter written as a groff escape there is lost.
  lexgrog "$root/usr/share/man/de/man1/kelf.1.gz" | grep -qF ': "kelf - WML-Seiten mit einer Karte für WAP-Handys schreiben"' ||
    fail "the German whatis entry is: $(lexgrog "$root/usr/share/man/de/man1/kelf.1.gz")"
fi

# The package's own tests (debian/tests), on the unpacked program: its
# command line, then a page opened, typed into and written back on an X
# server of its own.
(cd "$source" && KELF=$kelf debian/tests/command-line) || fail "the unpacked program's command line"
if have Xvfb xvfb && have xdotool xdotool && have xwininfo x11-utils; then
  (cd "$source" && KELF=$kelf debian/tests/page-window) ||
    fail "the unpacked program did not open, edit and write back the page given on its command line"
fi

# The same tests by autopkgtest, on the package installed here: only as
# root, and only where no kelf is installed already, which it would
# replace; the package is removed again afterwards. Suites of other clones
# on the same machine wait for each other here: one's removal would pull
# the program from under another's tests.
if have autopkgtest autopkgtest; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "autopkgtest: left out: it installs the package, which needs root"
  elif ! mkdir -p /run/lock || ! exec 9>/run/lock/kelf-autopkgtest.lock || ! flock -w 900 9; then
    fail "autopkgtest: no lock in /run/lock"
  elif dpkg-query -W -f='${Status}' kelf 2>/dev/null | grep -q 'ok installed'; then
    echo "autopkgtest: left out: a kelf package is installed here already"
  else
    # Other installs on the machine may hold dpkg's lock for a while.
    printf 'DPkg::Lock::Timeout "900";\n' >"$work/apt.conf"
    status=0
    APT_CONFIG=$work/apt.conf autopkgtest --output-dir "$work/autopkgtest" "$changes" -- null \
      >"$work/autopkgtest.log" 2>&1 || status=$?
    dpkg --purge kelf >/dev/null 2>&1 || true
    echo "autopkgtest on the installed package:"
    cat "$work/autopkgtest/summary" 2>/dev/null || true
    [ "$status" -eq 0 ] || {
      tail -n 40 "$work/autopkgtest.log"
      fail "autopkgtest ended with $status"
    }
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: not installed: ${missing[*]}"
  exit 77
fi
echo "package ok: $(cd "$out" && echo kelf*)"
