#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Runs a window test as a screen reader finds the program: on a session bus
# of its own with the accessibility bus on it, which Qt then tells of every
# change (QT_LINUX_ACCESSIBILITY_ALWAYS_ON stands for a screen reader that
# listens). Qt hands its accessibility events to a test's own handler only
# then. Where the bus or its launcher is missing the program runs as it is,
# and the tests that listen skip, naming the package.
#   atspi_run.sh PROGRAM [ARGUMENTS]
launcher=/usr/libexec/at-spi-bus-launcher
if [ -z "${KELF_ATSPI_SESSION:-}" ]; then
  if ! command -v dbus-run-session >/dev/null 2>&1 || [ ! -x "$launcher" ]; then
    export KELF_NO_ATSPI="no session bus or accessibility bus (Debian packages dbus-daemon, at-spi2-core)"
    exec "$@"
  fi
  # The bus's sockets go to a folder of the run's own, removed with it.
  runtime=$(mktemp -d)
  export KELF_ATSPI_SESSION=1 XDG_RUNTIME_DIR="$runtime"
  dbus-run-session -- "$0" "$@"
  status=$?
  rm -rf "$runtime"
  exit "$status"
fi
"$launcher" --launch-immediately >/dev/null 2>&1 &
bus=$!
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
status=$?
kill "$bus" 2>/dev/null
exit "$status"
