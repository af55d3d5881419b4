#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# The program as a user meets it, on the X server in DISPLAY: started, a
# page typed into the display and a line made bold with the mouse, a path
# typed into the path box, written with Alt+C and Yes; the file must hold
# the bytes of EXPECTED. Then the program is started again with that file
# on its command line and writes it once more: the bytes must not change.
#   typed_page_check.sh KELF EXPECTED [RUNNER]
# With RUNNER (tests/wine_run.sh) KELF is kelf.exe under Wine, and the page
# goes to seite.wml in the Windows user's profile folder, C:\users\NAME.
set -euo pipefail
kelf=$1 expected=$2 runner=${3:-}
for tool in xdotool xwininfo; do
  command -v $tool >/dev/null || {
    echo "$tool is not installed (Debian package $([ $tool = xdotool ] && echo xdotool || echo x11-utils))"
    exit 77
  }
done
work=$(mktemp -d)
pid=
stop() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap stop EXIT

if [ -n "$runner" ]; then
  wine=${KELF_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
  export WINEDEBUG=${WINEDEBUG:--all}
  profile=$("$wine" cmd /c 'echo %USERPROFILE%' | tr -d '\r')
  typed=$profile'\seite.wml'
  file=$("$wine" winepath -u "$typed" | tr -d '\r')
else
  typed=$work/seite.wml
  file=$typed
fi
rm -f "$file"

# Waits up to 60 s for a condition; says what it waited for.
await() {
  local what=$1
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  echo "FAIL: no $what within 60 s"
  [ ! -s "$work/out" ] || { echo "the program's output:"; tail -n 20 "$work/out"; }
  [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || echo "the program has ended"
  exit 1
}
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window "$1")" ]; }
gone() { [ -z "$(window "$1")" ]; }

# start [FILE]: the program, until its main window shows; its id in main.
start() {
  if [ -n "$runner" ]; then
    "$runner" "$kelf" "$@" >"$work/out" 2>&1 &
  else
    QT_QPA_PLATFORM=xcb "$kelf" "$@" >"$work/out" 2>&1 &
  fi
  pid=$!
  await "main window KELF" shown KELF
  main=$(window KELF)
  focus
}
# Keys go to the window with the focus; where no window manager gives it
# back when a message box closes, the check does.
focus() { xdotool windowfocus --sync "$main"; }
# click X Y [REPEAT]: the left button at a point of the main window.
click() {
  xdotool mousemove --window "$main" "$1" "$2" click --repeat "${3:-1}" --delay 80 1
}
# ask KEY: KEY on the main window until its question shows, three times at
# most (20 s each): under load a key may reach the window before it has
# the focus again (seen once under Wine beside a build).
ask() {
  local key=$1 _
  for _ in 1 2 3; do
    focus
    xdotool key "$key"
    for _ in $(seq 200); do
      shown Sicherheitsfrage && return 0
      sleep 0.1
    done
  done
  echo "FAIL: no question Sicherheitsfrage within 60 s, $key pressed three times"
  exit 1
}
# Alt+C, then Yes on the question, until the program has written.
write() {
  local before=$1
  ask alt+c
  xdotool key Return
  await "file $file written" changed "$before"
}
# The replace gives the file a new inode or at least a new time.
changed() { [ -f "$file" ] && [ "$(stat -c %i.%.9Y "$file" 2>/dev/null)" != "$1" ] && gone Sicherheitsfrage; }
finish() {
  ask alt+e
  xdotool key Return
  local status=0
  wait "$pid" || status=$?
  pid=
  [ $status -eq 0 ] || { echo "FAIL: the program ended with $status:"; cat "$work/out"; exit 1; }
}

start
# Twelve characters: the tenth hands the caret on to line 1.
xdotool type --delay 60 "Hallo Welt"
xdotool type --delay 60 "KELF 1"
# Bold (Command1, 1560, 120 twips: 104, 8 px at 96 dpi), then a double-click
# on line 0 (150, 1275 twips: 10, 85 px).
click 116 20
click 40 94 2
# The path box (240, 4080 twips: 16, 272 px): everything in it replaced.
click 60 281
xdotool key ctrl+a
xdotool type --delay 30 "$typed"
write none
finish
if ! cmp -s "$file" "$expected"; then
  echo "FAIL: $typed is not $expected:"
  diff <(od -c "$expected") <(od -c "$file") | head -40
  exit 1
fi

# Again, from the command line: the page as it was, and Schreiben keeps it.
first=$(stat -c %i.%.9Y "$file")
start "$typed"
write "$first"
finish
cmp -s "$file" "$expected" || { echo "FAIL: opened and written again, $typed changed"; exit 1; }
echo "typed, written to $typed, opened and written again: the bytes of $(basename "$expected")"
