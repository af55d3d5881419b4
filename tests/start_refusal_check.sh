#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Where a refusal at start-up shows: "kelf bad.wml" under a window manager
# that places the main window in the middle of the screen, on an X server
# of its own. The refusal must lie over the main window, as every other box
# does, not where Qt believed the window to be before it was placed (the
# screen's corner). Ends with 77, naming the package, where a tool is
# missing.
#
#   start_refusal_check.sh KELF_BINARY
set -euo pipefail
kelf=$(realpath "${1:?usage: start_refusal_check.sh KELF_BINARY}")

need() {
  command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is missing (Debian package $2)"; exit 77; }
}
need Xvfb xvfb
need openbox openbox
need xwininfo x11-utils
need xprop x11-utils

t=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$t"
}
trap cleanup EXIT

# Everything the programs keep goes into the check's own folders.
mkdir -p "$t/home" "$t/run"
chmod 700 "$t/run"
export HOME=$t/home XDG_CONFIG_HOME=$t/home/.config XDG_CACHE_HOME=$t/home/.cache XDG_RUNTIME_DIR=$t/run
unset WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XDG_SESSION_TYPE

# Waits up to 30 s until the command succeeds; fails saying what it waited for.
await() {
  local what=$1 deadline=$((SECONDS + 30))
  shift
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "FAIL: $what"
      for log in "$t"/*.log; do echo "--- $log"; tail -n 5 "$log"; done
      exit 1
    fi
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$t/display" 2>"$t/xvfb.log" &
pids+=($!)
await "Xvfb did not start" test -s "$t/display"
export DISPLAY=:$(tr -d '[:space:]' <"$t/display")

# Openbox places a new window in the middle of the free area, as most
# desktops do; a window that asks for a place of its own gets it.
cat >"$t/rc.xml" <<'EOT'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <placement><policy>Smart</policy><center>yes</center></placement>
</openbox_config>
EOT
openbox --config-file "$t/rc.xml" >"$t/openbox.log" 2>&1 &
pids+=($!)
await "openbox did not take the screen" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

printf '<?xml version="1.0"?>\n<wml><card>kaputt\n' >"$t/bad.wml"
(cd "$t" && exec "$kelf" bad.wml) >"$t/kelf.log" 2>&1 &
kelf_pid=$!
pids+=($kelf_pid)

# KELF's shown windows: the main window and the box, which is transient
# for it.
main='' box=''
find_windows() {
  main='' box=''
  kill -0 "$kelf_pid" 2>/dev/null || { echo "FAIL: KELF ended: $(cat "$t/kelf.log")"; exit 1; }
  local id
  for id in $(xwininfo -root -tree | awk '/\("kelf" "kelf"\)/ {print $1}'); do
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' || continue
    if xprop -id "$id" WM_TRANSIENT_FOR | grep -q 'window id'; then
      box=$id
    else
      main=$id
    fi
  done
  [ -n "$main" ] && [ -n "$box" ]
}
await "KELF did not show its main window and a box" find_windows

# x y width height of a window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
read -r mx my mw mh < <(geometry "$main")
read -r bx by bw bh < <(geometry "$box")
echo "main window ${mw}x${mh}+${mx}+${my}, box ${bw}x${bh}+${bx}+${by}"
# Placed in the corner, the main window would not tell the two apart.
if [ "$mx" -lt 100 ] || [ "$my" -lt 100 ]; then
  echo "FAIL: the window manager left the main window in the corner; the check cannot tell where the box belongs"
  exit 1
fi
cx=$((bx + bw / 2)) cy=$((by + bh / 2))
if [ "$cx" -lt "$mx" ] || [ "$cx" -ge $((mx + mw)) ] || [ "$cy" -lt "$my" ] || [ "$cy" -ge $((my + mh)) ]; then
  echo "FAIL: the refusal's middle ($cx, $cy) does not lie over the main window"
  exit 1
fi
echo "ok: the refusal lies over the main window"
