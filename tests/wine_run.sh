#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Runs a cross-built Windows program under Wine, as CTest runs a test
# program: its arguments, its exit status, its output on stdout.
#   wine_run.sh PROGRAM.exe [ARGUMENT...]
# A QTest program's report reaches a
# pipe only through a file (-o FILE,txt), which is printed as it grows.
# The Wine prefix is WINEPREFIX's (made on first use), the X server
# DISPLAY's. With KELF_WINE_TERMINAL=1 Wine runs in a terminal of its own
# (a pseudo-terminal, through script): only there does Wine's console have
# a screen buffer that a program can read; what the console showed is
# printed after the report.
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

command=("$wine" cmd /c "$(windows_path "$batch")" "$@")
transcript=
if [ "${KELF_WINE_TERMINAL:-}" = 1 ]; then
  if command -v script >/dev/null; then
    transcript=$(mktemp)
    trap 'rm -f "$batch" ${report:+"$report"} "$transcript"; [ -z "$fonts" ] || rm -rf "$fonts"' EXIT
    # script's own copy of the terminal goes to the transcript; its input
    # is none, as CTest gives.
    SHELL=$BASH script -qefc "$(printf '%q ' "${command[@]}")" "$transcript" </dev/null >/dev/null &
  else
    echo "wine_run.sh: no terminal for Wine: script is not installed (Debian package bsdutils)"
    "${command[@]}" &
  fi
else
  "${command[@]}" &
fi
pid=$!
# The report as it grows, so that a program that hangs shows where.
[ -z "$report" ] || tail -n +1 -f --pid=$pid "$report"
wait $pid
status=$?
if [ -n "$transcript" ] && [ -s "$transcript" ]; then
  echo "--- What Wine's console showed (its terminal's control sequences left out):"
  sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b\][^\x07]*\x07//g; s/\r//g' "$transcript" | grep -vE "^Script (started|done) on "
fi
exit $status
