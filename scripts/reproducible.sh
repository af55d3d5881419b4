#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Builds the Debian package twice, from two clones of the last commit in
# folders of different names and depths, one after the other, and compares
# the two packages byte for byte. Where they differ, diffoscope (when it is
# installed) shows how. Exit status 0: the same bytes; 1: they differ.
#   scripts/reproducible.sh [COMMIT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$top" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

debs=()
for clone in "$work/erste" "$work/zweite/tiefer/liegende-kopie"; do
  git clone -q --no-local --no-checkout "$top" "$clone"
  git -C "$clone" checkout -q "$commit"
  echo "building $commit in $clone"
  (cd "$clone" && scripts/package.sh >"$clone.log" 2>&1) || {
    cat "$clone.log"
    exit 1
  }
  debs+=("$(ls "$clone"/build/kelf_*.deb)")
  # The second clone and build see another umask and time zone: nothing
  # of the machine's state may reach the package.
  umask 0077
  export TZ=Pacific/Chatham
done

if cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "reproducible: both builds gave $(basename "${debs[0]}"), $(stat -c %s "${debs[0]}") bytes, sha256 $(sha256sum <"${debs[0]}" | cut -d' ' -f1)"
  exit 0
fi
echo "NOT reproducible: the two packages differ"
if command -v diffoscope >/dev/null; then
  diffoscope "${debs[@]}" || true
else
  cmp "${debs[@]}" || true
  echo "(install diffoscope to see how they differ)"
fi
exit 1
