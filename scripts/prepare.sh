#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Shared by the scripts that build and then run KELF's programs under X:
# installs what is missing, builds everything, and gives Qt a private
# runtime folder when none is set (a login without a desktop). Sourced, so
# the folder is removed when the script that sources it ends.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
scripts/build.sh
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  kelf_runtime_dir=$(mktemp -d) # mode 0700, as Qt wants it
  trap 'rm -rf "$kelf_runtime_dir"' EXIT
  export XDG_RUNTIME_DIR="$kelf_runtime_dir"
fi
