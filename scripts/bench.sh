#!/usr/bin/env bash
# Builds the benchmarks (Release, into build/bench) and prints the performance
# table: every figure beside its limit, from one run.
# usage: scripts/bench.sh [report.py options, e.g. --runs 20 --idle 60 --repetitions 5]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DJW_BUILD_BENCH=ON -DJW_BUILD_TESTS=OFF >/dev/null
exec python3 "$root/bench/report.py" "$root/build/bench" "$@"
