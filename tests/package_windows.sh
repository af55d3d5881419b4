#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# package_windows.sh KELF FOLDER: the installed program with a page on its
# command line, on the X server in DISPLAY, driven from outside as a user
# would drive it (Qt's own -style option goes along and must keep working):
# - FOLDER/zu-lang.wml is refused: a box titled KELF shows beside the main
#   window, and the program runs on;
# - FOLDER/seite.wml opens: typing "x" lands at the start of the first line,
#   and Alt+C with Enter (Ja) writes the page back into that very file,
#   which must then hold FOLDER/erwartet.wml.
set -u
kelf=$1 folder=$2
fail() {
  echo "$*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}
windows() { xwininfo -root -children | grep -c "\"$1\"" || true; }
# Waits up to 20 s for a condition, one tenth of a second at a time.
until_true() {
  for _ in $(seq 1 200); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
at_least() { [ "$(windows "$1")" -ge "$2" ]; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
written() { cmp -s "$folder/seite.wml" "$folder/erwartet.wml"; }

"$kelf" -platform xcb -style fusion "$folder/zu-lang.wml" &
pid=$!
until_true at_least KELF 2 || fail "no box for a refused page: $(windows KELF) windows titled KELF"
kill -0 "$pid" 2>/dev/null || fail "the program ended after refusing a page"
kill "$pid"
wait "$pid" 2>/dev/null
pid=

"$kelf" -platform xcb -style fusion "$folder/seite.wml" &
pid=$!
main=$(timeout 20 xdotool search --sync --name '^KELF$' | head -n 1)
[ -n "$main" ] || fail "no main window"
until_true focused "$main" || fail "the main window never got the keyboard"
xdotool type x
xdotool key alt+c
question=$(timeout 20 xdotool search --sync --name '^Sicherheitsfrage$' | head -n 1)
[ -n "$question" ] || fail "no write question"
until_true focused "$question" || fail "the write question never got the keyboard"
xdotool key Return
until_true written || fail "the page was not written back: $(cat -A "$folder/seite.wml")"
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
