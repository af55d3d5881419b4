#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Remakes the pictures in docs/: KELF's two windows, and a page that KELF
# wrote as a real WML browser shows it. Needs a built KELF (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

need=(xvfb xauth x11-utils imagemagick openbox xdotool wapua)
missing=()
for p in "${need[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work"
display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 900x600x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
sleep 1

build/src/kelf &
sleep 2
wid=$(xdotool search --sync --onlyvisible --name '^KELF$' | head -n 1)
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
xdotool key ctrl+a && xdotool type "$work/seite.wml"
click 1320/15+30 2640/15+8
xdotool key Return; sleep 0.5

# The help window, explaining the display.
click 1320/15+30 3360/15+8
hid=$(xdotool search --sync --onlyvisible --name '^KELF Hilfe$' | head -n 1)
xdotool windowmove "$hid" 230 20; sleep 0.5
origin "$hid"
xdotool mousemove $((X + 240/15 + 30)) $((Y + 1800/15 + 40)); sleep 0.3
xdotool mousemove $((X + 240/15 + 31)) $((Y + 1800/15 + 41)); sleep 0.5
import -window root "$work/both.png"
convert "$work/both.png" -crop 700x450+0+0 +repage docs/kelf-windows.png

# The written page in a WML browser.
pkill -f build/src/kelf || true
cp "$work/seite.wml" docs/beispiel.wml
wapua "file://$work/seite.wml" >/dev/null 2>&1 &
sleep 3
bid=$(xdotool search --sync --onlyvisible --name 'wApua' | head -n 1)
xdotool windowmove "$bid" 20 20; sleep 1
import -window "$bid" docs/wapua.png
echo "docs/kelf-windows.png, docs/wapua.png and docs/beispiel.wml written"
