#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Runs a test program under Wine as wine_run.sh does, with Windows' display
# scaling at DPI logical dots per inch (120: 125 %, 144: 150 %), which Qt's
# windows platform takes as the screen's ratio. Wine reads the setting when a
# program starts, so each DPI has a copy of WINEPREFIX of its own, made once.
#   wine_dpi.sh DPI PROGRAM.exe [ARGUMENT...]
set -euo pipefail
dpi=$1
shift
base=${WINEPREFIX:?WINEPREFIX names the Wine prefix}
wine=${KELF_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
[ -x "$wine" ] || command -v "$wine" >/dev/null || { echo "Wine is not installed (Debian package wine64)"; exit 77; }
wineserver=$(command -v wineserver || echo "$(dirname "$(command -v "$wine")")/wineserver")
prefix=$base-dpi$dpi
if [ ! -f "$prefix/kelf-dpi" ]; then
  rm -rf "$prefix"
  cp -a "$base" "$prefix"
  WINEPREFIX=$prefix WINEDEBUG=-all "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$dpi" /f >/dev/null 2>&1
  WINEPREFIX=$prefix "$wineserver" -w
  # The value as Wine reads it back, or the runs would be at 96 unseen.
  WINEPREFIX=$prefix WINEDEBUG=-all "$wine" reg query 'HKCU\Control Panel\Desktop' /v LogPixels 2>/dev/null |
    tr -d '\r' | grep -Eiq "LogPixels.*0x$(printf '%x' "$dpi")\$" ||
    { echo "wine_dpi.sh: LogPixels did not become $dpi in $prefix"; exit 1; }
  touch "$prefix/kelf-dpi"
fi
WINEPREFIX=$prefix exec "$(dirname "$0")/wine_run.sh" "$@"
