#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# The source folders are layers, from the top down: app; mainwindow;
# helpwindow and display; wml, files and faces; page; toolkit. A file may include from its own folder
# and from the layers below its own, never from above or beside it. Prints
# the include graph between folders and fails on an include that runs
# upwards or sideways, and on a window's part in the page, WML or file
# folders.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
rank() {
  case $1 in
    app) echo 6 ;;
    mainwindow) echo 5 ;;
    helpwindow | display) echo 4 ;;
    wml | files | faces) echo 3 ;;
    page) echo 2 ;;
    toolkit) echo 1 ;;
    *) echo 0 ;;
  esac
}
bad=0
edges=$(cd "$src" && grep -HoE '^#include "[a-z]+/' -- */*.h */*.cpp | sed -E 's|^([a-z]+)/[^:]*:#include "([a-z]+)/|\1 \2|' | sort -u)
while read -r from to; do
  [ -n "$from" ] || continue
  [ "$from" = "$to" ] && continue
  echo "$from -> $to"
  if [ "$(rank "$from")" -eq 0 ] || [ "$(rank "$to")" -eq 0 ]; then
    echo "  unknown folder: add it to the layers"; bad=1
  elif [ "$(rank "$to")" -ge "$(rank "$from")" ]; then
    echo "  runs upwards or sideways"; bad=1
  fi
done <<<"$edges"

# The page, its WML documents and the file steps hold no window: no widget,
# no dialog, no window text.
for folder in page wml files; do
  [ -d "$src/$folder" ] || continue
  while IFS= read -r hit; do
    echo "$hit"
    echo "  a window's part below the windows"; bad=1
  done < <(cd "$src" && grep -HnE '^#include ("(toolkit|faces)/|<Q(Widget|LineEdit|MessageBox|Dialog|FileDialog|Label|PushButton|AbstractButton|Application|GuiApplication|Color|Palette|Painter|Pixmap|Image|Font)[a-zA-Z]*>)' -- "$folder"/* || true)
done
exit $bad
