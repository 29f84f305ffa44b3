#!/usr/bin/env bash
# Installs what is missing, then runs every check: the thread-crossing tests under ThreadSanitizer, every fuzz
# target briefly from its seeds, and the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The pool allocator is off in the sanitizer builds so the sanitizers see every block; the pool itself is tested
# directly. A failing stage does not stop the later ones; the exit status says whether all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

failed=()
bash scripts/test-threads.sh || failed+=("ThreadSanitizer tests (scripts/test-threads.sh)")
bash scripts/fuzz.sh 5 || failed+=("fuzz targets (scripts/fuzz.sh)")

build=build/test
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
suite() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON -DVORN_POOL_ALLOCATOR=OFF \
    -DVORN_BENCH=OFF "${launcher[@]}" || return 1
  cmake --build "$build" || return 1
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # llvmpipe's rasterizer threads can still be running when the leak checker walks memory at exit; one thread
  # renders the tests' small frames just as well.
  export LP_NUM_THREADS=0
  (cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 300)
}
suite || failed+=("test suite (AddressSanitizer and UndefinedBehaviorSanitizer)")

for stage in "${failed[@]}"; do
  echo "test: FAILED: $stage"
done
[ ${#failed[@]} -eq 0 ]
