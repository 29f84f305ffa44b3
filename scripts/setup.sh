#!/usr/bin/env bash
# Installs exactly the Debian packages the build, the program and the tests need and that are missing.
# Runs apt-get update only when something must be installed; a second run does nothing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git clang
  # clang's sanitizer and libFuzzer runtimes, for the fuzz targets
  libclang-rt-14-dev
  # libraries of the program
  liblua5.1-0-dev libpugixml-dev lzma-dev libmimalloc-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libvorbisidec-dev
  libsdl2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # the window's shared-memory frames (MIT-SHM's header; SDL's package brings it too)
  libxext-dev
  # movies: decoded with FFmpeg's libraries; the ffmpeg tool encodes the game's movies at build time and the
  # test movies at test time
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # oracles of the file-system tests and benchmarks: OpenSSL's Blowfish, liblzma's raw LZMA decoder
  libssl-dev liblzma-dev
  # independent XM reader and renderer the tracker-module tests and benchmark compare against
  libxmp-dev
  # reference the quad-tree benchmark compares against (Box2D's dynamic AABB tree; benchmarks only)
  libbox2d-dev
  # reference the sprite benchmark draws the same scene with in a window beside the engine's (LÖVE 11.4;
  # benchmarks only, never the program or its tests)
  love
  python3 xvfb xauth sox vorbis-tools libjpeg-turbo-progs xz-utils lua5.1
  # glyph sheets for the bitmap-font tests: vorntool font make renders DejaVu Sans with FreeType
  libfreetype-dev fonts-dejavu-core
  # the content generator draws the art sets and synthesises the sounds with Debian's Python imaging and numpy
  python3-pil python3-numpy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
