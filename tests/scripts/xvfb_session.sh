# Sourced by the real-window tests: the helpers skip and fail, user folders of
# their own below $scratch, and an Xvfb of the given screen size on a display
# number it picks itself. Kills the game ($game) and Xvfb when the test ends.
# usage: xvfb_session WIDTHxHEIGHT   (with $scratch set)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [[ -f "$scratch/trace.log" ]] && tail -n 20 "$scratch/trace.log"; exit 1; }

xvfb_session() {
  for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
  done
  rm -rf "$scratch"
  mkdir -p "$scratch"/{run,data,config,cache}
  chmod 700 "$scratch/run"
  export XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
  export XDG_CACHE_HOME="$scratch/cache"
  unset WAYLAND_DISPLAY
  # Xvfb picks a free display and writes its number to the file.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
  xvfb=$!
  game=
  trap xvfb_cleanup EXIT
  for _ in $(seq 100); do
    [[ -s "$scratch/display" ]] && break
    sleep 0.1
  done
  [[ -s "$scratch/display" ]] || skip "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

xvfb_cleanup() {
  [[ -n "$game" ]] && kill -KILL "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
