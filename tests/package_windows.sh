#!/usr/bin/env bash
# package_windows.sh KELF FILE WANT: starts KELF FILE on the X server in
# DISPLAY (with Qt's own -style option, which must keep working) and checks
# that WANT windows titled KELF show and that the program keeps running.
# The main window and a refusal's box are both titled KELF: a page that
# opens shows one such window, a page that is refused two.
set -u
kelf=$1 file=$2 want=$3
windows() { xwininfo -root -children | grep -c '"KELF"' || true; }

"$kelf" -platform xcb -style fusion "$file" &
pid=$!
seen=0
for _ in $(seq 1 200); do
  seen=$(windows)
  [ "$seen" -ge "$want" ] && break
  sleep 0.1
done
if [ "$want" -eq 1 ]; then
  # A box would follow the main window at once; give it a moment to show.
  sleep 1
  seen=$(windows)
fi
running=yes
kill -0 "$pid" 2>/dev/null || running=no
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ "$seen" -ne "$want" ] || [ "$running" != yes ]; then
  echo "kelf $file: $seen windows titled KELF, $want expected; still running: $running"
  exit 1
fi
