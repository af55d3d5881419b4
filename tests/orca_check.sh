#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: The KELF developers
# What a blind user hears: runs KELF under the Orca screen reader on an X
# server of its own, with Orca's speech written to a text file instead of a
# sound card, presses keys as the user does and checks what Orca said after
# each. Ends with 77, naming the tool, where Orca or a program it needs is
# missing.
#
#   orca_check.sh KELF_BINARY [KEYS_FILE]
#
# With a KEYS_FILE (one xdotool key or chord a line, "type:TEXT" to type)
# it only presses those keys and prints what was heard after each; for
# trying out what a change sounds like.
set -euo pipefail
kelf=${1:?usage: orca_check.sh KELF_BINARY [KEYS_FILE]}
keys_file=${2:-}

need() {
  command -v "$1" >/dev/null 2>&1 || [ -x "$1" ] || { echo "SKIP: $1 is missing (Debian package $2)"; exit 77; }
}
need orca orca
need speech-dispatcher speech-dispatcher
need /usr/lib/speech-dispatcher-modules/sd_generic speech-dispatcher
need /usr/libexec/at-spi-bus-launcher at-spi2-core
need dbus-run-session dbus-daemon
need Xvfb xvfb
need openbox openbox
need xdotool xdotool

# Everything below runs on a session bus of its own, which ends with it.
# Now and then Orca falls silent (Qt hands it every key and waits on its
# answer over D-Bus; another Orca started with --replace ends every other
# one of the user); a check that fails is run once more, and fails only if
# it fails again. A fault of KELF's fails both times.
if [ -z "${KELF_ORCA_SESSION:-}" ]; then
  export KELF_ORCA_SESSION=1
  # The session bus starts services with its own environment: dconf among
  # them, where Orca turns the toolkits' accessibility on. It gets a home,
  # configuration, cache, data and dconf folder of its own, so that nothing
  # lands in the user's.
  bus_home=$(mktemp -d)
  trap 'rm -rf "$bus_home"' EXIT
  export HOME=$bus_home XDG_CONFIG_HOME=$bus_home/.config XDG_CACHE_HOME=$bus_home/.cache \
    XDG_DATA_HOME=$bus_home/.local/share XDG_STATE_HOME=$bus_home/.local/state
  mkdir -p "$XDG_CONFIG_HOME/dconf" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
  rc=0
  dbus-run-session -- "$0" "$@" || rc=$?
  if [ "$rc" -eq 1 ] && [ -z "$keys_file" ]; then
    echo "-- once more, in a new session:"
    rc=0
    dbus-run-session -- "$0" "$@" || rc=$?
  fi
  # Orca's settings went to the bus's dconf folder, where dconf keeps them.
  if [ "$rc" -eq 0 ] && [ -x /usr/libexec/dconf-service ] && [ ! -s "$XDG_CONFIG_HOME/dconf/user" ]; then
    echo "FAIL: Orca's settings are not in the check's own dconf folder"
    exit 1
  fi
  exit "$rc"
fi

