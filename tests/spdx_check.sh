#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Every source, script and build file under version control names its
# licence in an SPDX line at its top: GPL-3.0-or-later, except AppStream
# data, which carries the metadata licence it declares. Names every file
# without its line. Then reuse lint checks the whole tree. Outside a git
# checkout there is no list of files: the check is skipped (77), as is
# reuse lint where reuse is missing.
set -euo pipefail
top=${1:-$(dirname "$0")/..}
if ! command -v git >/dev/null; then
  echo "skipped: git is not installed"
  exit 77
fi
if ! git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "skipped: $top is not a git checkout"
  exit 77
fi
cd "$top"

# Sources, build files, scripts and desktop data by name; any other file
# that starts with #! is a script too.
licensed() {
  case $1 in
    *.h | *.cpp | *.ui | *.qrc | CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.in | *.desktop | *.xml) return 0 ;;
  esac
  [ "$(head -c 2 "$1")" = "#!" ]
}

missing=()
checked=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  licensed "$file" || continue
  licence=GPL-3.0-or-later
  case $file in
    *.metainfo.xml) licence=$(sed -n 's:.*<metadata_license>\(.*\)</metadata_license>.*:\1:p' "$file") ;;
  esac
  checked=$((checked + 1))
  # REUSE-IgnoreStart: these are patterns, not this file's licence.
  head -n 5 "$file" | grep -qF "SPDX-License-Identifier: ${licence:-?}" || missing+=("$file")
done < <(git ls-files -z)

if [ ${#missing[@]} -gt 0 ]; then
  echo "no SPDX-License-Identifier line at the top of:"
  # REUSE-IgnoreEnd
  printf '  %s\n' "${missing[@]}"
  exit 1
fi
echo "$checked files carry their licence line"

# Every other file too (pictures, test data, the changelog) has its licence
# and copyright, beside it in FILE.license, and each licence named has its
# text in LICENSES/: REUSE 3.0, checked by its own tool. It
# sees the files under version control only, as they are now: a build
# folder or a note of one's own beside them is none of its business.
if ! command -v reuse >/dev/null; then
  echo "skipped: reuse lint: reuse is not installed (Debian package reuse)"
  exit 77
fi
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
while IFS= read -r -d '' file; do
  [ -e "$file" ] && printf '%s\0' "$file"
done < <(git ls-files -z) | xargs -0 cp -P --parents -t "$tree"
if ! report=$(cd "$tree" && reuse lint 2>/dev/null); then
  printf '%s\n' "$report"
  exit 1
fi
tail -n 1 <<<"$report"

# debian/copyright, which the package carries, says what the files' own
# lines say: for every file, the licence of the last paragraph whose Files
# patterns match it (machine-readable format 1.0) is the one REUSE finds.
[ -f debian/copyright ] || exit 0
paragraphs=$(awk '
  /^Files:/ { files = substr($0, 7); in_files = 1; next }
  in_files && /^[ \t]/ { files = files " " $0; next }
  { in_files = 0 }
  /^License:/ && files != "" { sub(/^License: */, ""); print $0 "\t" files; files = "" }
' debian/copyright)
found=$(cd "$tree" && reuse spdx 2>/dev/null | awk '
  /^FileName: / { if (name != "") print name "\t" licences; name = substr($0, 13); licences = ""; next }
  /^LicenseInfoInFile: / { licences = licences (licences == "" ? "" : " AND ") substr($0, 20) }
  END { if (name != "") print name "\t" licences }
')
[ -n "$found" ] || {
  echo "reuse spdx names no file"
  exit 1
}
differing=()
while IFS=$'\t' read -r name licences; do
  stated=
  while IFS=$'\t' read -r licence patterns; do
    IFS=' ' read -r -a patterns <<<"$patterns"
    for pattern in "${patterns[@]}"; do
      # shellcheck disable=SC2053 # the pattern is a pattern
      [[ $name == $pattern ]] && stated=$licence
    done
  done <<<"$paragraphs"
  [ "$stated" = "$licences" ] || differing+=("$name: REUSE ${licences:-none}, debian/copyright ${stated:-none}")
done <<<"$found"
if [ ${#differing[@]} -gt 0 ]; then
  echo "debian/copyright and the files' own licence lines differ:"
  printf '  %s\n' "${differing[@]}"
  exit 1
fi
echo "debian/copyright agrees with the licence of each of the $(wc -l <<<"$found") files"
