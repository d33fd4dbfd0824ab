#!/usr/bin/env bash
# The first start on a desktop of a given shape, as a new player meets it,
# under Xvfb without a window manager:
#   1. the window opens in the desktop's shape (landscape on a landscape
#      desktop, portrait on a portrait one) at the largest whole zoom;
#   2. resized to 1100x900 (900x1100 on a portrait desktop) the picture fills
#      the width or the height with its shape kept, and a click on a menu
#      button there presses it;
#   3. F11 and back keep clicks mapped by the window's real size;
#   4. a zoom is checked against the shape shown: the landscape screen chosen
#      in the options takes --zoom 2 on a 1920x1080 desktop.
# usage: window_fill_test.sh PROGRAM SCRATCH_DIR DESKTOP DEVICE
set -uo pipefail
program=$1
scratch=$2
desktop=$3
device=$4
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
need_tools Xvfb xdotool import convert
rm -rf "$scratch"
mkdir -p "$scratch"
use_home "$scratch"
start_xvfb "$desktop"

dw=${desktop%x*} dh=${desktop#*x}
size=${device%@*} dpi=${device#*@}
pw=${size%x*} ph=${size#*x}
if ((dw > dh)); then
  lw=$ph lh=$pw help=(200 150) rw=1100 rh=900
else
  lw=$pw lh=$ph help=(120 230) rw=900 rh=1100
fi

start() {
  : >"$scratch/trace.log"
  "${game_command[@]}" --device "$device" "$@" --trace "$scratch/trace.log" >"$scratch/stdout.log" 2>"$scratch/stderr.log" &
  game=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Jadewick CE$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed: $(cat "$scratch/stderr.log")"
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no window"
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
clicks() { grep -c "Button '$1' clicked" "$scratch/trace.log"; }
menus() { grep -c "Info: CMenuModule::OnCreate" "$scratch/trace.log"; }
# Waits up to five seconds for command $1 to print $2.
wait_until() {
  for _ in $(seq 50); do
    [[ $($1) -eq $2 ]] && return 0
    sleep 0.1
  done
  return 1
}
# Waits up to five seconds for the window to have the size $1 x $2 on the X server.
wait_size() {
  for _ in $(seq 50); do
    geometry
    [[ "$w $h" == "$1 $2" ]] && return 0
    sleep 0.1
  done
  return 1
}
# Waits up to five seconds for the picture's box on a screenshot ($1) to be $2;
# box is the last one seen.
wait_box() {
  for _ in $(seq 25); do
    box=$(picture_box "$1")
    [[ "$box" == "$2" ]] && return 0
    sleep 0.2
  done
  return 1
}
# Help on the menu, then back with Escape; $1 is the count of Help clicks by then.
press_help() {
  local menu
  menu=$(menus)
  click_design "${help[@]}" "$lw" "$lh" "$dpi"
  wait_until "clicks Help" "$1" || fail "$2: a click on Help did not reach it"
  xdotool key --window "$window" Escape
  wait_until menus $((menu + 1)) || fail "$2: Escape did not come back to the menu"
  sleep 0.3
}
# The picture's bounding box on a screenshot of the window: WxH+X+Y.
picture_box() {
  import -window "$window" "$scratch/$1.png" || fail "no screenshot"
  convert "$scratch/$1.png" -bordercolor black -border 1 -trim -format '%wx%h+%[fx:page.x-1]+%[fx:page.y-1]' info:
}

# 1. The first start.
start
geometry
zoom=$((dw / lw < dh / lh ? dw / lw : dh / lh))
[[ "$w $h" == "$((lw * zoom)) $((lh * zoom))" ]] ||
  fail "the first window is ${w}x${h}, not the ${lw}x${lh} screen at zoom $zoom"
wait_box first "${w}x${h}+0+0" || fail "the picture is $box in the ${w}x${h} window"
echo "first start on $desktop: ${w}x${h} at $x,$y"
press_help 1 "at the first size"

# 2. Resized.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" $rw $rh
wait_size $rw $rh || fail "the window did not take ${rw}x${rh} (${w}x${h})"
read -r left top pw2 ph2 < <(picture_place "$lw" "$lh")
wait_box resized "${pw2}x${ph2}+${left}+${top}" ||
  fail "resized, the picture is $box, not ${pw2}x${ph2}+${left}+${top}"
((pw2 == rw || ph2 == rh)) || fail "the picture ${pw2}x${ph2} fills neither side"
echo "resized to ${rw}x${rh}: the picture is $box"
press_help 2 "resized"

# 3. Full screen and back.
xdotool key --window "$window" F11
sleep 0.8
press_help 3 "after F11"
xdotool key --window "$window" F11
wait_size $rw $rh || fail "back from full screen the window is ${w}x${h}, not ${rw}x${rh}"
sleep 0.8
press_help 4 "back from full screen"
stop

# 4. The landscape screen chosen in the options, on a 1920x1080 desktop.
if [[ "$desktop" == 1920x1080 ]]; then
  rm -f "$scratch/config/jadewick/settings.conf"
  start --system-rotation 0 --zoom 1
  stop
  sed -i '/^Orientation=/d' "$scratch/config/jadewick/settings.conf"
  echo 'Orientation=dword:90' >>"$scratch/config/jadewick/settings.conf"
  start --system-rotation 0 --zoom 2
  geometry
  [[ "$w $h" == "$((ph * 2)) $((pw * 2))" ]] || fail "the landscape screen at --zoom 2 opened at ${w}x${h}"
  ! grep -q "does not fit" "$scratch/stderr.log" || fail "--zoom 2 was lowered: $(cat "$scratch/stderr.log")"
  stop
fi
echo "PASS"
