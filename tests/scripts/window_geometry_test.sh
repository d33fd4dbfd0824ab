#!/usr/bin/env bash
# The game's window under Xvfb on a 1024x768 desktop without a window manager:
#   1. at any --zoom the window lies fully on the desktop, and a zoom that
#      cannot fit is lowered with one line on standard error;
#   2. a resized window shows the screen in its shape (whole-number steps, or
#      smaller than the device) and a click on a button reaches that button;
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
  "$program" "$@" --trace "$scratch/trace.log" >"$scratch/stdout.log" 2>"$scratch/stderr.log" &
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
# Sets x, y, w, h to the window's place and size as the X server has them.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
}
# Clicks the logical point (lx, ly) of a 240x320 portrait screen, placed in the
# window as the game places it: centred, at a whole zoom, or smaller than the device.
click_logical() {
  local lx=$1 ly=$2
  geometry
  read -r px py < <(awk -v w="$w" -v h="$h" -v lx="$lx" -v ly="$ly" 'BEGIN {
    s = w / 240; if (h / 320 < s) s = h / 320
    if (s >= 1) s = int(s)
    pw = int(240 * s); ph = int(320 * s)
    printf "%d %d\n", int((w - pw) / 2) + int((lx + 0.5) * s), int((h - ph) / 2) + int((ly + 0.5) * s) }')
  xdotool mousemove --window "$window" "$px" "$py" click 1
  sleep 0.6
}
clicks() { grep -c "Button '$1' clicked" "$scratch/trace.log"; }

# 1. Fit at any zoom.
# device;zoom;lines on standard error
for run in "480x640@192;;0" "480x640@192;1;0" "480x640@192;2;1" "240x320@96;2;0" "240x320@96;3;1" \
           "240x320@96;16;1"; do
  IFS=';' read -r device zoom expected <<<"$run"
  if [[ -n "$zoom" ]]; then start --device "$device" --zoom "$zoom"; else start --device "$device"; fi
  sleep 0.5
  geometry
  ((x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768)) ||
    fail "--device $device --zoom '$zoom': the window ${w}x${h} at $x,$y leaves the desktop"
  lines=$(grep -c "does not fit" "$scratch/stderr.log")
  [[ $lines -eq $expected ]] || fail "--zoom '$zoom': $lines lines about the zoom, not $expected"
  echo "fit: --device $device --zoom '${zoom:-auto}': ${w}x${h} at $x,$y"
  stop
done
rm -f "$scratch/config/jadewick/settings.conf"

# 2. Resized: zoom 2 with bars above and below, then three quarters of the device.
start --device 240x320@96 --zoom 1
wait_for_menu
# Without a window manager nothing keeps a resized window on the desktop.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 500 700
sleep 0.8
geometry
[[ "$w $h" == "500 700" ]] || fail "the window did not take 500x700 (${w}x${h})"
import -window "$window" "$scratch/resized.png" || fail "no screenshot"
bar=$(convert "$scratch/resized.png" -format '%[fx:int(255*p{250,15}.r)],%[fx:int(255*p{5,350}.g)]' info:)
inside=$(convert "$scratch/resized.png" -crop 480x640+10+30 +repage -format '%k' info:)
[[ "$bar" == "0,0" && $inside -gt 16 ]] || fail "the picture is not at zoom 2 between bars ($bar, $inside colours)"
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
start --device 240x320@96
sleep 0.5
geometry
[[ "$w $h" == "180 240" ]] || fail "the next start opened at ${w}x${h}, not the stored 180x240"
stop
start --device 240x320@96 --zoom 1
sleep 0.5
geometry
[[ "$w $h" == "240 320" ]] || fail "--zoom 1 opened at ${w}x${h}"
stop
echo "PASS"
