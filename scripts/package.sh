#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Sets up and makes KELF's Debian package, build/kelf_VERSION_ARCH.deb.
# It builds only what goes into the package (no tests, no benchmarks), in
# a folder of its own, build/package; with Debian's hardening flags and the
# time of the last commit, so that the same commit gives the same package
# in any folder at any time (scripts/reproducible.sh checks this).
set -euo pipefail
cd "$(dirname "$0")/.."
# The archive takes the modes of the files as they are made, as
# dpkg-buildpackage too knows.
umask 022
scripts/setup.sh
source scripts/flags.sh
out=build/package
kelf_build_flags "$PWD" "$PWD/$out"
SOURCE_DATE_EPOCH=$(kelf_source_date_epoch "$PWD")
export SOURCE_DATE_EPOCH
generator=()
[ -f "$out/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$out" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELF_BUILD_TESTS=OFF -DKELF_BUILD_BENCH=OFF "${kelf_flags[@]}" >/dev/null
cmake --build "$out" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$out"/kelf_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
cp "$out"/kelf_*.deb build/
ls build/kelf_*.deb
