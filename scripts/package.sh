#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Makes KELF's Debian packages the way Debian builds its own:
# dpkg-buildpackage -us -uc, source and binary, in a copy of the files under
# version control (as they are in the work tree), FOLDER/kelf-VERSION.
# FOLDER (build/debian unless named) then holds the source package (.dsc and
# .tar.xz), kelf_VERSION_ARCH.deb, its debug symbols (kelf-dbgsym_….deb),
# the .buildinfo and the .changes. The build runs the build-time tests
# unless DEB_BUILD_OPTIONS holds nocheck; DEB_BUILD_OPTIONS and
# DEB_BUILD_PROFILES go through. --no-setup leaves out scripts/setup.sh
# (the test suite has run it).
#   scripts/package.sh [--no-setup] [FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
setup=yes
if [ "${1:-}" = --no-setup ]; then
  setup=no
  shift
fi
out=$(realpath -m "${1:-$top/build/debian}")
[ "$setup" = no ] || "$top/scripts/setup.sh"

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
tree=$out/kelf-$version
rm -rf "$tree"
rm -f "$out"/kelf_* "$out"/kelf-dbgsym_*
mkdir -p "$tree"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done | xargs -0 cp -P --parents -t "$tree")
else
  tar -C "$top" --exclude=./build --exclude=./build-fuzz -c . | tar -C "$tree" -x
fi
# The source package takes the files' modes: those of a clone made under
# any umask become the usual ones.
chmod -R u+rw,go=rX "$tree"

(cd "$tree" && dpkg-buildpackage -us -uc -J"${CMAKE_BUILD_PARALLEL_LEVEL:-auto}")
rm -rf "$tree"
ls "$out"/kelf_* "$out"/kelf-dbgsym_*
