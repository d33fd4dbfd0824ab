#!/usr/bin/env bash
# A game dealt in a real window under Xvfb, then the window's end comes from
# outside: the X server is killed ("server"), the game's connection is killed
# as xkill does ("xkill"), another client destroys the window ("destroy", with
# the destroy_window tool), or the session hangs up ("hangup", SIGHUP). The game must end within two seconds with status 0, and
# the saved game must hold the game as it was: the same file that a headless
# run of the same taps with the same seed writes.
# usage: display_loss_test.sh PROGRAM SCRATCH_DIR server|xkill|destroy|hangup [DESTROY_TOOL]
set -uo pipefail
program=$1
scratch=$2
how=$3
destroy_tool=${4:-}
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
need_tools Xvfb xdotool

rm -rf "$scratch"
mkdir -p "$scratch"
unset DISPLAY

# New game in the menu (logical 120, 140 at 192 dpi); the deal follows the seed.
use_home "$scratch/reference"
printf 'wait 3000\ntap 240 280\nwait 500\nclose\n' >"$scratch/script.txt"
"$program" --headless --seed 7 --script "$scratch/script.txt" >/dev/null 2>"$scratch/reference.log" ||
  fail "the headless run failed: $(cat "$scratch/reference.log")"
reference="$scratch/reference/data/jadewick/jwcestat.dat"
# A dealt game: 144 tiles of four bytes after the header.
(($(stat -c %s "$reference") > 600)) || fail "the headless run saved no game in progress"

use_home "$scratch/window"
start_xvfb
start_game --seed 7 --system-rotation 0 # the taps are those of the portrait menu
wait_for_trace "Info: CMenuModule::OnCreate" 300 || fail "the menu did not come"
sleep 0.5

xdotool mousemove --window "$window" 240 280 click 1
wait_for_trace "Button 'New game' clicked" 50 || fail "New game was not clicked"
sleep 0.5

case $how in
  server) end_xvfb KILL ;;
  xkill) xdotool windowkill "$window" ;;
  destroy) "$destroy_tool" "$window" || fail "the window could not be destroyed" ;;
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
