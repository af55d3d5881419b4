#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# scripts/setup.sh as root, as a user with sudo and as one without, on a
# machine where two packages are missing: a PATH of stand-ins for id,
# dpkg-query, apt-get and sudo (which, like the real one, passes on no
# environment) records what would have run.
#   setup_check.sh SOURCE-FOLDER
set -euo pipefail
setup=$(cd "${1:-$(dirname "$0")/..}" && pwd)/scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
ln -s "$(command -v env)" "$bin/env"
bash=$(command -v bash)
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# Only cmake and qt6-svg-dev are not installed.
cat >"$bin/dpkg-query" <<EOF
#!$bash
case "\${*: -1}" in cmake | qt6-svg-dev) exit 1 ;; esac
echo "install ok installed"
EOF
cat >"$bin/apt-get" <<EOF
#!$bash
echo "apt-get \$* DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}" >>"$work/ran"
EOF
cat >"$bin/sudo" <<EOF
#!$bash
echo "sudo \$*" >>"$work/ran"
exec "$bin/env" -i PATH="\$PATH" "\$@"
EOF
chmod +x "$bin/dpkg-query" "$bin/apt-get" "$bin/sudo"

# run AS-UID WITH-SUDO: setup.sh run under the stand-ins.
run() {
  rm -f "$work/ran" "$work/out" "$work/err"
  mkdir -p "$work/$1"
  printf '#!%s\necho %s\n' "$bash" "$1" >"$work/$1/id"
  chmod +x "$work/$1/id"
  local path=$work/$1:$bin
  if [ "$2" = no ]; then
    mkdir -p "$work/nosudo"
    for t in env dpkg-query apt-get; do ln -sf "$bin/$t" "$work/nosudo/$t"; done
    path=$work/$1:$work/nosudo
  fi
  status=0
  env -i PATH="$path" "$bash" "$setup" run >"$work/out" 2>"$work/err" || status=$?
  touch "$work/ran"
}
want_ran() {
  if [ $# -eq 0 ]; then
    [ ! -s "$work/ran" ] || bad "$case: ran $(cat "$work/ran")"
  elif ! diff -u <(printf '%s\n' "$@") "$work/ran"; then
    bad "$case: not the commands above"
  fi
}

case="root, no sudo"
run 0 no
[ $status -eq 0 ] || bad "$case: status $status: $(cat "$work/err")"
want_ran "apt-get -o DPkg::Lock::Timeout=900 update DEBIAN_FRONTEND=noninteractive" \
  "apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends cmake qt6-svg-dev DEBIAN_FRONTEND=noninteractive"

case="a user with sudo"
run 1000 yes
[ $status -eq 0 ] || bad "$case: status $status: $(cat "$work/err")"
want_ran "sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update" \
  "apt-get -o DPkg::Lock::Timeout=900 update DEBIAN_FRONTEND=noninteractive" \
  "sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends cmake qt6-svg-dev" \
  "apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends cmake qt6-svg-dev DEBIAN_FRONTEND=noninteractive"

case="a user without sudo"
run 1000 no
[ $status -eq 1 ] || bad "$case: status $status, not 1"
[ ! -s "$work/out" ] || bad "$case: printed $(cat "$work/out")"
[ "$(wc -l <"$work/err")" -eq 1 ] || bad "$case: not one line: $(cat "$work/err")"
grep -qF "as root run: su -c 'apt-get install --no-install-recommends cmake qt6-svg-dev'" "$work/err" ||
  bad "$case: the line does not name the command: $(cat "$work/err")"
want_ran

case="nothing missing"
printf '#!%s\necho "install ok installed"\n' "$bash" >"$bin/dpkg-query"
run 1000 no
[ $status -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || bad "$case: status $status: $(cat "$work/out" "$work/err")"
want_ran

# On a fresh machine the run part brings what the build's flags come from
# (dpkg-buildflags): run.sh builds the same program as test.sh, and once
# test.sh has run, run.sh has nothing to build again.
case="a fresh machine, the run part"
printf '#!%s\nexit 1\n' "$bash" >"$bin/dpkg-query"
run 0 no
[ $status -eq 0 ] || bad "$case: status $status: $(cat "$work/err")"
grep -q "^apt-get .* install .* dpkg-dev " "$work/ran" || bad "$case: dpkg-dev (dpkg-buildflags) not installed: $(cat "$work/ran")"

# While another install runs, man-db's and the desktop database's triggers
# are pending: those packages are installed all the same.
case="triggers pending"
printf '#!%s\necho "install ok triggers-pending"\n' "$bash" >"$bin/dpkg-query"
run 1000 no
[ $status -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || bad "$case: status $status: $(cat "$work/out" "$work/err")"
want_ran

[ $fail -eq 0 ] && echo "setup.sh: as root, with sudo, without sudo, with nothing missing, on a fresh machine and with triggers pending as expected"
exit $fail
