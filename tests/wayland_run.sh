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
WAYLAND_DISPLAY=$KELF_WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland exec "$@"
