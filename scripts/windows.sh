#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Builds KELF for 64-bit Windows on Debian: Debian's own Qt and libxml2
# sources, cross-built static with MinGW into a cache folder, then KELF,
# its tests and its installer against them.
#   windows.sh [prefix|build] [CTEST-ARGUMENT...]
# "prefix" stops once Qt and libxml2 are in the cache and prints where;
# "build" once KELF and its installer are built in build-windows; without
# either, the tests then run under Wine (a Wine prefix and an X server of
# their own), CTest's arguments passed on.
#
# The cache, ${XDG_CACHE_HOME:-~/.cache}/kelf/windows/KEY/prefix, is keyed by
# the Qt and libxml2 versions and by the text of the recipe below that
# builds them: a new Debian revision (a security fix) or a changed recipe
# builds anew, anything else reuses it. KEY/READY says it is complete.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
scripts/setup.sh windows

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
triplet=x86_64-w64-mingw32

# --- The prefix: Qt and libxml2 for MinGW ---------------------------------

# Debian's source packages through an apt configuration of our own (the
# machine's lists only binary packages, and stay as they are).
#   fetch_sources WORKDIR PACKAGE=VERSION...
fetch_sources() {
  local d=$1 f
  shift
  mkdir -p "$d/parts" "$d/lists/partial" "$d/cache/archives/partial" "$d/get"
  : >"$d/parts/src.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$d/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -nE 's/^deb(\s)/deb-src\1/p' "$f" >>"$d/parts/src.list"
  done
  local apt=(apt-get -o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$d/parts"
    -o "Dir::State::Lists=$d/lists" -o "Dir::Cache=$d/cache" -o Debug::NoLocking=1)
  "${apt[@]}" update >/dev/null
  (cd "$d/get" && "${apt[@]}" source --download-only "$@" >/dev/null)
}

