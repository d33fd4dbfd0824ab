#!/usr/bin/env bash
# Starts the game in a real window under Xvfb, waits for the main menu, clicks
# it, takes a screenshot that must not be blank, and closes the game the way a
# desktop session does (SIGTERM, which closes the window), so that
# the normal exit path runs and writes the player's files.
# usage: real_window_test.sh PROGRAM SCRATCH_DIR
set -uo pipefail
program=$1
scratch=$2
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
need_tools Xvfb xdotool import convert
rm -rf "$scratch"
mkdir -p "$scratch"
use_home "$scratch"
start_xvfb
start_game
# The loading thread ends by posting the menu command.
wait_for_trace "Info: Loaded OK" 300 || fail "loading did not finish"
sleep 1

read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) click 1
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game ended after the click"

import -window root "$scratch/screen.png" || fail "no screenshot"
colours=$(convert "$scratch/screen.png" -format '%k' info:)
[[ "$colours" -gt 16 ]] || fail "the screenshot is blank ($colours colours)"

kill -TERM "$game"
wait "$game"
status=$?
game=
[[ $status -eq 0 ]] || fail "exit status $status: $(cat "$scratch/stderr.log")"
grep -q "WM_PAINT" "$scratch/trace.log" || fail "the window was never painted"
[[ -f "$scratch/data/jadewick/jwcestat.dat" ]] || fail "no saved game after the exit"
[[ -f "$scratch/data/jadewick/jwcescores.dat" ]] || fail "no score file after the exit"
echo "PASS: window ${width}x${height}, $colours colours on the screenshot"
