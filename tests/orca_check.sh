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
#
# With KELF_ORCA_KEEP_GOING=1 a step that heard Orca say the wrong thing
# prints its FAIL line and the check goes on to the next step; it ends
# with 1 and the list of the steps that failed. A step after which Orca
# said nothing goes on only where Orca still answers its where-am-I key
# (else it fell silent); a step the rest stands on still ends it. For
# seeing everything an older or a changed KELF gets wrong in one run.
set -euo pipefail
kelf=${1:?usage: orca_check.sh KELF_BINARY [KEYS_FILE]}
keys_file=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

need() {
  command -v "$1" >/dev/null 2>&1 || [ -x "$1" ] || { echo "SKIP: $1 is missing (Debian package $2)"; exit 77; }
}
need orca orca
need speech-dispatcher speech-dispatcher
need python3 python3
need /usr/libexec/at-spi-bus-launcher at-spi2-core
need dbus-run-session dbus-daemon
need Xvfb xvfb
need openbox openbox
need xdotool xdotool

# Everything below runs on a session bus of its own, which ends with it.
# Now and then Orca falls silent (Qt hands it every key and waits on its
# answer over D-Bus): a step after which Orca said nothing at all ends the
# session with 3, and the check runs once more in a new session. A step
# that heard Orca say the wrong thing fails at once. Each step has its own
# deadline, so that a check stays bounded on a busy machine.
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
  if [ "$rc" -eq 3 ] && [ -z "$keys_file" ]; then
    echo "-- Orca fell silent; once more, in a new session:"
    rc=0
    dbus-run-session -- "$0" "$@" || rc=$?
  fi
  [ "$rc" -eq 3 ] && rc=1
  # Orca's settings went to the bus's dconf folder, where dconf keeps them.
  if [ "$rc" -eq 0 ] && [ -x /usr/libexec/dconf-service ] && [ ! -s "$XDG_CONFIG_HOME/dconf/user" ]; then
    echo "FAIL: Orca's settings are not in the check's own dconf folder"
    exit 1
  fi
  exit "$rc"
fi

