#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Sets up a fresh Debian machine with what building and running KELF needs,
# builds the program alone (in build/run, without tests and benchmarks) and
# starts it; the arguments go to KELF (scripts/run.sh seite.wml).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
source scripts/flags.sh
out=build/run
kelf_build_flags "$PWD" "$PWD/$out"
generator=()
[ -f "$out/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$out" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELF_BUILD_TESTS=OFF -DKELF_BUILD_BENCH=OFF -DKELF_BUILD_FUZZ=OFF "${kelf_flags[@]}" >/dev/null
cmake --build "$out" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target kelf
# A login by su or ssh has no runtime folder, and Qt warns without one: a
# private one (mode 0700, as Qt wants it), removed when KELF ends.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  trap 'rm -rf "$runtime"' EXIT
  export XDG_RUNTIME_DIR=$runtime
  "$out/src/kelf" "$@"
else
  exec "$out/src/kelf" "$@"
fi
