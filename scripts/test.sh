#!/usr/bin/env bash
# Installs what is missing, then runs every check: the game's include layers, the thread-crossing tests under
# ThreadSanitizer, every fuzz target briefly from its seeds, the whole suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (float to integer conversions checked too) together with every benchmark program, each
# run once for a moment as a test of the suite (bench/BenchRun.h), and the real program in that build under random
# input. The pool allocator is off in the sanitizer builds so the sanitizers see every block; the pool itself
# is tested directly. A failing stage does not stop the later ones; the exit status says whether all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/cpu-slots.sh
started=$SECONDS
# Each stage's output also goes to a log, so the end of the run can repeat what failed: a CI page often keeps only
# the last lines.
logs=build/logs
mkdir -p "$logs"
# Sets cpu_now to the CPU seconds (user and system) of every process the script has waited for so far, from the
# shell's `times` (in this shell: a subshell counts only its own children): a count that other work on the machine
# hardly changes, unlike the wall time.
children_cpu() {
  times > "$logs/times.txt"
  cpu_now=$(awk 'NR == 2 { split($0, t, /[ms ]+/); printf "%d\n", t[1] * 60 + t[2] + t[3] * 60 + t[4] }' \
    "$logs/times.txt")
}
# Each stage's wall time and CPU time are kept for the table at the end, so every run shows where its time went,
# and written to $logs/stage-times.txt as the stage ends (key, wall seconds, CPU seconds, name), where CI holds each
# stage to its budget (.ci/run).
timings=()
record_stage() {
  local key=$1 name=$2 wall=$3 cpu=$4
  timings+=("$name|$wall|$cpu")
  echo "$key $wall $cpu $name" >> "$logs/stage-times.txt"
}
: > "$logs/stage-times.txt"
bash scripts/setup.sh || exit 1
children_cpu
record_stage setup "set-up (scripts/setup.sh)" "$((SECONDS - started))" "$cpu_now"

failed=()
run_stage() {
  local key=$1 name=$2 log=$3 from=$SECONDS cpu_from
  children_cpu
  cpu_from=$cpu_now
  shift 3
  "$@" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$name|$log")
  children_cpu
  record_stage "$key" "$name" "$((SECONDS - from))" "$((cpu_now - cpu_from))"
}
# The game's floor plan (folders, include layers, no cycles): text only, a few seconds.
run_stage includes "game include layers (scripts/check-includes.py)" "$logs/includes.log" \
  python3 scripts/check-includes.py
run_stage threads-build "ThreadSanitizer build (scripts/test-threads.sh)" "$logs/threads-build.log" \
  bash scripts/test-threads.sh --build-only
run_stage threads "ThreadSanitizer tests" "$logs/threads.log" bash scripts/test-threads.sh --no-build
run_stage fuzz-build "fuzz targets' build (scripts/fuzz.sh)" "$logs/fuzz-build.log" bash scripts/fuzz.sh --build-only
run_stage fuzz "fuzz targets, 5 s each" "$logs/fuzz.log" bash scripts/fuzz.sh --no-build 5

build=build/test
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The benchmark programs are built here, beside the suite whose libraries they link, so that one that no longer
# builds fails the run; the suite runs each once (bench/CMakeLists.txt).
suite_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON -DVORN_POOL_ALLOCATOR=OFF \
    -DVORN_BENCH=ON "${launcher[@]}" || return 1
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
  # The game runs wait for their frames most of the time: the cores' slots let more of them run at once.
  cpu_slots "$build"
  local scripts=$PWD/scripts
  (cd "$build" && python3 "$scripts/ctest-no-retry.py" --output-on-failure "${ctest_slots[@]}" --timeout 1200 \
    -E '/RandomInput\.')
}
run_stage suite-build "build with AddressSanitizer and UndefinedBehaviorSanitizer" "$logs/suite-build.log" suite_build
run_stage suite "test suite (AddressSanitizer and UndefinedBehaviorSanitizer)" "$logs/suite.log" suite
run_stage random "the program under random input (scripts/test-random.sh)" "$logs/random.log" \
  bash scripts/test-random.sh

echo "test: time of each stage, in seconds: wall, CPU (user and system, all cores):"
for entry in "${timings[@]}"; do
  IFS='|' read -r name wall cpu <<< "$entry"
  printf 'test: %6d %6d  %s\n' "$wall" "$cpu" "$name"
done
children_cpu
printf 'test: %6d %6d  in all\n' "$((SECONDS - started))" "$cpu_now"

for entry in "${failed[@]}"; do
  stage=${entry%|*}
  log=${entry##*|}
  echo "test: FAILED: $stage; what it reported (whole log: $log):"
  grep -E -A12 "WARNING: ThreadSanitizer|ERROR: AddressSanitizer|runtime error:|FATAL|error:|FAILED|Failed|Timeout" "$log" \
    | grep -v "^--$" | head -n 80
  tail -n 15 "$log"
done
[ ${#failed[@]} -eq 0 ]
