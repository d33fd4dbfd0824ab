# Sourced by the real-window tests: the user's folders, an Xvfb display and
# the game in a window on it. The sourcing script sets program and scratch;
# JW_WINDOW_SYSTEM (x11 or sdl) picks the game's window backend, the
# desktop's own when unset.

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [[ -f "$scratch/trace.log" ]] && tail -n 20 "$scratch/trace.log"; exit 1; }

# Skips the test unless every tool named is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
}

# The user's folders of one run below $1, and the English texts.
use_home() {
  mkdir -p "$1"/{run,data,config,cache}
  chmod 700 "$1/run"
  export XDG_RUNTIME_DIR="$1/run" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache"
  unset LC_ALL LC_MESSAGES LANGUAGE
  export LANG=C
}

# Starts Xvfb with a screen of $1 (default 1280x1024) and sets DISPLAY; xvfb is
# its process. Both it and the game go when the script ends. The display number
# is drawn from a high range and named outright: a server started with
# -displayfd takes no lock file and finds its number by trying sockets, so two
# of them can end up sharing a display that a dead server left behind. Named,
# the server takes the lock atomically, and a number already taken is drawn again.
# -noreset: a server that resets as its last client leaves refuses the game that
# connects next while the reset runs, which a loaded machine makes long.
start_xvfb() {
  unset WAYLAND_DISPLAY
  game=
  xvfb=
  trap 'stop_session' EXIT
  local n
  for _ in $(seq 20); do
    n=$((RANDOM % 800 + 100))
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    disown "$xvfb" # a test may end it on purpose
    for _ in $(seq 100); do
      kill -0 "$xvfb" 2>/dev/null || break
      if [[ $(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null) == "$xvfb" ]] &&
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    signal_if_ours KILL "$xvfb" Xvfb
    xvfb=
  done
  skip "Xvfb did not start"
}

# Sends signal $1 to process $2 only while it still runs $3: the number of a
# process that has ended may already belong to another one.
signal_if_ours() {
  [[ -n "$2" ]] && tr '\0' ' ' <"/proc/$2/cmdline" 2>/dev/null | grep -qF -- "$3" && kill -"$1" "$2" 2>/dev/null
  return 0
}

stop_session() {
  signal_if_ours KILL "$game" "$program"
  end_xvfb TERM
  wait 2>/dev/null
}

# Ends the Xvfb of this run with signal $1 and waits until it is gone. A server
# that dies without cleaning up leaves its lock and socket behind, and two
# servers starting later may then both take over that display number.
end_xvfb() {
  local display=${DISPLAY#:}
  [[ -n "$xvfb" ]] || return 0
  signal_if_ours "$1" "$xvfb" Xvfb
  for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  signal_if_ours KILL "$xvfb" Xvfb
  [[ -n "$display" && $(tr -d ' ' <"/tmp/.X$display-lock" 2>/dev/null) == "$xvfb" ]] &&
    rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
  return 0
}

# The game's command, on the backend of the run.
game_command=("$program" ${JW_WINDOW_SYSTEM:+--window-system "$JW_WINDOW_SYSTEM"})

# Starts the game at zoom 1 with its trace in $scratch/trace.log and the
# arguments given; game is its process, window its window once it shows.
start_game() {
  "${game_command[@]}" --zoom 1 --trace "$scratch/trace.log" "$@" >"$scratch/stdout.log" 2>"$scratch/stderr.log" &
  game=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Jadewick CE$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] && break
    kill -0 "$game" 2>/dev/null || fail "the game ended before its window showed: $(cat "$scratch/stderr.log")"
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no window"
  local driver
  driver=$(grep -m1 "^Info: Video driver:" "$scratch/trace.log")
  case ${JW_WINDOW_SYSTEM:-x11} in
    x11) [[ "$driver" == *"(Xlib"* ]] || fail "not Xlib's window: $driver" ;;
    sdl) [[ -n "$driver" && "$driver" != *"(Xlib"* ]] || fail "not SDL's window: $driver" ;;
  esac
}

# Waits up to $2 tenths of a second for the trace to hold $1.
wait_for_trace() {
  for _ in $(seq "$2"); do
    grep -qF "$1" "$scratch/trace.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Sets x, y, w, h to the window's place and size as the X server has them.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
}

# Where the game places a picture of $1 x $2 in the window: as large as fits
# with its shape kept, centred. Prints left, top, width and height.
picture_place() {
  awk -v w="$w" -v h="$h" -v lw="$1" -v lh="$2" 'BEGIN {
    if (w * lh <= h * lw) { pw = w; ph = int((lh * 2 * w + lw) / (2 * lw)) }
    else { ph = h; pw = int((lw * 2 * h + lh) / (2 * lh)) }
    printf "%d %d %d %d\n", int((w - pw) / 2), int((h - ph) / 2), pw, ph }'
}

# Clicks the design point ($1, $2) in 96-dpi units of a screen of logical
# $3 x $4 pixels at $5 dpi, where the game shows it in the window.
click_design() {
  local left top pw ph px py
  geometry
  read -r left top pw ph < <(picture_place "$3" "$4")
  read -r px py < <(awk -v ux="$1" -v uy="$2" -v lw="$3" -v lh="$4" -v dpi="$5" -v l="$left" -v t="$top" \
    -v pw="$pw" -v ph="$ph" 'BEGIN {
      lx = int((ux * dpi + 48) / 96); ly = int((uy * dpi + 48) / 96)
      printf "%d %d\n", l + int((lx + 0.5) * pw / lw), t + int((ly + 0.5) * ph / lh) }')
  xdotool mousemove --window "$window" "$px" "$py" click 1
  sleep 0.6
}
