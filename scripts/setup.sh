#!/usr/bin/env bash
# Sets up a build: installs the missing Debian packages, configures and builds.
# usage: scripts/setup.sh BUILD_DIR [extra cmake arguments...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:?usage: setup.sh BUILD_DIR [cmake args...]}
shift

packages=(
  build-essential cmake ninja-build pkg-config python3 zip
  zlib1g-dev libminizip-dev libjpeg-dev libpng-dev libexpat1-dev libsdl2-dev libdecor-0-0 libdecor-0-plugin-1-cairo libx11-dev libxext-dev libxrandr-dev
  libcairo2-dev fonts-dejavu-core fonts-wqy-zenhei
  libgtest-dev libgmock-dev libbenchmark-dev clang
  xvfb xdotool imagemagick
  desktop-file-utils appstream groff-base mandoc util-linux
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja "$@"
else
  # Re-run only when arguments change; ninja re-configures on its own otherwise.
  stamp="$build_dir/.setup-args"
  if [[ "$*" != "$(cat "$stamp" 2>/dev/null)" ]]; then
    cmake -S "$root" -B "$build_dir" -G Ninja "$@"
  fi
fi
printf '%s' "$*" >"$build_dir/.setup-args"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build_dir" -j "$jobs"