# The toolchain, kept in the prefix: Qt's own toolchain file refers to it.
write_toolchain() {
  local prefix=$1
  cat >"$prefix/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The posix thread model: Qt needs std::thread and friends.
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# libxml2 without iconv (Debian ships none for MinGW), network or programs.
build_libxml2() {
  local src=$1 bld=$2 prefix=$3
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF \
    -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_TESTS=OFF -DLIBXML2_WITH_PROGRAMS=OFF \
    -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF >/dev/null
  cmake --build "$bld" --parallel "$jobs" >/dev/null
  cmake --install "$bld" >/dev/null
}

# Qt's base, static, with its bundled third-party libraries and Debian's
# moc, rcc and uic of the same version. Left out what KELF does not use.
# Debian's source drops src/3rdparty/wintab, so no tablet events; no
# OpenGL means no dynamic GL either; direct2d stays, as the Windows
# platform's DirectWrite font database comes with it, but not Direct2D
# 1.1, which only builds a second Windows platform plugin (qdirect2d).
# Of the widgets and Gui's extras, what neither KELF nor Qt's file dialog
# and message box use. Kept: Fusion and windowsvista, the windows,
# offscreen and minimal platforms, the file dialog, message box, menus,
# item views, text edits (the message box's details), accessibility, drag
# and drop, the ico and png formats; and the input dialog and the main
# window with its tool bars, whose headers Qt 6.4's windowsvista style
# and Widgets' compatibility code include whatever the features say.
build_qt() {
  local src=$1 bld=$2 prefix=$3 f off=()
  for f in sql network dbus opengl dynamicgl concurrent printsupport xml jpeg tabletevent \
    system_zlib system_pcre2 system_harfbuzz system_freetype system_doubleconversion \
    system_png system_jpeg direct2d1_1 \
    graphicsview mdiarea dockwidget calendarwidget datetimeedit \
    colordialog fontdialog wizard errormessage progressdialog \
    keysequenceedit lcdnumber dial fontcombobox splashscreen syntaxhighlighter \
    undoview columnview scroller style_stylesheet tablewidget listwidget treewidget \
    textbrowser toolbox commandlinkbutton \
    pdf textodfwriter textmarkdownreader textmarkdownwriter movie gif undocommand \
    systemtrayicon sharedmemory systemsemaphore jalalicalendar islamiccivilcalendar; do
    off+=("-DFEATURE_$f=OFF")
  done
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_freetype=ON -DFEATURE_direct2d=ON "${off[@]}" >"$bld.configure.log" 2>&1 ||
    { tail -40 "$bld.configure.log" >&2; return 1; }
  # A feature left out turns off the features that need it, unsaid: what
  # KELF and its tests use must still be there.
  for f in widgets testlib filedialog messagebox menu combobox treeview listview lineedit \
    pushbutton label dialogbuttonbox textedit shortcut validator clipboard draganddrop \
    accessibility filesystemmodel identityproxymodel translation settings process \
    xmlstreamreader style_fusion style_windows style_windowsvista freetype harfbuzz \
    direct2d directwrite png ico; do
    grep -q "^QT_FEATURE_$f:INTERNAL=ON$" "$bld/CMakeCache.txt" ||
      { echo "windows.sh: Qt's feature $f is off" >&2; return 1; }
  done
  cmake --build "$bld" --parallel "$jobs" >"$bld.build.log" 2>&1 ||
    { tail -40 "$bld.build.log" >&2; return 1; }
  cmake --install "$bld" >/dev/null
}

# The recipe, as text: part of the cache key.
recipe_hash() {
  declare -f fetch_sources write_toolchain build_libxml2 build_qt build_prefix |
    sha256sum | cut -c1-12
}

# A binNMU (+bN) has the source version without the suffix.
source_version() {
  dpkg-query -W -f='${Version}' "$1" | sed -E 's/\+b[0-9]+$//'
}

build_prefix() {
  local key=$1 dir=$2 work
  rm -rf "$dir"
  mkdir -p "$dir/prefix"
  work=$(mktemp -d "$dir/work.XXXXXX")
  echo "windows.sh: building Qt $qt_version and libxml2 $xml_version for $triplet into $dir"
  fetch_sources "$work" "qt6-base=$qt_version" "libxml2=$xml_version"
  # dpkg-source applies Debian's patches (its security fixes among them).
  (cd "$work" && dpkg-source -x get/qt6-base_*.dsc qtbase >/dev/null &&
    dpkg-source -x get/libxml2_*.dsc libxml2 >/dev/null)
  write_toolchain "$dir/prefix"
  local t=$SECONDS
  build_libxml2 "$work/libxml2" "$work/libxml2-build" "$dir/prefix"
  echo "windows.sh: libxml2 in $((SECONDS - t)) s"
  t=$SECONDS
  build_qt "$work/qtbase" "$work/qtbase-build" "$dir/prefix"
  echo "windows.sh: Qt in $((SECONDS - t)) s"
  rm -rf "$work"
  echo "$key" >"$dir/READY"
}

qt_version=$(source_version qt6-base-dev)
xml_version=$(source_version libxml2-dev)
key="qt${qt_version}-libxml2-${xml_version}-$(recipe_hash)"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kelf/windows
prefix=$cache/$key/prefix
if [ -f "$cache/$key/READY" ] && [ "$(cat "$cache/$key/READY")" = "$key" ]; then
  echo "windows.sh: Qt and libxml2 from $cache/$key"
else
  build_prefix "$key" "$cache/$key"
fi
if [ "${1:-}" = prefix ]; then
  echo "$prefix"
  exit 0
fi

# --- KELF ---------------------------------------------------------------

build=$source/build-windows
mkdir -p "$build"
# Wine's own prefix for the build's helpers and the tests; no Mono or Gecko
# (they would ask to be downloaded).
export WINEPREFIX=$build/wine WINEDEBUG=-all
# Debian 12 keeps wine64 and its server out of PATH without the wine package.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
export KELF_WINE=$wine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDLLOVERRIDES="mscoree=;mshtml=" "$wine" wineboot -i >/dev/null 2>&1
  "$wineserver" -w
fi
# The tests' X server has no window manager. Wine hands a top-level window
# to one and, hiding it, waits up to 2 s for the window manager to take it
# back, which none does: most of the window tests' time. So the test
# programs' windows stay unmanaged (Wine places and hides them itself);
# kelf.exe's stay managed, as on a desktop: the checks that drive it with
# xdotool need Wine's focus handling of managed windows (unmanaged, their
# Return on KELF's question never arrived).
if ! grep -qF 'AppDefaults\\kelf.exe\\X11 Driver' "$WINEPREFIX/user.reg"; then
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\AppDefaults\kelf.exe\X11 Driver' /v Managed /t REG_SZ /d Y /f \
    >/dev/null 2>&1
  "$wineserver" -w
fi

# Static (no MinGW runtime DLLs beside the program); libxml2's own package
# file, which marks it static. No time stamp in the program and no build
# folder in its strings, so that a build repeats; no symbols (-s): a quarter
# of the size.
t=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON \
  "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$source=. -ffile-prefix-map=$build=." \
  "-DCMAKE_EXE_LINKER_FLAGS=-static -s -Wl,--no-insert-timestamp" \
  -DKELF_BUILD_BENCH=OFF -DKELF_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
echo "windows.sh: KELF built in $((SECONDS - t)) s: $build/src/kelf.exe"
[ "${1:-}" != build ] || exit 0

# The window tests on an X server of their own, through Wine's X driver
# (Xvfb picks a free display itself: other suites may run beside this one).
# One wineserver for the whole run, started and used once before the
# tests: the first program of a new Wine session at times never ends
# after its last line (seen with tst_page_document, twice), a later one
# does.
folder=$(mktemp -d)
xvfb=
stop() {
  "$wineserver" -k 2>/dev/null || true
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$folder"
}
trap stop EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
[ -s "$folder/display" ] || { echo "Xvfb did not start:" >&2; cat "$folder/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(tr -d '[:space:]' <"$folder/display")
"$wineserver" -p
timeout 120 "$wine" cmd /c ver >/dev/null || echo "windows.sh: Wine's first program did not end within 120 s" >&2
t=$SECONDS
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@" || status=$?
echo "windows.sh: tests under Wine in $((SECONDS - t)) s, status $status"
exit $status