began=${EPOCHREALTIME/[,.]/}
began=$((10#$began))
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

# The X server starts meanwhile: it needs nothing of what follows.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$t/display" 2>"$t/xvfb.log" &
pids+=($!)

# Orca speaks German, the program's language, as its users hear it: where
# the system lacks the German locale it is built into a folder of the
# check's own (localedef, from the locales package's sources); where that
# cannot be, Orca speaks English under C.UTF-8, and the checks below take
# either. The locale built sorts as C does: sorting is nothing Orca says,
# and the German order is half of the build's time (seconds on a busy
# machine).
lang=C.UTF-8
mkdir -p "$t/locales"
if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  lang=de_DE.UTF-8
elif sed '/^LC_COLLATE$/,/^END LC_COLLATE$/c LC_COLLATE\ncopy "C"\nEND LC_COLLATE' \
  /usr/share/i18n/locales/de_DE >"$t/locales/de_DE" 2>/dev/null &&
  { localedef -i "$t/locales/de_DE" -f UTF-8 "$t/locales/de_DE.UTF-8" >/dev/null 2>&1 || [ -d "$t/locales/de_DE.UTF-8" ]; }; then
  export LOCPATH=$t/locales
  lang=de_DE.UTF-8
fi

mkdir -p "$t/home/.config/speech-dispatcher/modules" "$t/run" "$t/orca"
chmod 700 "$t/run"
spoken=$t/spoken.txt
: >"$spoken"
# Speech goes through speech-dispatcher, as a user's does, to an output
# module of the check's own (speech_log_module.py beside this script) that
# writes each message as one line of UTF-8 text, the SSML that Orca sends
# parsed and its marks left out. speech-dispatcher's generic module is not
# used for it: it keeps a pointer to a key's or letter's text after freeing
# it, so that each letter Orca 48 echoes came out as bytes of whatever lay
# there (a heap address, or part of an older message), and a message that
# Orca stopped a few milliseconds after it came was mostly never written.
cat >"$t/home/.config/speech-dispatcher/modules/textlog.conf" <<EOT
SpokenFile "$spoken"
EOT
cat >"$t/home/.config/speech-dispatcher/speechd.conf" <<EOT
AudioOutputMethod "alsa"
AddModule "textlog" "$here/speech_log_module.py" "textlog.conf"
DefaultModule textlog
DefaultLanguage "${lang%%_*}"
EOT
[ "$lang" = C.UTF-8 ] && sed -i 's/DefaultLanguage "C.UTF-8"/DefaultLanguage "en"/' "$t/home/.config/speech-dispatcher/speechd.conf"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$t/home/.asoundrc"

export HOME=$t/home XDG_CONFIG_HOME=$t/home/.config XDG_CACHE_HOME=$t/home/.cache XDG_DATA_HOME=$t/home/.local/share \
  XDG_STATE_HOME=$t/home/.local/state XDG_RUNTIME_DIR=$t/run LANG=$lang LC_ALL=$lang
unset LANGUAGE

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

# What Orca says is read from the speech file as it grows, by the shell
# itself: a look that finds nothing new starts no process, and neither does
# the nap between looks (a read from a pipe that nobody writes to), so the
# check can look a hundred times a second. since holds what was heard
# since the last key; heard_at is when the last line (or the key) came, in
# microseconds, key_at when the key was sent; quiet_for how long a silence
# after the last line was waited out; answered how long the last expected
# answer took to come, 0 before it came.
exec {speech}<"$spoken"
mkfifo "$t/nap"
exec {nap_pipe}<>"$t/nap"
since= partial= heard_at=0 key_at=$began quiet_for=0 answered=0 probed=
clock() {
  now=${EPOCHREALTIME/[,.]/}
  now=$((10#$now))
}
nap() { read -r -t 0.01 -u "$nap_pipe" _ || true; }
# Takes in the lines that came since the last look; fails if none did. Only
# ever called by the check's own shell, never in a pipe: what a subshell
# reads is lost to it.
pull() {
  local line batch=
  while IFS= read -r line <&"$speech"; do
    batch+=$partial$line$'\n'
    partial=
  done
  partial+=$line
  [ -n "$batch" ] || return 1
  since+=$batch
  clock
  heard_at=$now
  quiet_for=0
}
heard() { printf '%s' "$since"; }
# Orca's echo of the keys themselves, left out where speech is counted.
echoes='^(Tab|tab|Umschalt\+Tab|Shift\+Tab|Umschalt links|Shift|Steuerung links|Control|Alt links|Alt|Enter|Return|Leerzeichen|space|Escape|F10|f|Menü|Menu) ?$'
said() { heard | grep -v -E -- "$echoes" || true; }
# A judgement that failed, its reasons printed: the check ends with 1, or
# in keep-going mode it is noted and the check goes on.
keep_going=${KELF_ORCA_KEEP_GOING:-0}
failures=()
failed() {
  [ "$keep_going" = 1 ] || exit 1
  failures+=("$1")
}
# What went wrong, with what was heard and the logs' last lines; 3 where
# Orca said nothing at all since the key (it fell silent), else 1.
fail() {
  pull || true
  echo "FAIL: $1; Orca said:"
  heard | sed 's/^/  | /'
  for log in "$t/orca.log" "$t/kelf.log" "$t"/run/speech-dispatcher/log/*.log; do
    [ -s "$log" ] && { echo "${log#"$t"/}, last lines:"; tail -n 5 "$log" | sed 's/^/  | /'; }
  done
  if [ -z "$(said)" ]; then
    [ "$keep_going" = 1 ] || exit 3
    alive
  fi
  failed "$1"
}
# Keep-going mode, after a step that heard nothing: a silence can be the
# fault itself (a key KELF gives Orca nothing to say to). The check goes
# on where Orca still answers its where-am-I key, whose answer is then
# put aside, so that no later judgement of the step hears it (a key on
# the way to the next step goes as after any answer); where Orca does not
# answer, it fell silent, and that ends the session with 3.
alive() {
  local kept=$since deadline=$((SECONDS + 10))
  key KP_Enter
  until begun; do
    until pull; do
      [ $SECONDS -lt $deadline ] || exit 3
      nap
    done
  done
  echo "  (Orca still answers where the focus is: $(said | head -n 1))"
  quiet
  listen
  since=$kept probed=1
}
# Looks until the command given holds of what was heard since the last
# key, up to SECONDS; fails with the message given otherwise (and, where
# the check keeps going, returns 1).
await() {
  local deadline=$((SECONDS + $1)) failure=$2
  shift 2
  pull || true
  until "$@"; do
    until pull; do
      [ $SECONDS -lt $deadline ] || { fail "$failure"; return 1; }
      nap
    done
  done
}
matches() { grep -Eqi -- "$1" <<<"$since"; }
# Orca has begun to answer the last key: more than its echo was heard (or
# its answer to the where-am-I key was put aside).
begun() { [ -n "$probed" ] || grep -Evq -- "$echoes|^$" <<<"$since"; }
# Seconds since the check began, to a tenth.
elapsed() {
  clock
  local ds=$(((now - began) / 100000))
  printf '%d.%d' $((ds / 10)) $((ds % 10))
}
# Waits, up to its own deadline, until what was heard since the last key
# matches; fails with what was heard instead. What the key brought is
# judged alone: no other key is pressed to make Orca say it.
expect() {
  await "${3:-10}" "$2: Orca did not say /$1/" matches "$1" || return 0
  answered=$((heard_at - key_at))
  echo "ok: [$(elapsed) s] $2"
}
# Fails if what was heard since the last key, once Orca is quiet, matches.
refuse() {
  local pattern=$1 what=$2
  quiet
  if matches "$pattern"; then
    fail "$what: Orca said /$pattern/"
  fi
}
# How often a pattern was heard since the last key, once Orca is quiet.
count() {
  quiet
  grep -Eci -- "$1" <<<"$since" || true
}
# Orca takes every key before the program does; a key that comes while it
# is still speaking waits for it, and may cut its speech short. Keys whose
# speech is judged come as a user presses them: once Orca has said what
# the last one brought: nothing new for 0.3 s (or the microseconds given)
# since the last line or the key, at most 10 s: on a busy machine Orca's
# echo of typed letters may run on that long. Quiet once is quiet until
# the next key or line.
quiet() {
  local silence=${1:-300000} deadline=$((SECONDS + 10))
  pull || true
  [ "$quiet_for" -ge "$silence" ] && return
  while [ $SECONDS -lt $deadline ]; do
    pull || true
    clock
    [ $((now - heard_at)) -ge "$silence" ] && break
    nap
  done
  quiet_for=$silence
}
# Where what the last key brings was heard already (expect), a shorter
# silence tells that Orca's answer is over: the lines of one answer follow
# each other by some tens of milliseconds, on two busy cores too, and an
# answer to a second event the key started (a line's name, then the
# program's announcement of it) follows the first by about as long as
# that took to come. So the silence is as long as the answer took, 0.15 s
# at least, 0.3 s at most. Where something must not be said or is counted
# (refuse, count), the whole one is waited for.
settled() {
  local silence=$answered
  [ "$silence" -gt 0 ] || { quiet; return; }
  [ "$silence" -ge 150000 ] || silence=150000
  [ "$silence" -le 300000 ] || silence=300000
  quiet "$silence"
}
# xdotool looks a key's name up in the keymap and may take a level of the
# key that needs another modifier: with Debian testing's keymap (xkb-data
# 2.48) it sends F10 with Alt, so Shift+F10 arrives as Shift+Alt+F10. The
# function keys go by their key codes, as a keyboard sends them.
fkeys=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null | sed -n 's/^[[:space:]]*<FK\([0-9][0-9]\)>[[:space:]]*=[[:space:]]*\([0-9][0-9]*\);.*/\1 \2/p') || fkeys=
by_keycode() {
  local chord=$1 n code
  [[ $chord =~ (^|\+)F[0-9] ]] || { printf '%s' "$chord"; return; }
  while read -r n code; do
    [ -n "$code" ] && chord=$(sed -E "s/(^|\+)F$((10#$n))(\+|$)/\1$code\2/" <<<"$chord")
  done <<<"$fkeys"
  printf '%s' "$chord"
}
# From here on, what is heard belongs to the next key or click.
listen() {
  pull || true
  since=
  probed=
  quiet_for=0 answered=0
  clock
  heard_at=$now key_at=$now
}
# A key as a user presses it, once Orca has said what the last one brought.
press() {
  settled
  key "$1"
}
# A key on the way to a step, where what the last key brought is judged
# already or not at all: it comes as soon as Orca has begun to answer the
# last one (more than the key's echo heard), one key at a time, as a key
# that comes while Qt still waits for Orca's answer to the one before may
# be lost.
go() {
  keep_going=0 await 8 "Orca did not answer the key before $1" begun
  key "$1"
}
key() {
  listen
  case "$1" in
    type:*) xdotool type --delay 40 "${1#type:}" ;;
    *) xdotool key --delay 60 "$(by_keycode "$1")" ;;
  esac
  # Orca's answer is timed from here: xdotool's own pauses are no part of it.
  clock
  key_at=$now
}
orca_version=$(orca --version 2>/dev/null | grep -o '[0-9][0-9]*' | head -n 1) || orca_version=0

# KELF starts while Orca does: Orca, once started, says the window that
# is active and its focus.
"$kelf" >"$t/kelf.log" 2>&1 &
pids+=($!)
expect . "Orca speaks" 30

if [ -n "$keys_file" ]; then
  # Lets each key's speech come to its end before the next key.
  settle() { local n=-1; while [ "$n" != "$(wc -l <"$spoken")" ]; do n=$(wc -l <"$spoken"); sleep 1.5; done; }
  settle
  echo "== (start)"; cat "$spoken"
  while IFS= read -r key || [ -n "$key" ]; do
    [ -n "$key" ] || continue
    press "$key"
    settle
    pull || true
    echo "== $key"; heard
  done <"$keys_file"
  exit 0
fi

# Everything after stands on this one.
keep_going=0 expect 'Zeile 1' "KELF opens with the focus on line 1" 20

# One Tab round of the main window, back to line 1: every stop says what it
# is on the first Tab; nothing is said twice, and all of it is about as
# short as a GTK 3 form of the same layout says under the same Orca (the
# figures are in docs/accessibility.md).
round=
while IFS='|' read -r stop name; do
  press Tab
  expect "$name" "Tab round: $stop is heard on the first Tab" 8
  # All that the last stop brings belongs to the round.
  if [ "$stop" = "line 1" ]; then quiet; else settled; fi
  round+=$(said)$'\n'
done <<'EOT'
line 2|^Zeile 2
line 3|^Zeile 3
line 4|^Zeile 4
line 5|^Zeile 5
Command1|^fett
Command2|^nicht fett
Command3|^kursiv
Command4|^nicht kursiv
Command5|^unterstrichen
Command6|^nicht unterstrichen
Command7|^zentriert
Command8|^links statt zentriert
Command9|^linksbündig
Command10|^Verzierung
Command11|^links statt rechtsbündig
Command12|^rechtsbündig
the path box|^Dateiname
Schreiben|^Schreiben
Suchen|^Suchen
Hilfe|^Hilfe
Ende|^Ende
line 1|^Zeile 1
EOT
round=$(grep -v '^$' <<<"$round")
budget=760
[ "$orca_version" -ge 48 ] && budget=740
chars=$(printf '%s' "$round" | tr -d '\n' | wc -m)
if [ "$chars" -le "$budget" ]; then
  echo "ok: one Tab round of the main window says $chars characters, $budget at most"
else
  echo "FAIL: one Tab round says $chars characters, $budget at most (Orca $orca_version):"; sed 's/^/  | /' <<<"$round"
  failed "one Tab round says $chars characters"
fi
round_ok=1
for once in 'Merkt vor' "$HOME/index.wml" 'Alt\+C'; do
  [ "$(grep -Eci -- "$once" <<<"$round")" -eq 1 ] && continue
  echo "FAIL: the Tab round says /$once/ other than once:"; sed 's/^/  | /' <<<"$round"
  failed "the Tab round says /$once/ other than once"; round_ok=0
done
if grep -Ei 'nicht mehr ausgewählt|no longer selected|Nichts vorgemerkt' <<<"$round" >/dev/null; then
  echo "FAIL: the Tab round says what is not new:"; sed 's/^/  | /' <<<"$round"
  failed "the Tab round says what is not new"; round_ok=0
fi
[ "$round_ok" = 1 ] && echo "ok: the Tab round says the path and Merkt vor once, and nothing on leaving the path box"

# Orca echoes each letter; one cut short by the next may be lost, but the
# last is heard as itself (Orca 48 echoes them as keys, which the generic
# module wrote as junk).
press type:Hallo
expect '^o ?$' "typing: the last letter is echoed as itself"
press Tab
expect 'Zeile 2' "Tab goes on to line 2"
press shift+Tab
expect 'Zeile 1' "Shift+Tab back to line 1"
# The line's own text, read after its name, whole and once: Tab selects
# nothing in a line, so nothing is read again as a selection.
expect '^Hallo\.?$' "line 1 is read whole"
[ "$(count 'hallo')" -eq 1 ] || fail "line 1 was read more than once"
refuse '^Hall( selected| ausgewählt|\.?$)|^(selected|ausgewählt)$' "line 1 is read once, not as a selection"

# A command marked is heard waiting; Orca+F answers on a plain line too.
press Tab
press Insert+f
expect 'family|Schrift' "Orca+F on a plain line says its font"
for _ in 2 3 4 5; do go Tab; done
expect '^fett' "Tab on to the bold button"
press space
expect '^(checked|ausgewählt)' "the bold command is heard waiting"
for line in 5 4 3 2; do
  go shift+Tab
  expect "Zeile $line" "Shift+Tab to line $line"
done
press shift+Tab
expect "Zeile 1" "Shift+Tab to line 1"
expect 'Umschalt\+F10' "while a command waits, a line says how to apply it"

# The menu by Shift+F10, applied by its access key F: back on the line,
# heard with its new name.
press shift+F10
expect '^(Rückgängig|Undo)' "Shift+F10 opens the line menu, heard on its first entry"
press f
expect 'Zeile 1, fett' "the access key F applies, and the line is heard with its new name"
# After a key that closed the line menu the window itself is not heard.
# Orca 48 takes the keys beside the program rather than before it (Orca 43
# gets each one from Qt first): had Qt closed the menu before Orca looked
# at the key, Orca would find the menu's window gone and name the main
# one; the menu's closing keys act once they are let go for that.
window_not_heard() {
  refuse 'Rahmen|frame' "$1: the window itself is not heard"
}
window_not_heard "the access key F"
press Insert+f
expect 'bold|fett' "Orca+F reads line 1's format"

# By the menu key on line 5, applied by the arrows and Enter.
for _ in $(seq 7); do go Tab; done
expect '^kursiv' "Tab on to the italic button"
press space
expect '^(checked|ausgewählt)' "the italic command is heard waiting"
for _ in 1 2 3; do go shift+Tab; done
expect 'Zeile 5' "Shift+Tab back to line 5"
press type:Welt
press Menu
expect '^(Rückgängig|Undo)' "the menu key opens the line menu, heard on its first entry"
refuse 'Rahmen|frame|^KELF' "the menu key: the menu's first entry only, not the window"
# Closed by Escape, nothing chosen: the line is heard again, not the window.
press Escape
expect 'Zeile 5' "Escape closes the line menu, and the line is heard"
window_not_heard Escape
press Menu
expect '^(Rückgängig|Undo)' "the menu key opens the line menu again"
press Up
expect 'Formate anwenden: kursiv' "the line menu's last entry says what it will do"
press Return
expect 'Zeile 5, kursiv' "Enter applies, and the line is heard with its new name"
# An empty line, nothing waiting, an empty clipboard: every entry is grey,
# and the menu stands on the first, heard as grey (it said nothing at all).
press shift+Tab
expect 'Zeile 4' "Shift+Tab to the empty line 4"
press shift+F10
expect '^(Rückgängig|Undo).*(ausgegraut|grayed)' "on an empty line the menu is heard on its first entry, grey"
press Escape
expect 'Zeile 4' "Escape closes it, back on line 4"
press Tab
expect 'Zeile 5' "Tab back to line 5"

# The decoration changes the window's title: that is heard.
for _ in $(seq 5); do go Tab; done
expect '^unterstrichen' "Tab on to the underline button"
press space
expect '^(checked|ausgewählt)' "the underline command is heard waiting"
for _ in $(seq 5); do go Tab; done
expect '^Verzierung' "Tab on to the decoration"
press space
expect 'Titel: !\?' "the decoration's click says the new title"

# A double-click on line 3 applies the underline.
settled
listen
window=$(xdotool search --onlyvisible --name '^!\?$' | head -n 1)
# Line 3 lies 1800 twips down, 150 across, 285 high: 120 to 139 pixels.
xdotool mousemove --window "$window" 40 130 click --repeat 2 --delay 60 1
expect 'Zeile 3, unterstrichen' "a double-click applies, and the line is heard with its new name"

press alt+h
expect 'KELF Hilfe' "the help window opens"
expect 'Tab geht von Teil zu Teil' "and says how it is used"
# Every stop of the help window says its name and its help text on the
# first visit, the mock display too.
# Each stop is judged on what it says: the next Tab comes once both are
# heard.
while IFS='|' read -r name help; do
  go Tab
  expect "$name" "help window: Tab to $name" 8
  expect "$help" "help window: $name says its help text" 8
done <<'EOT'
^Ende|Cu
^Hilfe|:-\)
^Suchen|Durchsuchen
^Schreiben|Wenn du hier klickst
^Dateiname|Ausgabedatei
^rechtsbündig|rechtsbündig einzustellen
^links statt rechtsbündig|wieder linksbündig
^Verzierung|Hat keine Funktion
^linksbündig|linksbündig einzustellen
^links statt zentriert|wieder linksbündig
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
expect 'Zeile 3' "Escape closes it, back on line 3"

# Boxes are heard once each: their title, their text, their default button.
box_heard() {
  local title=$1 text=$2 button=$3 what=$4
  expect "$text" "$what: its text" 10
  expect "$button" "$what: its default button" 5
  quiet
  for part in "$title" "$text"; do
    [ "$(heard | grep -Eci -- "$part")" -eq 1 ] || fail "$what: /$part/ heard other than once"
  done
  refuse '[.] [.] [.]|:[0-9]+$|Benachrichtigung|notification' "$what: heard cleanly"
}
press alt+c
box_heard 'Sicherheitsfrage' 'Sind sie sicher, das sie in die Datei schreiben' '^(Ja|Yes)' "the write question"
press Return
expect "Seite geschrieben: $HOME/index.wml" "the write is confirmed in speech"
# The path box starts with index.wml in the home folder, this check's own.
deadline=$((SECONDS + 10)) page_ok=1
until tr -d '\r\n' <"$HOME/index.wml" 2>/dev/null | grep -q '<b><p align="left">Hallo</p></b>'; do
  if [ $SECONDS -ge $deadline ]; then
    echo "FAIL: no page with a bold Hallo in $HOME/index.wml"; cat "$HOME/index.wml" 2>&1 | sed 's/^/  | /'
    failed "no page with a bold Hallo"; page_ok=0
    break
  fi
  sleep 0.1
done
[ "$page_ok" = 1 ] && echo "ok: the page is written, with line 1 bold"

# A write that fails: the error box is heard once, without the question's
# text. A folder that is missing goes in front of the path: six letters
# for Orca to echo, not the whole path, whose echo ran on for seconds on a
# busy machine, into the question's time.
for _ in $(seq 7); do go shift+Tab; done
expect '^Dateiname' "Shift+Tab back to the path box"
press Home
press type:/fehlt
press alt+c
box_heard 'Sicherheitsfrage' 'Sind sie sicher, das sie in die Datei schreiben' '^(Ja|Yes)' "the second write question"
press Return
box_heard 'KELF' 'Die Datei konnte nicht geschrieben werden' '^(OK|O\.K\.)' "the write error"
refuse 'Sind sie sicher' "the write error: without the question's text"
press Return
expect '^Dateiname' "the box closes, back in the path box" 10
if [ ${#failures[@]} -gt 0 ]; then
  echo "FAIL: ${#failures[@]} steps failed, in $(elapsed) s:"
  printf '  - %s\n' "${failures[@]}"
  exit 1
fi
echo "ok: done in $(elapsed) s"
