#!/usr/bin/env bash
# A desktop's launcher starts the game with DESKTOP_STARTUP_ID and shows it as
# starting until the game answers: the window carries the launch's id when it
# maps, and the game then ends the launch. A second launch while the game runs
# ends too, when that start gives way to the running one. The window's class is
# the one the launcher names, so that the desktop ties the two together.
# Afterwards every file the two starts wrote into the user's folders is one the
# README names.
# usage: startup_notification_test.sh PROGRAM SCRATCH_DIR LISTENER README DESKTOP_ENTRY
set -uo pipefail
program=$1
scratch=$2
listener=$3
readme=$4
entry=$5
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
need_tools Xvfb xdotool
rm -rf "$scratch"
mkdir -p "$scratch"
use_home "$scratch"
start_xvfb

# Starts the listener into $scratch/$1.log and waits until it listens.
listen() {
  "$listener" 60 >"$scratch/$1.log" 2>&1 &
  heard=$!
  for _ in $(seq 100); do
    grep -q '^listening' "$scratch/$1.log" && return 0
    sleep 0.1
  done
  fail "the listener did not start"
}

listen first
# A value with a space, a quote and a backslash, which the message must quote.
export DESKTOP_STARTUP_ID='jadewick-test launch "1"\_TIME42'
start_game
unset DESKTOP_STARTUP_ID
wait "$heard" || fail "the launch did not end: $(cat "$scratch/first.log")"
grep -qxF 'mapped: jadewick-test launch "1"\_TIME42' "$scratch/first.log" ||
  fail "the window did not carry the launch's id: $(cat "$scratch/first.log")"
grep -qxF 'message: remove: ID="jadewick-test launch \"1\"\\_TIME42"' "$scratch/first.log" ||
  fail "no remove message for the launch: $(cat "$scratch/first.log")"
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
grep -qxF "class: $class" "$scratch/first.log" ||
  fail "the window's class is not the launcher's StartupWMClass $class: $(cat "$scratch/first.log")"

listen second
DESKTOP_STARTUP_ID=jadewick-second_TIME43 "$program" --zoom 1 >"$scratch/second.out" 2>&1
status=$?
[[ $status -eq 1 ]] || fail "the second start ended with $status, not 1: $(cat "$scratch/second.out")"
wait "$heard" || fail "the second launch did not end: $(cat "$scratch/second.log")"
grep -qxF 'message: remove: ID="jadewick-second_TIME43"' "$scratch/second.log" ||
  fail "no remove message for the second launch: $(cat "$scratch/second.log")"

kill -TERM "$game"
wait "$game"
status=$?
game=
[[ $status -eq 0 ]] || fail "exit status $status: $(cat "$scratch/stderr.log")"
files=$(python3 "$(dirname "${BASH_SOURCE[0]}")/documented_files.py" "$readme" "$scratch") || fail "$files"
echo "PASS: both launches ended"
