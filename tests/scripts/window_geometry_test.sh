#!/usr/bin/env bash
# The game's window under Xvfb on a 1024x768 desktop without a window manager:
#   1. at any --zoom the window lies fully on the desktop in the shape shown
#      (landscape there), and a zoom that cannot fit is lowered with one line
#      on standard error;
#   2. a resized window shows the screen as large as fits in its shape, and a
#      click on a button reaches that button;
#   3. F11 and back keep clicks mapped by the window's real size;
#   4. the size the player left the window at is the size of the next start.
# usage: window_geometry_test.sh PROGRAM SCRATCH_DIR
set -uo pipefail
program=$1
scratch=$2
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
need_tools Xvfb xdotool import convert
rm -rf "$scratch"
mkdir -p "$scratch"
use_home "$scratch"
start_xvfb 1024x768

window=
start() {
  : >"$scratch/trace.log"
  "${game_command[@]}" "$@" --trace "$scratch/trace.log" >"$scratch/stdout.log" 2>"$scratch/stderr.log" &
  game=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Jadewick CE$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed: $(cat "$scratch/stderr.log")"
    sleep 0.1
  done
  fail "no window for $*"
}
wait_for_menu() {
  wait_for_trace "Info: CMenuModule::OnCreate" 300 || fail "no menu"
  sleep 0.5
}
stop() {
  kill -TERM "$game"
  wait "$game"
  local status=$?
  game=
  [[ $status -eq 0 ]] || fail "exit status $status: $(cat "$scratch/stderr.log")"
}
# Clicks the logical point (lx, ly) of the 240x320 portrait screen.
click_logical() { click_design "$1" "$2" 240 320 96; }
clicks() { grep -c "Button '$1' clicked" "$scratch/trace.log"; }

# 1. Fit at any zoom.
# device;zoom;lines on standard error
for run in "480x640@192;;0" "480x640@192;1;0" "480x640@192;2;1" "240x320@96;2;0" "240x320@96;3;0" \
           "240x320@96;4;1" "240x320@96;16;1"; do
  IFS=';' read -r device zoom expected <<<"$run"
  if [[ -n "$zoom" ]]; then start --device "$device" --zoom "$zoom"; else start --device "$device"; fi
  sleep 0.5
  geometry
  ((x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768)) ||
    fail "--device $device --zoom '$zoom': the window ${w}x${h} at $x,$y leaves the desktop"
  ((w > h)) || fail "--device $device: a ${w}x${h} window on a landscape desktop"
  lines=$(grep -c "does not fit" "$scratch/stderr.log")
  [[ $lines -eq $expected ]] || fail "--zoom '$zoom': $lines lines about the zoom, not $expected"
  echo "fit: --device $device --zoom '${zoom:-auto}': ${w}x${h} at $x,$y"
  stop
done
rm -f "$scratch/config/jadewick/settings.conf"

# 2. Resized: a little over zoom 2 with bars above and below, then three
# quarters of the device. The portrait screen, as the system's orientation says.
start --device 240x320@96 --zoom 1 --system-rotation 0
wait_for_menu
# Without a window manager nothing keeps a resized window on the desktop.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 500 700
sleep 0.8
geometry
[[ "$w $h" == "500 700" ]] || fail "the window did not take 500x700 (${w}x${h})"
import -window "$window" "$scratch/resized.png" || fail "no screenshot"
# 500 x 667 from row 16 down to row 682.
bars=$(convert "$scratch/resized.png" -format '%[fx:int(255*p{250,15}.r)],%[fx:int(255*p{250,683}.g)]' info:)
inside=$(convert "$scratch/resized.png" -crop 500x667+0+16 +repage -format '%k' info:)
edges=$(convert "$scratch/resized.png" -format '%[fx:p{0,350}.g>0 && p{499,350}.g>0 && p{250,16}.g>0 && p{250,682}.g>0]' info:)
[[ "$bars" == "0,0" && $inside -gt 16 && "$edges" == 1 ]] ||
  fail "the picture does not fill the window's width between bars ($bars, $inside colours, edges $edges)"
click_logical 120 230 # Help
[[ $(clicks Help) -eq 1 ]] || fail "a click on Help in the resized window did not reach it"
xdotool windowsize "$window" 180 240
sleep 0.8
click_logical 45 70 # the back button
[[ $(clicks Menu) -eq 1 ]] || fail "a click on the back button at three quarters did not reach it"
sleep 0.5

# 3. Full screen and back: the window system decides the real size.
xdotool key --window "$window" F11
sleep 0.8
click_logical 120 230
[[ $(clicks Help) -eq 2 ]] || fail "after F11 a click on Help did not reach it"
click_logical 45 70
xdotool key --window "$window" F11
sleep 0.8
geometry
[[ "$w $h" == "180 240" ]] || fail "back from full screen the window is ${w}x${h}, not 180x240"
click_logical 120 230
[[ $(clicks Help) -eq 3 ]] || fail "back from full screen a click on Help did not reach it"
stop
grep -q "WindowWidth=dword:180" "$scratch/config/jadewick/settings.conf" &&
  grep -q "WindowHeight=dword:240" "$scratch/config/jadewick/settings.conf" || fail "the size was not stored"

# 4. The next start opens at that size; an explicit zoom still wins.
start --device 240x320@96 --system-rotation 0
sleep 0.5
geometry
[[ "$w $h" == "180 240" ]] || fail "the next start opened at ${w}x${h}, not the stored 180x240"
stop
start --device 240x320@96 --zoom 1 --system-rotation 0
sleep 0.5
geometry
[[ "$w $h" == "240 320" ]] || fail "--zoom 1 opened at ${w}x${h}"
stop
echo "PASS"
