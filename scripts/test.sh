#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Sets up a fresh Debian machine, builds KELF and runs the whole test suite.
# The suite runs every window test twice: on Qt's offscreen platform and on
# a real X server (Xvfb), which deliver mouse moves differently. The X
# server does not reset between clients: a program that connects while it
# resets after the last one left is refused, and the X tests start one after
# another.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/prepare.sh
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
