#!/usr/bin/env bash
# A game dealt in a real window under Xvfb, then the window's end comes from
# outside: the X server is killed ("server"), or the session hangs up
# ("hangup", SIGHUP). The game must end within two seconds with status 0, and
# the saved game must hold the game as it was: the same file that a headless
# run of the same taps with the same seed writes.
# usage: display_loss_test.sh PROGRAM SCRATCH_DIR server|hangup
set -uo pipefail
program=$1
scratch=$2
how=$3
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [[ -f "$scratch/trace.log" ]] && tail -n 20 "$scratch/trace.log"; exit 1; }

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

# The user's folders of one run below $1.
use_home() {
  mkdir -p "$1"/{run,data,config,cache}
  chmod 700 "$1/run"
  export XDG_RUNTIME_DIR="$1/run" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache"
}

rm -rf "$scratch"
mkdir -p "$scratch"
unset WAYLAND_DISPLAY DISPLAY

# New game in the menu (logical 120, 140 at 192 dpi); the deal follows the seed.
use_home "$scratch/reference"
printf 'wait 3000\ntap 240 280\nwait 500\nclose\n' >"$scratch/script.txt"
"$program" --headless --seed 7 --script "$scratch/script.txt" >/dev/null 2>"$scratch/reference.log" ||
  fail "the headless run failed: $(cat "$scratch/reference.log")"
reference="$scratch/reference/data/jadewick/jwcestat.dat"
# A dealt game: 144 tiles of four bytes after the header.
(($(stat -c %s "$reference") > 600)) || fail "the headless run saved no game in progress"

use_home "$scratch/window"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
disown "$xvfb" # its end is part of the test
game=
cleanup() {
  [[ -n "$game" ]] && kill -KILL "$game" 2>/dev/null
  kill -KILL "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  sleep 0.1
done
[[ -s "$scratch/display" ]] || skip "Xvfb did not start"
export DISPLAY=":$(head -n1 "$scratch/display")"

"$program" --zoom 1 --seed 7 --trace "$scratch/trace.log" >"$scratch/stdout.log" 2>"$scratch/stderr.log" &
game=$!

window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Jadewick CE$' 2>/dev/null | head -n1)
  [[ -n "$window" ]] && break
  kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed: $(cat "$scratch/stderr.log")"
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window"
for _ in $(seq 300); do
  grep -q "Info: CMenuModule::OnCreate" "$scratch/trace.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "Info: CMenuModule::OnCreate" "$scratch/trace.log" || fail "the menu did not come"
sleep 0.5

xdotool mousemove --window "$window" 240 280 click 1
for _ in $(seq 50); do
  grep -q "Button 'New game' clicked" "$scratch/trace.log" && break
  sleep 0.1
done
grep -q "Button 'New game' clicked" "$scratch/trace.log" || fail "New game was not clicked"
sleep 0.5

case $how in
  server) kill -KILL "$xvfb" ;;
  hangup) kill -HUP "$game" ;;
  *) fail "unknown case $how" ;;
esac
start=$(date +%s%N)
while kill -0 "$game" 2>/dev/null; do
  (($(date +%s%N) - start < 2000000000)) || fail "the game still runs two seconds after the $how"
  sleep 0.05
done
wait "$game"
status=$?
game=
[[ $status -eq 0 ]] || fail "exit status $status: $(cat "$scratch/stderr.log")"
saved="$scratch/window/data/jadewick/jwcestat.dat"
cmp -s "$reference" "$saved" || fail "the saved game is not the game as it was ($(stat -c %s "$saved" 2>&1) bytes)"
for f in data/jadewick/jwcescores.dat config/jadewick/settings.conf; do
  [[ -s "$scratch/window/$f" ]] || fail "no $f after the exit"
done
echo "PASS: $how: ended in $(((($(date +%s%N) - start)) / 1000000)) ms with the game saved"
