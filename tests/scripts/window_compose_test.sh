#!/usr/bin/env bash
# Typed text in a real window under Xvfb: the compose table is not read at the
# start; the first dead key opens it, and dead keys compose from that very key
# on (the keys' symbols come from xdotool, which maps them on a spare key).
# usage: window_compose_test.sh PROGRAM SCRATCH_DIR
set -uo pipefail
program=$1
scratch=$2
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
need_tools Xvfb xdotool
rm -rf "$scratch"
mkdir -p "$scratch"
use_home "$scratch"
unset XCOMPOSEFILE XMODIFIERS
export LANG=C.UTF-8
start_xvfb
# The dead keys on keys of their own, as a keyboard layout has them: xdotool
# would map them on a spare key only for the moment of the press, and a game
# slowed down (sanitizers, a loaded machine) would look the key up after that.
python3 - <<'PY' || skip "the keyboard map cannot be changed"
import ctypes
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x11.XOpenDisplay(None)
if not display:
    raise SystemExit(1)
dead = (ctypes.c_ulong * 2)(0xFE51, 0xFE57)  # dead_acute, dead_diaeresis
x11.XChangeKeyboardMapping(display, 200, 1, dead, 2)
x11.XSync(display, 0)
PY
start_game --system-rotation 0
wait_for_trace "Info: CMenuModule::OnCreate" 300 || fail "no menu"
grep -qF "The compose table waits for the first dead key" "$scratch/trace.log" || fail "the table was not put off"
sleep 0.3
typed() { grep -c "^Info: Typed text: $1\$" "$scratch/trace.log"; }
xdotool key --window "$window" a
wait_for_trace "Info: Typed text: a" 50 || fail "plain text did not arrive"
! grep -qF "compose table is open" "$scratch/trace.log" || fail "the table was read before a dead key"
xdotool key --window "$window" dead_acute
sleep 0.3
xdotool key --window "$window" e
wait_for_trace "Info: Typed text: é" 50 || fail "dead acute and e did not make é: $(grep 'Typed\|compose' "$scratch/trace.log")"
grep -qF "The input method with the compose table is open" "$scratch/trace.log" || fail "no input method with the table"
xdotool key --window "$window" dead_diaeresis
sleep 0.3
xdotool key --window "$window" u
sleep 0.3
xdotool key --window "$window" b
wait_for_trace "Info: Typed text: b" 50 || fail "plain text after a composed one did not arrive"
[[ $(typed ü) -eq 1 && $(typed e) -eq 0 && $(typed a) -eq 1 ]] || fail "typed: $(grep 'Typed' "$scratch/trace.log" | tr '\n' ' ')"
kill -TERM "$game"
wait "$game"
status=$?
game=
[[ $status -eq 0 ]] || fail "exit status $status"
echo "PASS"
