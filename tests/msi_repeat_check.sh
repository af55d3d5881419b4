#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# The MSI repeats: built twice more from the build's files, as the build
# builds it (packaging/windows/msi.cmake), in folders of other names and
# depths, the second time from copies of its files with other times, under
# a clock two years on, another time zone, umask and locale. Both must
# have the build's MSI's bytes. Where they differ, what differs: the
# summary, the tables, the streams and the cabinet's files.
#   msi_repeat_check.sh BUILT.MSI MSI.CMAKE CMAKE -DNAME=VALUE...
# (the -D arguments msi.cmake takes, without STAGE and OUT)
set -euo pipefail
built=$(realpath "$1") recipe=$2 cmake=$3
shift 3
for tool in msiinfo msidump; do
  command -v $tool >/dev/null || { echo "$tool is not installed (Debian package msitools)"; exit 77; }
done
command -v faketime >/dev/null || { echo "faketime is not installed (Debian package faketime)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The second build's inputs: the same bytes, other times.
mkdir -p "$work/inputs"
moved=()
for argument in "$@"; do
  case $argument in
    -DEXE=* | -DQM=* | -DICO=*)
      file=${argument#*=}
      copy=$work/inputs/$(basename "$file")
      cp "$file" "$copy"
      touch -d '2031-05-06 07:08:09' "$copy"
      moved+=("${argument%%=*}=$copy")
      ;;
    *) moved+=("$argument") ;;
  esac
done

first=$work/erste
second=$work/zweite/tiefer/liegender-ordner
mkdir -p "$first" "$second"
"$cmake" "$@" -DSTAGE="$first/stage" -DOUT="$first/kelf.msi" -P "$recipe" >"$first.log" 2>&1 ||
  { cat "$first.log"; exit 1; }
(
  umask 0077
  export TZ=Pacific/Chatham LC_ALL=C.UTF-8
  faketime -f +730d "$cmake" "${moved[@]}" -DSTAGE="$second/stage" -DOUT="$second/kelf.msi" -P "$recipe"
) >"$second.log" 2>&1 || { cat "$second.log"; exit 1; }

# What differs between two MSIs, table by table and stream by stream.
explain() {
  local a=$1 b=$2 name
  for name in a b; do
    mkdir -p "$work/dump-$name"
  done
  msiinfo suminfo "$a" >"$work/dump-a/summary.txt"
  msiinfo suminfo "$b" >"$work/dump-b/summary.txt"
  # msidump writes a table's binary column into the folder it runs in.
  (cd "$work/dump-a" && msidump -t -s -d . "$a" >/dev/null)
  (cd "$work/dump-b" && msidump -t -s -d . "$b" >/dev/null)
  diff -ru "$work/dump-a" "$work/dump-b" | grep -v '^Binary files' || true
  for name in $( (cd "$work/dump-a/_Streams" && ls) | sort); do
    cmp -s "$work/dump-a/_Streams/$name" "$work/dump-b/_Streams/$name" && continue
    echo "stream $name differs: $(cmp "$work/dump-a/_Streams/$name" "$work/dump-b/_Streams/$name" 2>&1 | head -n 1)"
    case $name in
      *.cab)
        if command -v gcab >/dev/null; then
          diff -u <(gcab -l -v "$work/dump-a/_Streams/$name") <(gcab -l -v "$work/dump-b/_Streams/$name") || true
        else
          echo "(gcab, Debian package gcab, lists the cabinet's files)"
        fi
        ;;
    esac
  done
  rm -rf "$work/dump-a" "$work/dump-b"
}

fail=0
for other in "$first/kelf.msi" "$second/kelf.msi"; do
  if ! cmp -s "$built" "$other"; then
    echo "FAIL: ${other#"$work"/} is not the build's MSI:"
    explain "$built" "$other"
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "three builds, the same $(stat -c %s "$built") bytes: $(sha256sum "$built" | cut -c1-16)"
exit $fail