t=$(mktemp -d)
pids=()
orca_alone=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  # Orca starts the speech server itself; it leaves its process id behind
  # (inside Orca's own namespace, the server ends with it).
  if [ ${#orca_alone[@]} -eq 0 ]; then
    for pidfile in "$t"/run/speech-dispatcher/pid/*.pid; do
      [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
    done
  fi
  wait 2>/dev/null || true
  rm -rf "$t"
}
trap cleanup EXIT

# Orca speaks German where the system has the German locale, else English;
# the checks below take either.
lang=C.UTF-8
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && lang=de_DE.UTF-8

mkdir -p "$t/home/.config/speech-dispatcher/modules" "$t/run" "$t/orca"
chmod 700 "$t/run"
spoken=$t/spoken.txt
: >"$spoken"
# A speech module that writes each utterance as one line, in UTF-8. Orca 47
# (Debian 13) names the language of the C locale "c"; for a language it has
# no line for, the module recodes to ISO-8859-1 and puts "?" for what that
# cannot hold.
cat >"$t/home/.config/speech-dispatcher/modules/textlog.conf" <<'EOT'
GenericExecuteSynth "printf '%s\\n' \'$DATA\' >> SPOKEN"
GenericPunctNone ""
GenericPunctSome ""
GenericPunctMost ""
GenericPunctAll ""
GenericLanguage "de" "de" "utf-8"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "c" "en" "utf-8"
AddVoice "de" "MALE1" "de"
AddVoice "en" "MALE1" "en"
EOT
sed -i "s|SPOKEN|$spoken|" "$t/home/.config/speech-dispatcher/modules/textlog.conf"
cat >"$t/home/.config/speech-dispatcher/speechd.conf" <<EOT
AudioOutputMethod "alsa"
AddModule "textlog" "sd_generic" "textlog.conf"
DefaultModule textlog
DefaultLanguage "${lang%%_*}"
EOT
[ "$lang" = C.UTF-8 ] && sed -i 's/DefaultLanguage "C.UTF-8"/DefaultLanguage "en"/' "$t/home/.config/speech-dispatcher/speechd.conf"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$t/home/.asoundrc"

export HOME=$t/home XDG_CONFIG_HOME=$t/home/.config XDG_CACHE_HOME=$t/home/.cache XDG_DATA_HOME=$t/home/.local/share \
  XDG_STATE_HOME=$t/home/.local/state XDG_RUNTIME_DIR=$t/run LANG=$lang LC_ALL=$lang
unset LANGUAGE

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$t/display" 2>"$t/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$t/display" ] && break; sleep 0.1; done
[ -s "$t/display" ] || { echo "FAIL: Xvfb did not start: $(tail -n 2 "$t/xvfb.log")"; exit 1; }
export DISPLAY=:$(tr -d '[:space:]' <"$t/display")
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
openbox >/dev/null 2>&1 &
pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=0
# Orca will not run beside another Orca of the same user (and --replace
# would kill the others): where it can, it runs in a process namespace of
# its own, which ends with it and the speech server it starts.
orca_alone=()
if [ "$(id -u)" -eq 0 ] && unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  orca_alone=(unshare --pid --fork --kill-child --mount-proc)
elif command -v pgrep >/dev/null && pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "SKIP: another Orca of this user is running, and Orca runs only once per user"
  exit 77
fi
"${orca_alone[@]}" orca -u "$t/orca" >"$t/orca.log" 2>&1 &
pids+=($!)

mark=0
# speech-dispatcher's generic module recodes an utterance to ISO-8859-1
# when it knows no charset for the language Orca names (Orca 47 on Debian
# 13): such a line is read as ISO-8859-1, any other as UTF-8.
as_utf8() {
  python3 -c 'import sys
for line in sys.stdin.buffer:
    try:
        text = line.decode("utf-8")
    except UnicodeDecodeError:
        text = line.decode("iso-8859-1")
    sys.stdout.write(text)'
}
heard() { tail -n +$((mark + 1)) "$spoken" | as_utf8; }
# Waits until what was heard since the last key matches; fails with what was
# heard instead.
expect() {
  local pattern=$1 what=$2 deadline=$((SECONDS + ${3:-20}))
  until heard | grep -Eqi -- "$pattern"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "FAIL: $what: Orca did not say /$pattern/; it said:"
      heard | sed 's/^/  | /'
      for log in "$t/orca.log" "$t/kelf.log" "$t"/home/.cache/speech-dispatcher/log/*.log; do
        [ -s "$log" ] && { echo "${log#"$t"/}, last lines:"; tail -n 5 "$log" | sed 's/^/  | /'; }
      done
      exit 1
    fi
    sleep 0.2
  done
  echo "ok: $what"
}
# After a focus move: Orca, busy with what the move said first (the text it
# selected), now and then leaves out the focus itself; a user then asks it
# where the focus is (KP_Enter), and so does this check.
expect_focus() {
  local pattern=$1 what=$2 deadline=$((SECONDS + ${3:-8}))
  until heard | grep -Eqi -- "$pattern"; do
    if [ $SECONDS -ge $deadline ]; then
      press KP_Enter
      expect "$pattern" "$what (asked where the focus is)"
      return
    fi
    sleep 0.2
  done
  echo "ok: $what"
}
# Orca takes every key before the program does; a key that comes while it
# is still speaking waits for it. Keys come as a user presses them: once
# Orca has said what the last one brought (nothing new for a moment, at
# most a few seconds).
quiet() {
  local n=-1 deadline=$((SECONDS + 5))
  while [ "$n" != "$(wc -l <"$spoken")" ] && [ $SECONDS -lt $deadline ]; do
    n=$(wc -l <"$spoken")
    sleep 0.3
  done
}
# xdotool looks a key's name up in the keymap and may take a level of the
# key that needs another modifier: with Debian testing's keymap (xkb-data
# 2.48) it sends F10 with Alt, so Shift+F10 arrives as Shift+Alt+F10. The
# function keys go by their key codes, as a keyboard sends them.
fkeys=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null | sed -n 's/^[[:space:]]*<FK\([0-9][0-9]\)>[[:space:]]*=[[:space:]]*\([0-9][0-9]*\);.*/\1 \2/p') || fkeys=
by_keycode() {
  local chord=$1 n code
  while read -r n code; do
    [ -n "$code" ] && chord=$(sed -E "s/(^|\+)F$((10#$n))(\+|$)/\1$code\2/" <<<"$chord")
  done <<<"$fkeys"
  printf '%s' "$chord"
}
press() {
  quiet
  mark=$(wc -l <"$spoken")
  case "$1" in
    type:*) xdotool type --delay 200 "${1#type:}" ;;
    *) xdotool key --delay 80 "$(by_keycode "$1")" ;;
  esac
}

