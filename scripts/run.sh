#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds KELF and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/src/kelf
