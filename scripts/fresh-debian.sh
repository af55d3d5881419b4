#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# Runs the suite as on a machine where nothing was installed by hand: in a
# fresh minimal Debian of the given release, made for this run and removed
# after it, with the committed tree (HEAD) cloned into it.
#   scripts/fresh-debian.sh [--lang LOCALE] [--arch ARCH] RELEASE [-- ctest arguments]
# RELEASE is a suite or codename (bookworm, trixie, testing, sid, ...). As
# root, needs a network; the mirror is the one this machine's apt uses
# (KELF_MIRROR overrides it). In the new system it
#  1. runs scripts/run.sh --version as a user without sudo, before anything
#     is installed: one line naming the command for root, status 1;
#  2. installs the optional peers (kannel-extras) and, as root, runs
#     scripts/setup.sh, scripts/build.sh and scripts/test.sh, in the POSIX
#     locale that su - and ssh give (or LOCALE);
#  3. runs scripts/run.sh --version as that user again: the version.
# LOCALE is generated in the new system first. With --arch (arm64, s390x,
# i386, armhf, ...) it instead cross-builds the Debian package for ARCH:
# it adds ARCH to dpkg, installs the cross compilers and debian/control's
# build dependencies for ARCH (apt-get build-dep -a ARCH, profile cross),
# and runs dpkg-buildpackage -a ARCH, whose build-time tests, like the
# icons drawn at build time, run the ARCH programs under qemu-user-static:
# through this machine's binfmt_misc where it has an entry for ARCH, else
# through a binfmt_misc of the build's own user namespace (Linux 6.7 and
# newer); then the packaged program says its version under emulation.
# Its status is 1 if any of these fails. Everything runs in a mount and
# process namespace of its own, entered by pivot_root rather than chroot so
# that user namespaces work inside; whatever it mounted and started ends
# with it, also when it is interrupted, and the tree is removed.
set -euo pipefail
cd "$(dirname "$0")/.."

lang= arch=
while [ $# -gt 0 ]; do
  case $1 in
    --lang) lang=${2:?--lang needs a locale} && shift 2 ;;
    --arch) arch=${2:?--arch needs a Debian architecture} && shift 2 ;;
    *) break ;;
  esac
done
release=${1:-}
if [ -z "$release" ] || { [ $# -gt 1 ] && [ "$2" != -- ]; }; then
  echo "usage: scripts/fresh-debian.sh [--lang LOCALE] [--arch ARCH] RELEASE [-- ctest arguments]" >&2
  exit 2
fi
shift
[ "${1:-}" = -- ] && shift
if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/fresh-debian.sh: needs root (it mounts and bootstraps a system); run it with sudo or as root" >&2
  exit 1
fi

# The host's own tools for it.
need=()
for p in debootstrap debian-archive-keyring util-linux git; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  env DEBIAN_FRONTEND=noninteractive apt-get update
  env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${need[@]}"
fi

# The mirror this machine uses for Debian itself (not its security archive).
mirror=${KELF_MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }')
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($i !~ /security/) { print $i; exit } break } }' \
    /etc/apt/sources.list)
fi
if [ -z "$mirror" ]; then
  echo "scripts/fresh-debian.sh: no Debian mirror in this machine's apt sources; set KELF_MIRROR" >&2
  exit 1
fi
mirror=${mirror%/}