expect . "Orca speaks" 30
"$kelf" >"$t/kelf.log" 2>&1 &
pids+=($!)

if [ -n "$keys_file" ]; then
  # Lets each key's speech come to its end before the next key.
  settle() { local n=-1; while [ "$n" != "$(wc -l <"$spoken")" ]; do n=$(wc -l <"$spoken"); sleep 1.5; done; }
  settle
  echo "== (start)"; cat "$spoken"
  while IFS= read -r key || [ -n "$key" ]; do
    [ -n "$key" ] || continue
    press "$key"
    settle
    echo "== $key"; heard
  done <"$keys_file"
  exit 0
fi

expect_focus 'Zeile 1' "KELF opens with the focus on line 1" 20
# One Tab round of the main window, back to line 1: every stop is heard,
# and all of it is short (Orca's echo of the key itself not counted).
round_start=$(wc -l <"$spoken")
for _ in $(seq 22); do press Tab; done
expect_focus 'Zeile 1' "a Tab round comes back to line 1"
quiet
round=$(tail -n +$((round_start + 1)) "$spoken" | as_utf8 | grep -v -x -E '(Tab|tab) ?')
for name in 'Zeile 5' '^fett' 'nicht zentriert' 'Verzierung, ohne Wirkung' 'nicht rechtsbündig' 'Dateiname' 'Ende'; do
  grep -q -- "$name" <<<"$round" || { echo "FAIL: the Tab round did not say /$name/; it said:"; sed 's/^/  | /' <<<"$round"; exit 1; }
done
chars=$(printf '%s' "$round" | tr -d '\n' | wc -m)
if [ "$chars" -ge 1200 ]; then
  echo "FAIL: one Tab round of the main window says $chars characters, 1200 at most:"
  sed 's/^/  | /' <<<"$round"
  exit 1
