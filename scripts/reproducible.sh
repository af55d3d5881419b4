#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Builds the Debian packages twice (scripts/package.sh: dpkg-buildpackage,
# with the build-time tests), from two clones of the last commit in folders
# of different names and depths, one after the other; the second build
# sees another umask, time zone, locale and number of parallel jobs, and a
# later time. Then both binary packages and the debug symbols must be the
# same bytes, and the rebuild's files must have the checksums that the
# first build's .buildinfo records, as a rebuild by anyone else would be
# judged. Where they differ, diffoscope (when it is installed) shows how.
# Exit status 0: reproducible; 1: not.
#   scripts/reproducible.sh [COMMIT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$top" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

outs=()
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
for clone in "$work/erste" "$work/zweite/tiefer/liegende-kopie"; do
  git clone -q --no-local --no-checkout "$top" "$clone"
  git -C "$clone" checkout -q "$commit"
  echo "building $commit in $clone (umask $(umask), TZ ${TZ:-unset}, LC_ALL ${LC_ALL:-unset}, $jobs jobs)"
  start=$(date +%s)
  (cd "$clone" && CMAKE_BUILD_PARALLEL_LEVEL=$jobs scripts/package.sh >"$clone.log" 2>&1) || {
    tail -n 60 "$clone.log"
    exit 1
  }
  echo "  $(($(date +%s) - start)) s"
  outs+=("$clone/build/debian")
  umask 0077
  export TZ=Pacific/Chatham LC_ALL=C.UTF-8
  jobs=$(((jobs + 1) / 2))
done

arch=$(dpkg --print-architecture)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
buildinfo=${outs[0]}/kelf_${version}_$arch.buildinfo
different=()
for name in "kelf_${version}_$arch.deb" "kelf-dbgsym_${version}_$arch.deb" "kelf_$version.dsc" "kelf_$version.tar.xz"; do
  first=${outs[0]}/$name second=${outs[1]}/$name
  if cmp -s "$first" "$second"; then
    echo "same bytes: $name, $(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
  else
    different+=("$name")
  fi
done
# The .buildinfo records the .dsc and the binary packages.
recorded=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$buildinfo")
while read -r sum size name; do
  rebuilt=${outs[1]}/$name
  if [ "$(sha256sum <"$rebuilt" | cut -d' ' -f1) $(stat -c %s "$rebuilt")" = "$sum $size" ]; then
    echo "the rebuild's $name matches the first .buildinfo"
  else
    echo "the rebuild's $name does not match the first .buildinfo"
    different+=("$name")
  fi
done <<<"$recorded"
[ -n "$recorded" ] || different+=("(no checksums in $(basename "$buildinfo"))")

if [ ${#different[@]} -eq 0 ]; then
  echo "reproducible: both builds gave the same packages"
  exit 0
fi
echo "NOT reproducible: ${different[*]}"
for name in "${different[@]}"; do
  [ -f "${outs[0]}/$name" ] || continue
  if command -v diffoscope >/dev/null; then
    diffoscope "${outs[0]}/$name" "${outs[1]}/$name" || true
  else
    cmp "${outs[0]}/$name" "${outs[1]}/$name" || true
  fi
done
command -v diffoscope >/dev/null || echo "(install diffoscope to see how they differ)"
exit 1
