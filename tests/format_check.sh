#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Every C++ file of src/, tests/, bench/ and fuzz/ is laid out as
# .clang-format says: clang-format --dry-run --Werror, which names each
# place that differs. clang-format 14 (Debian 12), 19 (Debian 13) and 22
# lay the tree out alike. Ends with 77, naming the package, where
# clang-format is missing.
#
#   format_check.sh SOURCE_DIR
set -euo pipefail
cd "$(realpath "${1:?usage: format_check.sh SOURCE_DIR}")"
command -v clang-format >/dev/null 2>&1 || { echo "SKIP: clang-format is missing (Debian package clang-format)"; exit 77; }
mapfile -d '' files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
echo "$(clang-format --version): ${#files[@]} files"
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "FAIL: the places above are not laid out as .clang-format says; clang-format -i FILE lays them out"
  exit 1
fi
