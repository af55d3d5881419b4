#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Runs a window test on the Wayland compositor that scripts/test.sh starts
# (its socket in KELF_WAYLAND_DISPLAY), never on the desktop's own; where
# there is none, says why it skips.
#   wayland_run.sh PROGRAM [ARGUMENTS]
if [ -z "${KELF_WAYLAND_DISPLAY:-}" ]; then
  echo "Skipped on Wayland: ${KELF_NO_WAYLAND:-no compositor of the suite's own (scripts/test.sh starts one)}"
  exit 77
fi
unset WAYLAND_SOCKET
export WAYLAND_DISPLAY="$KELF_WAYLAND_DISPLAY" QT_QPA_PLATFORM=wayland

# Qt 6.4's Wayland client races its own event thread when a window is
# destroyed: now and then (about one run in fifty under load) libwayland
# aborts in wl_proxy_unref while the main thread frees the window's buffer.
# That abort alone, on that Qt alone, gets one more run, and says so; any
# other failure counts at once.
qt=$(qtpaths6 --qt-query QT_VERSION 2>/dev/null || /usr/lib/qt6/bin/qtpaths6 --qt-query QT_VERSION 2>/dev/null)
case "$qt" in
  6.[0-4].*) ;;
  *) exec "$@" ;;
esac
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -eq 134 ] && grep -q "wl_proxy_unref: Assertion" "$log"; then
  echo "wayland_run: Qt $qt's Wayland client aborted in wl_proxy_unref as a window went; running once more"
  "$@"
  status=$?
fi
exit "$status"
