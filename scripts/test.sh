#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
# The pool allocator is off in this build so the sanitizers see every block; the pool itself is tested directly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON -DVORN_POOL_ALLOCATOR=OFF -DVORN_BENCH=OFF
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# llvmpipe's rasterizer threads can still be running when the leak checker walks memory at exit; one thread
# renders the tests' small frames just as well.
export LP_NUM_THREADS=0
cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 300