fi
echo "ok: one Tab round of the main window says $chars characters"
# Orca echoes each letter; an echo cut short by the next utterance may be
# lost on the way to the file, so the check goes on by what follows.
press type:Hallo
press Tab
expect_focus 'Zeile 2' "Tab goes on to line 2"
press shift+Tab
expect_focus 'Zeile 1' "Shift+Tab back to line 1"
# The line's own text, read after its name, whole and once: Tab selects
# nothing in a line, so nothing is read again as a selection.
expect '^Hallo\.?$' "line 1 is read whole"
quiet
if heard | grep -Eqi '^Hall( selected| ausgewählt|\.?$)'; then
  echo "FAIL: line 1 was read as \"Hall\":"
  heard | sed 's/^/  | /'
  exit 1
fi
if [ "$(heard | grep -ci 'hallo')" -ne 1 ] || heard | grep -Eqi '^(selected|ausgewählt)$'; then
  echo "FAIL: line 1 was read more than once:"
  heard | sed 's/^/  | /'
  exit 1
fi
for line in 2 3 4 5; do
  press Tab
  expect_focus "Zeile $line" "Tab to line $line"
done
press Tab
expect_focus '^fett' "Tab to the bold button"
press space
expect '^(checked|ausgewählt)' "the bold command is heard waiting"
for line in 5 4 3 2 1; do
  press shift+Tab
  expect_focus "Zeile $line" "Shift+Tab to line $line"
done
press shift+F10
# Opened by a key, the menu is heard on its first entry.
expect '^(Rückgängig|Undo)' "Shift+F10 opens the line menu, heard on its first entry"
press Up
if ! (expect 'Formate anwenden: fett' "the line menu's last entry says what it will do" 5 >/dev/null); then
  press Up
  expect 'Formate anwenden: fett' "the line menu's last entry says what it will do"
else
  echo "ok: the line menu's last entry says what it will do"
fi
press Return
expect_focus 'Zeile 1' "back in line 1"
expect 'Zeile 1, fett' "line 1 says its format after the menu"
press Tab
expect_focus 'Zeile 2' "Tab to line 2"
press shift+Tab
expect_focus 'Zeile 1, fett' "line 1 says its format on focus"
press Insert+f
expect 'bold|fett' "Orca reads line 1's format"
press alt+h
expect 'KELF Hilfe' "the help window opens"
expect 'Tab geht von Teil zu Teil' "and says how it is used"
# Every stop of the help window says its name and its help text on the
# first visit, the mock display too.
while IFS='|' read -r name help; do
  press Tab
  expect_focus "$name" "help window: Tab to $name"
  expect "$help" "help window: $name says its help text"
done <<'EOT'
^Ende|Cu
^Hilfe|:-\)
^Suchen|Durchsuchen
^Schreiben|Wenn du hier klickst
^Dateiname|Ausgabedatei
^rechtsbündig|rechtsbündig einzustellen
^nicht rechtsbündig|wieder linksbündig
^Verzierung, ohne Wirkung|Hat keine Funktion
^linksbündig|linksbündig einzustellen
^nicht zentriert|wieder linksbündig
^zentriert|zu zentrieren
^nicht unterstrichen|nicht-unterstrichen
^unterstrichen|unterstrichen darzustellen
^nicht kursiv|nicht-kursiv
^kursiv|kursiv darzustellen
^nicht fett|normal dick
^fett|fett darzustellen
^Handy-Display|Dies ist das Handy-Display
EOT
press Escape
expect_focus 'Zeile 1' "Escape closes it, back in line 1"
press alt+c
expect 'Sicherheitsfrage' "Schreiben asks before writing, and the question is read"
press Return
expect "Seite geschrieben: $HOME/index.wml" "the write is confirmed in speech"
# The path box starts with index.wml in the home folder, this check's own.
deadline=$((SECONDS + 20))
until tr -d '\r\n' <"$HOME/index.wml" 2>/dev/null | grep -q '<b><p align="left">Hallo</p></b>'; do
  [ $SECONDS -lt $deadline ] || { echo "FAIL: no page with a bold Hallo in $HOME/index.wml"; cat "$HOME/index.wml" 2>&1 | sed 's/^/  | /'; exit 1; }
  sleep 0.2
done
echo "ok: the page is written, with line 1 bold"
