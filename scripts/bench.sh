#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Sets up, builds and runs KELF's benchmarks on an X server of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/prepare.sh
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" build/bench/kelf_bench "$@"
