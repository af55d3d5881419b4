#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Configures and builds KELF in ./build: everything (the program, its tests
# and benchmarks), or only the targets named, e.g. scripts/build.sh kelf.
# The tests run on the same hardened code that the package carries.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/flags.sh
kelf_build_flags "$PWD" "$PWD/build"
if [ -f build/CMakeCache.txt ]; then
  # A build folder keeps the generator and build type it was made with.
  cmake -S . -B build "${kelf_flags[@]}" >/dev/null
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${kelf_flags[@]}" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
