#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Installs the Debian packages that building, running and testing KELF
# need, and only those that are missing.
set -euo pipefail

packages=(
  cmake g++ make ninja-build
  qt6-base-dev qt6-svg-dev qt6-translations-l10n
  fonts-dejavu-core fonts-liberation
  libbenchmark-dev libxml2-dev
  libwbxml2-utils xvfb xauth
  dpkg-dev file devscripts
  lintian appstream appstream-compose desktop-file-utils groff-base man-db git reuse
  strace
  x11-utils xdotool
  # the screen reader check: Orca with its speech server, on a session bus
  # and a window manager of its own
  orca speech-dispatcher at-spi2-core dbus-daemon openbox
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
