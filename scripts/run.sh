#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it: in a window where there is a display, headless
# (a fixed number of frames, the last one written to a PNG) where there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF
cmake --build "$build"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export VORN_PLATFORM=${VORN_PLATFORM:-headless}
  export VORN_FRAMES=${VORN_FRAMES:-120}
  export VORN_SCREENSHOT=${VORN_SCREENSHOT:-$PWD/$build/last-frame.png}
  echo "no display: running headless for $VORN_FRAMES frames, last frame in $VORN_SCREENSHOT"
fi
cd "$build" && exec ./zentarok "$@"
