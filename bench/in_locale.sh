#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Runs a command in a locale built for it alone (a folder of its own, named
# by LOCPATH), so that the suite runs as KELF's users run it whatever the
# machine has generated. Ends with 77 when the locale cannot be built.
#   in_locale.sh de_DE.UTF-8 COMMAND...
set -eu
name=$1
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
if ! command -v localedef >/dev/null || [ ! -e "/usr/share/i18n/locales/${name%%.*}" ]; then
  echo "skipped: the locale $name cannot be built (Debian package locales)"
  exit 77
fi
localedef -i "${name%%.*}" -f "${name#*.}" "$folder/$name" >/dev/null 2>&1 || true
[ -e "$folder/$name/LC_CTYPE" ] || { echo "skipped: localedef could not build $name"; exit 77; }
LOCPATH=$folder LANG=$name LC_ALL=$name "$@"
