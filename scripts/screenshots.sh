#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Remakes the pictures in docs/: KELF's two windows, and a page that KELF
# wrote as a real WML browser shows it. Needs a built KELF (scripts/build.sh).
# The suite makes them into a folder of its own and compares them with the
# committed ones (tests/screenshots_check.sh).
#   screenshots.sh [FOLDER [KELF_BINARY]]    (docs and build/src/kelf)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath "${1:-docs}")
program=$(realpath "${2:-build/src/kelf}")

need=(xvfb xauth x11-utils imagemagick openbox xdotool wapua)
missing=()
for p in "${need[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Everything the script starts is ended by its process id, so a KELF the
# user has open elsewhere is left alone. The programs' messages go to logs
# in the work folder, shown when the script fails.
work=$(mktemp -d)
pids=()
finish() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$status" -ne 0 ]; then
    for log in "$work"/*.log; do
      [ -s "$log" ] && { echo "--- ${log##*/}"; cat "$log"; } >&2
    done
  fi
  rm -rf "$work"
}
trap finish EXIT
started() { pids+=("$1"); }
stopped() { kill "$1"; wait "$1" 2>/dev/null || true; }

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# The page is written into a home folder as a user has it: /home/anna, in a
# private view of /home that only the programs started here see (a mount
# namespace; the folder itself lies in the work folder). Where the system
# allows no such view, the work folder's own path shows instead.
mkdir -p "$work/home/anna"
if unshare --map-root-user --mount true 2>/dev/null; then
  home=/home/anna
  as_anna() {
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    HOME=$home unshare --map-root-user --mount \
      sh -c 'mount --bind "$0" /home && exec "$@"' "$work/home" "$@"
  }
else
  echo "screenshots.sh: no private /home (user namespaces are off); the pictures show $work" >&2
  home=$work/home/anna
  as_anna() { HOME=$home "$@"; }
fi

# Xvfb picks a free display itself and names it once it takes clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -noreset -screen 0 900x600x24 3>"$work/display" 2>"$work/xvfb.log" &
started $!
number=""
read -r -t 20 number <"$work/display" || true
if [ -z "$number" ]; then
  echo "screenshots.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$number"

openbox >"$work/openbox.log" 2>&1 &
started $!
# The window manager is up once it announces itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

as_anna "$program" >"$work/kelf.log" 2>&1 &
kelf=$!
started $kelf
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^KELF$' | head -n 1)
xdotool windowmove "$wid" 20 20
sleep 0.5
# Where a window's client area lies on the screen.
origin() {
  X=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
  Y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
}
origin "$wid"

click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; sleep 0.3; }
dclick() { xdotool mousemove $((X + $1)) $((Y + $2)) click --repeat 2 --delay 80 1; sleep 0.3; }

# Takes a window's picture once it has settled: two pictures in a row the
# same, on a busy machine too (at most 30 s).
settled() {
  local window=$1 picture=$2 deadline=$((SECONDS + 30))
  import -window "$window" "$work/before.png"
  while :; do
    sleep 0.3
    import -window "$window" "$picture"
    [ "$(compare -metric AE "$work/before.png" "$picture" null: 2>&1)" = 0 ] && return 0
    if [ $SECONDS -ge $deadline ]; then
      echo "screenshots.sh: the picture of window $window did not settle" >&2
      return 1
    fi
    mv "$picture" "$work/before.png"
  done
}

# Type a page: each tenth character hands the caret to the next line.
xdotool type --delay 40 "Willkommen"
xdotool type --delay 40 "bei KELF! "
xdotool type --delay 40 "WAP-Seiten"
xdotool type --delay 40 "in Minuten"
click 1560/15+12 120/15+12          # bold
dclick 150/15+30 1275/15+9          # line 0
click 1560/15+12 1800/15+12         # centre
dclick 150/15+30 1560/15+9          # line 1
click 1560/15+12 480/15+12          # italic
dclick 150/15+30 2085/15+9          # line 3
click 1560/15+12 840/15+12          # underline, left pending: line 2 shows red
xdotool mousemove $((X + 150/15 + 30)) $((Y + 1800/15 + 9)); sleep 0.3

# Write the page.
click 240/15+60 4080/15+9
xdotool key ctrl+a && xdotool type "$home/seite.wml"
click 1320/15+30 2640/15+8
xdotool key Return; sleep 0.5

# The help window, explaining the display.
click 1320/15+30 3360/15+8
hid=$(timeout 20 xdotool search --sync --onlyvisible --name '^KELF Hilfe$' | head -n 1)
xdotool windowmove "$hid" 230 20; sleep 0.5
origin "$hid"
xdotool mousemove $((X + 240/15 + 30)) $((Y + 1800/15 + 40)); sleep 0.3
xdotool mousemove $((X + 240/15 + 31)) $((Y + 1800/15 + 41)); sleep 0.5
settled root "$work/both.png"
# Each picture names in its comment the libraries that drew its letters,
# the Qt and the FreeType that KELF runs on: the suite compares a picture
# only with one drawn by the same.
drawn_by=$(for lib in libQt6Core.so.6 libfreetype.so.6; do
  basename "$(readlink -f "$(ldd "$program" | awk -v lib=$lib '$1 == lib {print $3}')")"
done | paste -sd ' ')
convert "$work/both.png" -crop 700x450+0+0 +repage -set comment "$drawn_by" "$out/kelf-windows.png"

# The written page in a WML browser.
stopped "$kelf"
if [ ! -s "$work/home/anna/seite.wml" ]; then
  echo "screenshots.sh: KELF did not write $home/seite.wml" >&2
  exit 1
fi
cp "$work/home/anna/seite.wml" "$out/beispiel.wml"
as_anna wapua "file://$home/seite.wml" >"$work/wapua.log" 2>&1 &
started $!
bid=$(timeout 20 xdotool search --sync --onlyvisible --name 'wApua' | head -n 1)
xdotool windowmove "$bid" 20 20; sleep 2
settled "$bid" "$work/wapua.png"
convert "$work/wapua.png" -set comment "$drawn_by" "$out/wapua.png"
echo "kelf-windows.png, wapua.png and beispiel.wml written into $out"
