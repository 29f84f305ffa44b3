#!/usr/bin/env bash
# The real program on the shipped content under random touches, keys and focus changes from fixed seeds (the
# RandomInput tests of tests/apps/zentarok), built with AddressSanitizer and UndefinedBehaviorSanitizer: a
# sanitizer's report, a crash or a run that does not end in time fails. Shares the build of the sanitizer suite
# (build/test), so after the suite it compiles nothing. Called by scripts/test.sh; runs alone too (after
# scripts/setup.sh). A failing run keeps its input beside the test program, build/test/tests/apps/zentarok/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Configured as the suite configures it (benchmark programs included), so that running this after the suite
# changes nothing in that build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON -DVORN_POOL_ALLOCATOR=OFF \
  -DVORN_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target zentarok_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# As in the suite: llvmpipe renders on the caller's thread, and Mesa's shader-cache writer stays off, so no thread
# of theirs is alive at exit for the leak checker to stop.
export LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true
# Each run ends when its frames are drawn, however slowly; one that presents no frame for five minutes is taken for a
# hang, stopped, and fails with where it was. ctest's limit is only the last resort. No second try for a fault of ours: only a run whose one report is the leak checker
# crashing at exit runs again, as in the suite (scripts/ctest-no-retry.py), and the log says so.
# The runs wait for their frames most of the time: the cores' slots let more of them run at once.
source scripts/cpu-slots.sh
cpu_slots "$build"
scripts=$PWD/scripts
cd "$build" && python3 "$scripts/ctest-no-retry.py" --output-on-failure -R '/RandomInput\.' "${ctest_slots[@]}" --timeout 1500
