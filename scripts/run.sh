#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it: in a window where there is a display, headless
# where there is none (long enough to reach the main menu, the last frame written to a PNG whose place is said).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF
cmake --build "$build"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export VORN_PLATFORM=${VORN_PLATFORM:-headless}
  # Fifteen seconds at 60 frames a second: the logo, the intro movie, then the main menu.
  export VORN_FRAMES=${VORN_FRAMES:-900}
  export VORN_SCREENSHOT=${VORN_SCREENSHOT:-$PWD/$build/last-frame.png}
  echo "no display: running headless for $VORN_FRAMES frames (about $((VORN_FRAMES / 60)) seconds)"
  "$build/zentarok" "$@"
  echo "the last frame is in $VORN_SCREENSHOT"
else
  exec "$build/zentarok" "$@"
fi
