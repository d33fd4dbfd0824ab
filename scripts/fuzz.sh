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
# Inputs as large as each reader takes, so that a reader slower than linear
# shows as a timeout: the size caps of the readers (archive members for the
# archive, the pictures and tileset.ini; the language file for TextFiles).
declare -A max_len=(
  [Archive]=$((64 << 20)) [Image]=$((64 << 20)) [TilesetIni]=$((64 << 20))
  [LayoutFile]=$((4 << 20)) [SavedGame]=$((1 << 20)) [ScoreFile]=$((32 << 20)) [TextFiles]=$((16 << 20))
)
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$t/"* "$corpus/" 2>/dev/null || true
  len=${max_len[$t]:-$((1 << 20))}
  echo "== $t ($seconds s, inputs up to $len bytes)"
  (cd "$build" && "./fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$len" -timeout=10 \
    -rss_limit_mb=4096 "$corpus")
done
