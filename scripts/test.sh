#!/usr/bin/env bash
# Installs what is missing, then runs every check: the game's include layers, the thread-crossing tests under
# ThreadSanitizer, every fuzz target briefly from its seeds, the whole suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (float to integer conversions checked too), and the real program in that build under
# random input. The pool allocator is off in the sanitizer builds so the sanitizers see every block; the pool itself
# is tested directly. A failing stage does not stop the later ones; the exit status says whether all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
bash scripts/setup.sh || exit 1
timings=("set-up (scripts/setup.sh)|$((SECONDS - started))")

# Each stage's output also goes to a log, so the end of the run can repeat what failed: a CI page often keeps only
# the last lines.
logs=build/logs
mkdir -p "$logs"
failed=()
# Each stage's wall time is kept for the table at the end, so every run shows where its time went.
run_stage() {
  local name=$1 log=$2 from=$SECONDS
  shift 2
  "$@" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$name|$log")
  timings+=("$name|$((SECONDS - from))")
}
# The game's floor plan (folders, include layers, no cycles): text only, a few seconds.
run_stage "game include layers (scripts/check-includes.py)" "$logs/includes.log" python3 scripts/check-includes.py
run_stage "ThreadSanitizer tests (scripts/test-threads.sh)" "$logs/threads.log" bash scripts/test-threads.sh
run_stage "fuzz targets (scripts/fuzz.sh)" "$logs/fuzz.log" bash scripts/fuzz.sh 5

build=build/test
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
suite_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON -DVORN_POOL_ALLOCATOR=OFF \
    -DVORN_BENCH=OFF "${launcher[@]}" || return 1
  cmake --build "$build"
}
suite() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # llvmpipe's rasterizer threads can still be running when the leak checker walks memory at exit; one thread
  # renders the tests' small frames just as well.
  export LP_NUM_THREADS=0
  # Mesa's shader-cache writer is one more thread alive at exit for the leak checker to stop.
  export MESA_SHADER_CACHE_DISABLE=true
  # No retries: a test that fails fails the stage. Only a test whose one report is the leak checker's own crash at
  # exit, after it passed, runs again (scripts/ctest-no-retry.py); the log says so. ctest's limit only catches a
  # hang: the longest whole-program tests take minutes on a busy machine.
  # The runs under random input are a stage of their own (below), on this build.
  local scripts=$PWD/scripts
  (cd "$build" && python3 "$scripts/ctest-no-retry.py" --output-on-failure -j "$(nproc)" --timeout 1200 \
    -E '/RandomInput\.')
}
run_stage "build with AddressSanitizer and UndefinedBehaviorSanitizer" "$logs/suite-build.log" suite_build
run_stage "test suite (AddressSanitizer and UndefinedBehaviorSanitizer)" "$logs/suite.log" suite
run_stage "the program under random input (scripts/test-random.sh)" "$logs/random.log" bash scripts/test-random.sh

echo "test: wall time of each stage, in seconds:"
for entry in "${timings[@]}"; do
  printf 'test: %6d  %s\n' "${entry##*|}" "${entry%|*}"
done
printf 'test: %6d  in all\n' "$((SECONDS - started))"

for entry in "${failed[@]}"; do
  stage=${entry%|*}
  log=${entry##*|}
  echo "test: FAILED: $stage; what it reported (whole log: $log):"
  grep -E -A12 "WARNING: ThreadSanitizer|ERROR: AddressSanitizer|runtime error:|FATAL|error:|FAILED|Failed|Timeout" "$log" \
    | grep -v "^--$" | head -n 80
  tail -n 15 "$log"
done
[ ${#failed[@]} -eq 0 ]
