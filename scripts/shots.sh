#!/usr/bin/env bash
# Writes the current shots of the headless screen runs and compares them with the
# references in tests/screens/references/: every shot that differs is listed with a
# picture of the reference, the new shot and their difference side by side.
# usage: scripts/shots.sh [--build DIR] [REGEX]   run the screen tests (those REGEX
#            names, as ctest -R takes it) and report
#        scripts/shots.sh [--build DIR] --accept [TEST/SHOT.png ...]
#            write the shots that differed in the last run over their references, or
#            add the named shots to the set
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/shots"
accept=0
while (($#)); do
  case $1 in
    --build) build=$(realpath -m "${2:?--build needs a folder}"); shift 2 ;;
    --accept) accept=1; shift ;;
    -h|--help) sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
shots=(python3 "$root/tests/screens/scripts/shots.py")
runs="$build/screens-runs"

if ((accept)); then
  exec "${shots[@]}" accept "$runs" "$root/tests/screens/references" "$@"
fi

# A release build: the runs give the same pixels as the sanitised test build, in a
# fraction of its time.
setup_log=$(mktemp)
trap 'rm -f "$setup_log"' EXIT
if ! "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DJW_WERROR=ON >"$setup_log" 2>&1; then
  cat "$setup_log"
  exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
log="$build/shots.log"
status=0
rm -rf "$runs"
ctest --test-dir "$build" -R "${1:-^screens_(run|tour|replay)_}" -j "$jobs" --output-on-failure >"$log" 2>&1 ||
  status=$?
grep -E '^[0-9]+% tests passed' "$log" || true
differ=0
"${shots[@]}" report "$runs" || differ=1
if ((status || differ)); then
  grep -E '^\s+[0-9]+ - screens_' "$log" || true
  echo "the output of the runs: $log"
  if ((differ)); then
    where=""
    [[ $build != "$root/build/shots" ]] && where=" --build $build"
    echo "to accept the new shots once they look right: scripts/shots.sh$where --accept"
  fi
  exit 1
fi
echo "every shot equals its reference"
