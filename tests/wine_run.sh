#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Runs a cross-built Windows program under Wine, as CTest runs a test
# program: its arguments, its exit status, its output on stdout.
#   wine_run.sh PROGRAM.exe [ARGUMENT...]
# A QTest program's report reaches a
# pipe only through a file (-o FILE,txt), which is printed as it grows.
# The Wine prefix is WINEPREFIX's (made on first use), the X server
# DISPLAY's.
set -uo pipefail
program=$1
shift
wine=${KELF_WINE:-}
if [ -z "$wine" ]; then
  for w in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$w" >/dev/null; then wine=$w; break; fi
  done
fi
[ -n "$wine" ] || { echo "Wine is not installed (Debian package wine64)"; exit 77; }
export WINEDEBUG=${WINEDEBUG:--all}

# A Unix path as Wine sees it: drive Z: is /.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Qt's offscreen platform on Windows reads the fonts of one folder, not
# the system's: the TrueType fonts Debian installed, linked into one.
batch=$(mktemp --suffix=.bat)
fonts=
report=
trap 'rm -f "$batch" ${report:+"$report"}; [ -z "$fonts" ] || rm -rf "$fonts"' EXIT
if [ -z "${QT_QPA_FONTDIR:-}" ]; then
  fonts=$(mktemp -d)
  find /usr/share/fonts/truetype -name '*.ttf' -exec ln -sf -t "$fonts" {} + 2>/dev/null || true
  QT_QPA_FONTDIR=$(windows_path "$fonts")
  export QT_QPA_FONTDIR
fi

# Wine passes no QT_* variable on: a batch file of cmd's sets them and
# starts the program.
{
  while IFS='=' read -r name value; do
    case $value in
      *\"*)
        echo "wine_run.sh: $name holds a double quote, which cmd cannot set: $value" >&2
        exit 1
        ;;
    esac
    printf '@set "%s=%s"\r\n' "$name" "${value//%/%%}"
  done < <(env | grep -E '^QT_[A-Za-z0-9_]*=')
  printf '@"%s" %%*\r\n' "$(windows_path "$program")"
} >"$batch"

case $(basename "$program") in
  tst_*)
    report=$(mktemp --suffix=.txt)
    set -- -o "$(windows_path "$report"),txt" "$@"
    ;;
esac

"$wine" cmd /c "$(windows_path "$batch")" "$@" &
pid=$!
# The report as it grows, so that a program that hangs shows where.
[ -z "$report" ] || tail -n +1 -f --pid=$pid "$report"
wait $pid
