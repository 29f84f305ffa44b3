#!/usr/bin/env bash
# Builds the test programs whose tests cross threads with ThreadSanitizer and runs them: a data race fails.
# Called by scripts/test.sh; runs alone too (after scripts/setup.sh). --build-only builds and runs nothing;
# --no-build runs the programs as last built (the test command times the two apart).
set -euo pipefail
cd "$(dirname "$0")/.."
build_step=1
run_step=1
case "${1:-}" in
  --build-only) run_step=0 ;;
  --no-build) build_step=0 ;;
esac
build=build/tsan
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ "$build_step" -eq 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TSAN=ON -DVORN_SANITIZE=OFF \
    -DVORN_POOL_ALLOCATOR=OFF -DVORN_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" --target threaded_tests
fi
[ "$run_step" -eq 1 ] || exit 0
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# llvmpipe's rasterizer threads are not built with the sanitizer; one thread keeps its work on the caller's.
export LP_NUM_THREADS=0
# ThreadSanitizer's fixed shadow layout clashes with the wide address randomisation of newer kernels ("unexpected
# memory mapping"); without randomisation it fits everywhere. Where the personality call is refused, run as is.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  no_aslr=(setarch "$(uname -m)" -R)
fi
# No retries: a test that fails once fails the stage. The limit only catches a hang; a busy machine must not reach it.
cd "$build" && "${no_aslr[@]}" ctest --output-on-failure -L threads -j "$(nproc)" --timeout 1200
