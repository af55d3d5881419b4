#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# The committed pictures show today's program: scripts/screenshots.sh makes
# them anew into a folder of its own, and each must match the one in docs/.
# The written page must match to the byte; a picture may differ only as
# font rendering differs, in at most a few pixels by more than a twentieth of
# their value. A picture drawn by another Qt or FreeType than the
# committed one (its comment names them) is not compared, and the check
# says so. Ends with 77, naming the package, where a tool is missing.
#
#   screenshots_check.sh SOURCE_DIR KELF_BINARY
set -euo pipefail
source_dir=$(realpath "${1:?usage: screenshots_check.sh SOURCE_DIR KELF_BINARY}")
kelf=$(realpath "${2:?usage: screenshots_check.sh SOURCE_DIR KELF_BINARY}")

need() {
  command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is missing (Debian package $2)"; exit 77; }
}
need Xvfb xvfb
need openbox openbox
need xdotool xdotool
need xwininfo x11-utils
need xprop x11-utils
need import imagemagick
need wapua wapua

# How many pixels may differ by more than the fuzz: what another hinting
# of the same fonts moves; a changed letter moves more than that.
fuzz=5%
allowed=12

t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
if ! "$source_dir/scripts/screenshots.sh" "$t" "$kelf" >"$t/log" 2>&1; then
  cat "$t/log"
  echo "FAIL: scripts/screenshots.sh did not make the pictures"
  exit 1
fi

# Without a private /home the pictures show another path than /home/anna.
if grep -q 'no private /home' "$t/log"; then
  echo "SKIP: the system allows no private view of /home here (user namespaces), so the path boxes differ"
  exit 77
fi

failed=0
if ! cmp -s "$t/beispiel.wml" "$source_dir/docs/beispiel.wml"; then
  echo "FAIL: docs/beispiel.wml is not the page KELF writes now (run scripts/screenshots.sh)"
  diff <(tr -d '\r' <"$source_dir/docs/beispiel.wml") <(tr -d '\r' <"$t/beispiel.wml") || true
  failed=1
fi
compared=0
for picture in kelf-windows wapua; do
  committed=$source_dir/docs/$picture.png
  made=$t/$picture.png
  drawn_then=$(identify -format '%c' "$committed")
  drawn_now=$(identify -format '%c' "$made")
  if [ "$drawn_then" != "$drawn_now" ]; then
    echo "not compared: docs/$picture.png was drawn by ${drawn_then:-unnamed libraries}, this run by $drawn_now"
    continue
  fi
  compared=$((compared + 1))
  size_then=$(identify -format '%wx%h' "$committed")
  size_now=$(identify -format '%wx%h' "$made")
  if [ "$size_then" != "$size_now" ]; then
    echo "FAIL: docs/$picture.png is $size_then, the program now shows $size_now (run scripts/screenshots.sh)"
    failed=1
    continue
  fi
  # compare prints the count of differing pixels and ends with 1 when any differ.
  differing=$(compare -metric AE -fuzz "$fuzz" "$committed" "$made" "$t/$picture-difference.png" 2>&1 || true)
  echo "docs/$picture.png: $differing pixels differ by more than $fuzz (at most $allowed may)"
  if ! [[ $differing =~ ^[0-9]+$ ]] || [ "$differing" -gt "$allowed" ]; then
    echo "FAIL: docs/$picture.png does not show today's program (run scripts/screenshots.sh)"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
if [ "$compared" -eq 0 ]; then
  echo "SKIP: no picture was drawn by the libraries of this run; the written page matches"
  exit 77
fi
