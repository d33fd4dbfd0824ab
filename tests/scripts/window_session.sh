# Sourced by the real-window tests: the user's folders, an Xvfb display and
# the game in a window on it. The sourcing script sets program and scratch and
# defines skip and fail.

# The user's folders of one run below $1, and the English texts.
use_home() {
  mkdir -p "$1"/{run,data,config,cache}
  chmod 700 "$1/run"
  export XDG_RUNTIME_DIR="$1/run" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache"
  unset LC_ALL LC_MESSAGES LANGUAGE
  export LANG=C
}

# Starts Xvfb on a free display (it writes the number to a file) with a screen
# of $1 (default 1280x1024) and sets DISPLAY; xvfb is its process. Both it and
# the game go when the script ends.
start_xvfb() {
  unset WAYLAND_DISPLAY
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  xvfb=$!
  disown "$xvfb" # a test may end it on purpose
  game=
  trap 'stop_session' EXIT
  for _ in $(seq 100); do
    [[ -s "$scratch/display" ]] && break
    sleep 0.1
  done
  [[ -s "$scratch/display" ]] || skip "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

stop_session() {
  [[ -n "$game" ]] && kill -KILL "$game" 2>/dev/null
  end_xvfb TERM
  wait 2>/dev/null
}

# Ends the Xvfb of this run with signal $1 and waits until it is gone. A server
# that dies without cleaning up leaves its lock and socket behind, and two
# servers starting later may then both take over that display number.
end_xvfb() {
  local display=${DISPLAY#:}
  kill -"$1" "$xvfb" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$xvfb" 2>/dev/null
  [[ -n "$display" && $(tr -d ' ' <"/tmp/.X$display-lock" 2>/dev/null) == "$xvfb" ]] &&
    rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
  return 0
}

# Starts the game at zoom 1 with its trace in $scratch/trace.log and the
# arguments given; game is its process, window its window once it shows.
start_game() {
  "$program" --zoom 1 --trace "$scratch/trace.log" "$@" >"$scratch/stdout.log" 2>"$scratch/stderr.log" &
  game=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Jadewick CE$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed: $(cat "$scratch/stderr.log")"
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no window"
}

# Waits up to $2 tenths of a second for the trace to hold $1.
wait_for_trace() {
  for _ in $(seq "$2"); do
    grep -qF "$1" "$scratch/trace.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
