#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while.
# usage: scripts/fuzz.sh [seconds per target] [target name...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/fuzz"
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJW_BUILD_TESTS=OFF -DJW_BUILD_DATA=OFF -DJW_BUILD_FUZZ=ON -DJW_FUZZ_ENGINE=libfuzzer \
  -DJW_SANITIZE=address,undefined
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$root"/fuzz/*Fuzz.cpp; do n=$(basename "$f" .cpp); targets+=("${n%Fuzz}"); done
fi
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$t/"* "$corpus/" 2>/dev/null || true
  echo "== $t ($seconds s)"
  (cd "$build" && "./fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 "$corpus")
done
