#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Sourced by the build scripts: fills the array kelf_flags with the CMake
# settings for a build that a distribution takes as it is. Where Debian's
# dpkg-buildflags exists: its hardening (all of it), the control-flow and
# stack-clash protection that the compiler supports, and the source and
# build folders mapped out of the binary, so that a build in another folder
# gives the same bytes; CXXFLAGS and LDFLAGS from the environment come last.
# Elsewhere (Windows, a plain cmake call) the build stays as CMake makes it.
#   kelf_build_flags SOURCE BUILD
kelf_build_flags() {
  local source=$1 build=$2
  kelf_flags=()
  command -v dpkg-buildflags >/dev/null || return 0
  local cppflags cxxflags ldflags flag
  # dpkg-buildflags maps the folder it runs in; run it in the source.
  cppflags=$(cd "$source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
  cxxflags=$(cd "$source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
  ldflags=$(cd "$source" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
  flag=$(kelf_more_hardening "$cxxflags")
  cxxflags+=${flag:+ $flag}
  # The build folder last: where it lies inside the source, its longer
  # match must win, and GCC takes the last map that matches.
  cxxflags+=" -ffile-prefix-map=$source=. -ffile-prefix-map=$build=."
  kelf_flags=(
    "-DCMAKE_CXX_FLAGS=$cppflags $cxxflags${CXXFLAGS:+ $CXXFLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=$ldflags${LDFLAGS:+ $LDFLAGS}"
  )
}

# The stack-clash and control-flow protection that dpkg-buildflags leaves
# out and the compiler ($CXX, else c++) takes: newer dpkg adds them itself,
# older compilers lack one or the other, and each is for some architectures
# only. debian/rules appends them too, probed with the compiler of the
# architecture it builds for.
#   kelf_more_hardening CXXFLAGS
kelf_more_hardening() {
  local cxxflags=$1 cxx=${CXX:-c++} flag more=()
  for flag in -fstack-clash-protection -fcf-protection -mbranch-protection=standard; do
    case " $cxxflags " in *" $flag "*) continue ;; esac
    if echo 'int main() { return 0; }' | "$cxx" -x c++ -Werror "$flag" -o /dev/null - 2>/dev/null; then
      more+=("$flag")
    fi
  done
  echo "${more[*]}"
}
