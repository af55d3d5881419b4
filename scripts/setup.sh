#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Installs the Debian packages that KELF needs, and only those that are
# missing: with "run", only what building and running the program needs
# (scripts/run.sh); without, also what the tests, the benchmarks and the
# package checks need; with "windows", what scripts/windows.sh needs beside
# what building needs: MinGW, Wine, wixl and Debian's source tools.
#   setup.sh [run|windows]
set -euo pipefail

# Building and running the program.
packages=(
  cmake g++ ninja-build
  qt6-base-dev qt6-svg-dev libxml2-dev
  # German boxes and file dialog, fonts of the expected widths
  qt6-translations-l10n fonts-dejavu-core fonts-liberation
  # Qt's Wayland platform: GNOME and KDE sessions are Wayland sessions
  qt6-wayland
  # Debian's hardening flags (dpkg-buildflags, scripts/flags.sh): without
  # them run.sh would build another program than test.sh and the package,
  # and build it all again once test.sh had brought them
  dpkg-dev
)
if [ "${1:-}" = windows ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev
    wine64 wixl msitools faketime xvfb xauth xdotool
    # script: a terminal for Wine, whose console has a screen buffer only there
    bsdutils
    # the MSI repeat check's list of a cabinet's files where two differ
    gcab
  )
elif [ "${1:-}" != run ]; then
  packages+=(
    make
    libbenchmark-dev
    # the benchmarks: frames as the X server sees them, work counted in instructions
    libxcb-damage0-dev pkg-config valgrind
    libwbxml2-utils libxml2-utils xvfb xauth
    build-essential debhelper dpkg-dev file devscripts autopkgtest
    lintian appstream appstream-compose librsvg2-common desktop-file-utils groff-base man-db git reuse
    strace
    # the reader's work counted in instructions (bench.reader_work)
    valgrind
    # the suite's run in the German locale, built privately with localedef
    locales
    x11-utils xdotool
    # the window tests' Wayland runs
    weston
    # the screen reader check: Orca with its speech server, on a session bus
    # and a window manager of its own; its speech module is a Python script
    orca speech-dispatcher at-spi2-core dbus-daemon openbox python3
    # the pictures in docs/ made anew and compared (tests/screenshots_check.sh)
    imagemagick wapua
    # the sources' layout (tests/format_check.sh)
    clang-format
  )
  # the package check's cross build: the compiler of another architecture
  case "$(dpkg --print-architecture 2>/dev/null)" in
    amd64) packages+=(g++-aarch64-linux-gnu) ;;
    arm64) packages+=(g++-x86-64-linux-gnu) ;;
  esac
fi

# A package whose triggers are pending is installed: while another install
# on the machine runs (the package check's autopkgtest), man-db's and the
# desktop database's are.
missing=()
for p in "${packages[@]}"; do
  case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") ;;
    *) missing+=("$p") ;;
  esac
done

if [ ${#missing[@]} -gt 0 ]; then
  # Another install on the machine may hold dpkg's lock for a while.
  wait=(-o DPkg::Lock::Timeout=900)
  # sudo resets the environment, so the front end goes through env; a user
  # without sudo (Debian leaves it out when root has a password) is told the
  # one command to run as root.
  if [ "$(id -u)" -eq 0 ]; then
    apt=(env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}")
  elif command -v sudo >/dev/null; then
    apt=(sudo env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}")
  else
    echo "scripts/setup.sh: packages missing and no sudo; as root run: su -c 'apt-get install --no-install-recommends ${missing[*]}'" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  "${apt[@]}" update
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi
