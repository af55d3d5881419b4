#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh kelf
exec build/src/kelf
