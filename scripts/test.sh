#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Sets up a fresh Debian machine, builds KELF and runs the whole test suite.
# The suite runs every window test three times: on Qt's offscreen platform,
# on a real X server (Xvfb) and on a Wayland compositor (weston), which
# deliver mouse moves and activate windows differently. The X server does
# not reset between clients: a program that connects while it resets after
# the last one left is refused, and the X tests start one after another.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/prepare.sh

# Runs the command with a weston of its own, in a runtime folder of its own,
# and tells the Wayland runs its socket in KELF_WAYLAND_DISPLAY; without
# weston they skip and say why (KELF_NO_WAYLAND). Weston's headless backend
# has no seat, so nothing there would ever activate a window: weston runs
# on its X11 backend instead, in an Xvfb of its own whose pointer rests
# outside weston's output. Both are stopped when the command ends, however.
with_wayland() (
  if ! command -v weston >/dev/null || ! command -v Xvfb >/dev/null; then
    export KELF_NO_WAYLAND="weston is not installed (Debian package weston)"
    "$@"
    exit
  fi
  folder=$(mktemp -d) # mode 0700, as weston wants it
  pids=()
  stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$folder"
  }
  trap stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # Waits up to 10 s for a file; says what the process wrote if it died or
  # did not make the file in time.
  await() {
    local file=$1 pid=$2 log=$3 what=$4
    for _ in $(seq 100); do
      [ -e "$file" ] && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "$what did not start:" >&2
    cat "$log" >&2 || true
    return 1
  }
  # The pointer starts at the screen's middle, which lies right of weston's
  # window of 1280 x 1024.
  Xvfb -displayfd 3 -screen 0 2560x1024x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  [ -s "$folder/display" ] || { echo "Xvfb for weston did not start:" >&2; cat "$folder/xvfb.log" >&2; exit 1; }
  # Weston 10 (Debian 12) names its backends by their files and has
  # --use-pixman; weston 14 (Debian 13) has short names and --renderer.
  help=$(weston --help 2>&1 || true)
  backend=x11 renderer=--renderer=pixman
  [[ $help == *x11-backend.so* ]] && backend=x11-backend.so
  [[ $help == *--renderer=* ]] || renderer=--use-pixman
  DISPLAY=:$(tr -d '[:space:]' <"$folder/display") XDG_RUNTIME_DIR=$folder \
    weston --backend=$backend $renderer --width=1280 --height=1024 --socket=kelf-wayland \
    --idle-time=0 --no-config >"$folder/weston.log" 2>&1 &
  pids+=($!)
  await "$folder/kelf-wayland" $! "$folder/weston.log" weston
  export KELF_WAYLAND_DISPLAY=$folder/kelf-wayland
  # Weston's own X server, where a test presses a key as a user would: the
  # compositor passes it on with the serial that a popup needs.
  export KELF_WAYLAND_X_DISPLAY=:$(tr -d '[:space:]' <"$folder/display")
  "$@"
)

with_wayland xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
