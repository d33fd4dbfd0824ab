#!/usr/bin/env bash
# Sets everything up and runs the game. Arguments go to the game (try --help).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DJW_BUILD_TESTS=OFF
exec "$build/bin/jadewick" "$@"
