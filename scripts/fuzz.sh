#!/usr/bin/env bash
# Builds every fuzz target (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a few seconds
# from its seeds in fuzz/seeds/<target>/, so a regression in a parser fails the test command. A crash, a leak, an
# input that runs longer than 10 s or a run over 2 GB fails.
#   scripts/fuzz.sh [seconds per target, default 5] [target name pattern, default every target]
# Longer runs keep their corpus: see fuzz/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
pattern=${2:-}
build=build/fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_POOL_ALLOCATOR=OFF -DVORN_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzz_targets

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
ran=0
for program in "$build"/fuzz/*_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  name=$(basename "$program")
  [[ -z "$pattern" || "$name" == *$pattern* ]] || continue
  corpus="$work/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  ran=$((ran + 1))
  # Run from the work folder so a crash-* file does not land in the checkout.
  if (cd "$work" && "$OLDPWD/$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$corpus" "${seeds[@]/#/$OLDPWD/}" > "$work/$name.log" 2>&1); then
    echo "fuzz: $name ok ($(grep -c . "$work/$name.log" || true) lines of log)"
  else
    echo "fuzz: $name FAILED"
    tail -n 60 "$work/$name.log"
    failed+=("$name")
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "fuzz: no target matched"
  exit 1
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: $ran targets ran ${seconds} s each without a finding"