# debootstrap knows the releases of its own time; a newer one is made as sid
# is (its packages decide, not the script).
script=/usr/share/debootstrap/scripts/$release
[ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid

commit=$(git rev-parse HEAD)
root=$(mktemp -d "${TMPDIR:-/var/tmp}/kelf-fresh-$release${arch:+-$arch}.XXXXXX")
chmod 755 "$root" # it becomes /, for the user too
pid=
cleanup() {
  trap - EXIT INT TERM HUP
  # unshare ignores INT and TERM while it waits; once it is killed, the
  # kernel kills its child, the namespace's first process, and with it
  # every process of the run.
  if [ -n "$pid" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  # The mounts lived in the run's own namespace and ended with it: nothing
  # of this machine is under the tree any more.
  rm -rf --one-file-system "$root" "$root.debootstrap.log"
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM HUP

echo "fresh-debian: $release${arch:+ for $arch}${lang:+ in $lang} from $mirror, commit ${commit:0:12}, in $root"
env_for=(
  TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL}
  ${lang:+LANG=$lang}
)

# Host side, as process 1 of a new process namespace with a private mount
# namespace: when it ends, every process it started ends and its mounts go.
host_side=$(cat <<'EOF'
set -euo pipefail
root=$1 release=$2 mirror=$3 script=$4 commit=$5 src=$6 lang=$7
shift 7
t0=$SECONDS
include=()
case $lang in "" | C | C.* | POSIX) ;; *) include=(--include=locales) ;; esac
debootstrap --variant=minbase "${include[@]}" "$release" "$root" "$mirror" "$script" >"$root.debootstrap.log" 2>&1 || {
  tail -n 30 "$root.debootstrap.log" >&2
  exit 1
}
rm -f "$root.debootstrap.log"
echo "fresh-debian: bootstrap $((SECONDS - t0)) s, $(du -sm --one-file-system "$root" | cut -f1) MB"
# The users' locale, as a system installed in it has it.
if [ ${#include[@]} -gt 0 ]; then
  charset=${lang#*.}
  [ "$charset" != "$lang" ] || charset=ISO-8859-1
  chroot "$root" localedef -i "${lang%%.*}" -f "$charset" "$lang"
  echo "fresh-debian: locale $lang generated"
fi
# The system lives for this run only: dpkg need not sync every file it
# unpacks, which on a busy machine takes longer than the unpacking.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/kelf-unsafe-io"
# testing and unstable: the mirror's Release file may have run out.
if grep -q /sid "$root/etc/debian_version"; then
  echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99kelf-valid-until"
fi
chroot "$root" useradd --create-home --shell /bin/bash anna
for dest in "$root/root/kelf" "$root/home/anna/kelf"; do
  git clone --quiet --no-checkout "$src" "$dest"
  git -C "$dest" checkout --quiet --detach "$commit"
  git -C "$dest" remote remove origin
done
chroot "$root" chown -R anna:anna /home/anna/kelf

mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --bind /dev/shm "$root/dev/shm"
cd "$root"
mkdir .host
pivot_root . .host
exec /usr/sbin/chroot . /bin/bash -c 'umount -l /.host && rmdir /.host && exec "$@"' stage "$@"
EOF
)

stage=$(cat <<'EOF'
set -uo pipefail
declare -a env_for=("$@")
failed=()
step() { echo "fresh-debian: $*"; }
as_anna() { runuser -u anna -- env -i HOME=/home/anna "${env_for[@]}" bash -c "cd ~/kelf && $1"; }

# A user without sudo, nothing installed yet: one line, status 1.
out=$(as_anna 'scripts/run.sh --version' 2>&1); status=$?
if [ $status -eq 1 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] &&
  printf '%s' "$out" | grep -q "as root run: su -c 'apt-get install "; then
  step "without sudo, before the setup: one line, status 1: $out"
else
  step "FAILED without sudo, before the setup (status $status):"
  printf '%s\n' "$out"
  failed+=("run.sh without sudo")
fi

t=$SECONDS
export DEBIAN_FRONTEND=noninteractive
if apt-get update -q >/dev/null && apt-get install -q -y --no-install-recommends kannel-extras >/tmp/peers.log 2>&1; then
  step "optional peers (kannel-extras) $((SECONDS - t)) s"
else
  cat /tmp/peers.log; failed+=("kannel-extras")
fi
apt-get clean
unset DEBIAN_FRONTEND
cd /root/kelf
as_root() { env -i HOME=/root "${env_for[@]}" "$@"; }
t=$SECONDS
before=$(dpkg-query -W -f='${binary:Package}\n' | wc -l)
if as_root scripts/setup.sh >/tmp/setup.log 2>&1; then
  step "scripts/setup.sh $((SECONDS - t)) s, $(($(dpkg-query -W -f='${binary:Package}\n' | wc -l) - before)) packages," \
    "$(du -sm /var/cache/apt/archives | cut -f1) MB downloaded"
else
  cat /tmp/setup.log; failed+=("scripts/setup.sh")
fi
apt-get clean
t=$SECONDS
if as_root scripts/build.sh >/tmp/build.log 2>&1; then
  step "scripts/build.sh $((SECONDS - t)) s"
else
  tail -n 60 /tmp/build.log; failed+=("scripts/build.sh")
fi
t=$SECONDS
if as_root scripts/test.sh "${ctest_args[@]}"; then
  step "scripts/test.sh $((SECONDS - t)) s"
else
  step "scripts/test.sh FAILED after $((SECONDS - t)) s"; failed+=("scripts/test.sh")
fi

# The same user once everything is installed: the version.
t=$SECONDS
out=$(as_anna 'scripts/run.sh --version' 2>&1); status=$?
if [ $status -eq 0 ] && printf '%s\n' "$out" | tail -n 1 | grep -qx 'kelf [0-9][0-9.]*'; then
  step "without sudo, after the setup: $(printf '%s\n' "$out" | tail -n 1) ($((SECONDS - t)) s)"
else
  step "FAILED without sudo, after the setup (status $status):"
  printf '%s\n' "$out" | tail -n 30
  failed+=("run.sh --version")
fi

if [ ${#failed[@]} -gt 0 ]; then
  step "$(. /etc/os-release; echo "$PRETTY_NAME"): FAILED: ${failed[*]}"
  exit 1
fi
step "$(. /etc/os-release; echo "$PRETTY_NAME"): all passed"
EOF
)
# With --arch: the cross build of the Debian package for that architecture,
# its build-time tests under emulation.
stage_cross=$(cat <<'EOF'
set -uo pipefail
declare -a env_for=("$@")
step() { echo "fresh-debian: $*"; }
fail() {
  step "$(. /etc/os-release; echo "$PRETTY_NAME"), $arch: FAILED: $*"
  exit 1
}
export DEBIAN_FRONTEND=noninteractive
cd /root/kelf
t=$SECONDS
before=$(dpkg-query -W -f='${binary:Package}\n' | wc -l)
dpkg --add-architecture "$arch"
# The cross compilers, the build dependencies for ARCH (debian/control
# names those that run here, Qt's tools and the German texts, for this
# machine), and the emulator for the tests.
if ! { apt-get update -q && apt-get install -q -y --no-install-recommends \
  build-essential "crossbuild-essential-$arch" qemu-user-static &&
  apt-get build-dep -q -y --no-install-recommends -a "$arch" -P cross ./; } >/tmp/apt.log 2>&1; then
  grep -E '^(E:|W:| )' /tmp/apt.log | tail -n 40
  fail "the cross build dependencies for $arch"
fi
step "cross build dependencies for $arch: $((SECONDS - t)) s," \
  "$(($(dpkg-query -W -f='${binary:Package}\n' | wc -l) - before)) packages," \
  "$(du -sm /var/cache/apt/archives | cut -f1) MB downloaded"
apt-get clean
unset DEBIAN_FRONTEND

# qemu's name for the processor.
cpu=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_CPU 2>/dev/null)
case $cpu in i[3-6]86) cpu=i386 ;; esac
# Its binfmt_misc entry: systemd's form (Debian 13), else made from
# binfmt-support's (Debian 12).
entry=/usr/lib/binfmt.d/qemu-$cpu.conf
if [ ! -f "$entry" ] && [ -f "/usr/share/binfmts/qemu-$cpu" ]; then
  entry=/tmp/qemu-$cpu.conf
  awk -v name="qemu-$cpu" '
    { value[$1] = $2 }
    END {
      flags = (value["credentials"] == "yes" ? "C" : "") (value["fix_binary"] == "yes" ? "F" : "") (value["preserve"] == "yes" ? "P" : "")
      if (value["credentials"] == "yes") flags = "O" flags
      printf ":%s:M:%s:%s:%s:%s:%s\n", name, value["offset"], value["magic"], value["mask"], value["interpreter"], flags
    }' "/usr/share/binfmts/qemu-$cpu" >"$entry"
fi
# ARCH's dynamic loader, run as it is: this machine runs some other
# architectures' programs itself (i386 on amd64).
loader=$(dpkg -L "libc6:$arch" 2>/dev/null | grep -E '/ld[-.a-z0-9_]*\.so\.[0-9]+$' | head -n 1)
how="under qemu-$cpu"
if grep -qx enabled "/proc/sys/fs/binfmt_misc/qemu-$cpu" 2>/dev/null; then
  step "$arch programs run through this machine's binfmt_misc (qemu-$cpu)"
  emulated=(env)
elif [ -n "$loader" ] && "$loader" --version >/dev/null 2>&1; then
  how="as they are, without an emulator"
  step "$arch programs run here $how"
  emulated=(env)
else
  [ -f "$entry" ] || fail "qemu-user-static has no binfmt_misc entry for $cpu"
  # A binfmt_misc of the build's own, in a user namespace with a mount
  # namespace of its own: the machine's stays as it is. The namespace maps
  # every user and group to itself, so that root in it may give files to
  # other owners as the tests do; the maps are written from outside, once
  # it exists.
  mkfifo /tmp/binfmt-ready /tmp/binfmt-go
  emulated=(emulated)
  emulated() {
    local pid rc=0
    unshare --user --mount -- bash -c 'echo >/tmp/binfmt-ready && read -r _ </tmp/binfmt-go &&
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
      cat "$0" >/proc/sys/fs/binfmt_misc/register && exec "$@"' "$entry" "$@" &
    pid=$!
    # Read and write, so that opening it does not wait for the other side.
    exec 3<>/tmp/binfmt-ready
    if ! read -r -t 60 -u 3 _ || ! echo "0 0 4294967295" >"/proc/$pid/uid_map" ||
      ! echo "0 0 4294967295" >"/proc/$pid/gid_map"; then
      exec 3<&-
      kill -KILL "$pid" 2>/dev/null
      wait "$pid"
      return 1
    fi
    exec 3<&-
    echo >/tmp/binfmt-go
    wait "$pid" || rc=$?
    return $rc
  }
  "${emulated[@]}" true 2>/tmp/binfmt.log || {
    cat /tmp/binfmt.log
    fail "no binfmt_misc of its own for qemu-$cpu (it needs Linux 6.7 or newer, or an entry for qemu-$cpu on this machine)"
  }
  step "$arch programs run through qemu-$cpu, registered in a binfmt_misc of the build's own"
fi

# The package, built as a cross build; its build-time tests run during it.
t=$SECONDS
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if ! "${emulated[@]}" env -i HOME=/root "${env_for[@]}" DEB_BUILD_OPTIONS="parallel=$jobs crossbuildcanrunhostbinaries" \
  dpkg-buildpackage -a "$arch" -Pcross -us -uc -b >/tmp/build.log 2>&1; then
  # What the tests said, where they ran; else the end of the build.
  if grep -q '^Test project' /tmp/build.log; then
    sed -n '/^Test project/,$p' /tmp/build.log | grep -v -e '^PASS   :' -e '^ *Start ' | head -n 600
  else
    tail -n 80 /tmp/build.log
  fi
  fail "dpkg-buildpackage -a $arch"
fi
tally=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' /tmp/build.log | tail -n 1)
[ -n "$tally" ] || { tail -n 40 /tmp/build.log; fail "no build-time tests ran"; }
step "dpkg-buildpackage -a $arch $((SECONDS - t)) s; build-time tests $how: $tally"
grep -E '^Total Test time' /tmp/build.log | tail -n 1 | sed 's/^/fresh-debian: /'

deb=$(ls ../kelf_*_"$arch".deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no kelf package for $arch: $(ls ..)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb is for $(dpkg-deb -f "$deb" Architecture)"
rm -rf /tmp/unpacked && dpkg-deb -x "$deb" /tmp/unpacked
version=$("${emulated[@]}" /tmp/unpacked/usr/bin/kelf --version 2>&1 | tail -n 1)
printf '%s\n' "$version" | grep -qx 'kelf [0-9][0-9.]*' || fail "the packaged program under emulation says: $version"
step "$(basename "$deb") ($(stat -c %s "$deb") bytes): $version $how"
step "$(. /etc/os-release; echo "$PRETTY_NAME"), $arch: all passed"
EOF
)
if [ -n "$arch" ]; then
  case $arch in *[!a-z0-9]* | "") echo "scripts/fresh-debian.sh: not a Debian architecture: $arch" >&2 && exit 2 ;; esac
  stage="arch=$arch; $stage_cross"
fi
# The ctest arguments follow the environment, after a lone "--".
ctest_decl='declare -a ctest_args=(); for a in "$@"; do if [ -n "${seen:-}" ]; then ctest_args+=("$a"); elif [ "$a" = -- ]; then seen=1; fi; done; set -- "${@:1:$(( ${#@} - ${#ctest_args[@]} - 1 ))}";'
start=$SECONDS
unshare --mount --propagation private --pid --fork --kill-child -- \
  bash -c "$host_side" host-side "$root" "$release" "$mirror" "$script" "$commit" "$PWD" "$lang" \
  bash -c "$ctest_decl$stage" stage "${env_for[@]}" -- "$@" </dev/null &
pid=$!
status=0
wait "$pid" || status=$?
pid=
echo "fresh-debian: $release took $((SECONDS - start)) s in all"
exit "$status"
