#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# The MSI under Wine, in a Wine prefix of its own, on the X server in
# DISPLAY: msiexec /i puts kelf.exe and Qt's German texts into Program
# Files, a Start menu entry and the .wml file type, both with the globe's
# icon file; a page opened through that file type starts KELF with it;
# msiexec /x takes everything away again: the prefix's files and the file
# type are as before the install.
#   msi_check.sh KELF.MSI PAGE.wml
set -euo pipefail
msi=$1 page=$2
command -v xdotool >/dev/null || { echo "xdotool is not installed (Debian package xdotool)"; exit 77; }
wine=${KELF_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
wineserver=$(command -v wineserver || echo "$(dirname "$wine")/wineserver")
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
stop() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }
WINEDLLOVERRIDES="mscoree=;mshtml=" "$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w
c=$WINEPREFIX/drive_c
# The files of the prefix, without Windows' temporary files; the Windows
# Installer's own folder, which every Windows has, msiexec makes on first
# use.
snapshot() {
  (cd "$c" && find . -path ./windows/temp -prune -o -path ./windows/Installer -o -print | sort)
}
snapshot >"$work/before"
reg_query() { "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }
registered() { "$wine" reg query "$1" >/dev/null 2>&1; }

cp "$msi" "$work/kelf.msi"
"$wine" msiexec /i 'Z:'"${work//\//\\}"'\kelf.msi' /qn || bad "msiexec /i ended with $?"
"$wineserver" -w
folder="$c/Program Files/KELF"
[ -f "$folder/kelf.exe" ] || bad "no kelf.exe in Program Files\\KELF"
[ -f "$folder/translations/qtbase_de.qm" ] || bad "no translations\\qtbase_de.qm beside kelf.exe"
link=$(find "$c" -name KELF.lnk -path '*Start Menu*' | head -n 1)
[ -n "$link" ] || bad "no KELF.lnk in a Start menu"
reg_query 'HKCR\.wml' | grep -q 'KELF\.wml' || bad ".wml is not KELF.wml: $(reg_query 'HKCR\.wml')"
command=$(reg_query 'HKCR\KELF.wml\shell\open\command')
[[ $command == *'Program Files\KELF\kelf.exe'*'%1'* ]] || bad "KELF.wml opens with: $command"

# The icons the Start menu entry and a page show: icon files that are
# there, the same globe as the one installed beside kelf.exe.
#   icon_check WHAT WINDOWS-PATH
icon_check() {
  local what=$1 path=${2//\"/}
  path=${path%,[0-9]*}
  path=${path#[Cc]:\\}
  path=$c/${path//\\//}
  if [ ! -f "$path" ]; then
    bad "$what: no file $2"
  elif [ "$(head -c 4 "$path" | od -An -tx1 | tr -d ' \n')" != 00000100 ]; then
    bad "$what: $2 is no icon file"
  elif ! cmp -s "$path" "$folder/kelf.ico"; then
    bad "$what: $2 is another icon than kelf.ico"
  fi
}
if [ -n "$link" ]; then
  # The shortcut names its icon as a UTF-16 string.
  icon=$(strings -el "$link" | grep -oiE '[a-z]:\\.*\.ico$' | head -n 1) || true
  if [ -n "$icon" ]; then icon_check "the Start menu entry's icon" "$icon"; else bad "the Start menu entry names no icon"; fi
fi
icon=$(reg_query 'HKCR\KELF.wml\DefaultIcon' | sed -nE 's/^ +\(Default\) +REG_(EXPAND_)?SZ +//p')
icon_check "the .wml file type's icon" "$icon"

# A page opened as Explorer opens it: its file type's program starts.
cp "$page" "$c/users/Public/seite.wml" 2>/dev/null || cp "$page" "$c/seite.wml"
target='C:\users\Public\seite.wml'
[ -f "$c/users/Public/seite.wml" ] || target='C:\seite.wml'
"$wine" cmd /c start "" "$target" >/dev/null 2>&1 &
opener=$!
main=
for _ in $(seq 600); do
  main=$(xdotool search --onlyvisible --name '^KELF$' 2>/dev/null | head -n 1) && [ -n "$main" ] && break
  sleep 0.1
done
if [ -z "$main" ]; then
  bad "opening $target started no KELF window within 60 s"
else
  # Ende, then Ja on its question, each tried again while KELF is still
  # there: under load the key may reach a window before it has the focus.
  # A KELF that does not end within 60 s fails the check instead of
  # holding it until its time limit.
  ended=
  for _ in $(seq 60); do
    if ! xdotool search --onlyvisible --name '^KELF$' >/dev/null 2>&1; then
      ended=1
      break
    fi
    box=$(xdotool search --onlyvisible --name '^Sicherheitsfrage$' 2>/dev/null | head -n 1) || true
    if [ -n "$box" ]; then
      timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
      xdotool key Return
    else
      timeout 5 xdotool windowfocus --sync "$main" 2>/dev/null || true
      xdotool key alt+e
    fi
    sleep 1
  done
  [ -n "$ended" ] || bad "KELF, opened through its file type, did not end on Ende and Ja within 60 s"
fi
if [ -z "${ended:-}" ]; then
  "$wineserver" -k 2>/dev/null || true
fi
wait "$opener" || true
"$wineserver" -w
rm -f "$c/users/Public/seite.wml" "$c/seite.wml"

"$wine" msiexec /x 'Z:'"${work//\//\\}"'\kelf.msi' /qn || bad "msiexec /x ended with $?"
"$wineserver" -w
snapshot >"$work/after"
diff -u "$work/before" "$work/after" >"$work/left" || bad "left behind after msiexec /x: $(grep '^[-+]\.' "$work/left" | tr '\n' ' ')"
! registered 'HKCR\.wml' || bad ".wml still registered: $(reg_query 'HKCR\.wml')"
! registered 'HKCR\KELF.wml' || bad "KELF.wml still registered"
[ $fail -eq 0 ] && echo "installed, opened a page, uninstalled: nothing left"
exit $fail
