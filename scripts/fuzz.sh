#!/usr/bin/env bash
# Builds every fuzz target (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a few seconds
# from its seeds in fuzz/seeds/<target>/, so a regression in a parser fails the test command. A crash, a leak, an
# input that runs longer than 10 s or a run over 2 GB fails.
#   scripts/fuzz.sh [--build-only | --no-build] [seconds per target, default 5] [target name pattern, default every target]
# As many targets run at once as there are cores, each on a core of its own, so each still gets its seconds of
# fuzzing. --build-only builds the targets and runs none; --no-build runs them as last built (the test command
# times the two apart). Longer runs keep their corpus: see fuzz/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build_step=1
run_step=1
case "${1:-}" in
  --build-only) run_step=0; shift ;;
  --no-build) build_step=0; shift ;;
esac
seconds=${1:-5}
pattern=${2:-}
build=build/fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ "$build_step" -eq 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_POOL_ALLOCATOR=OFF -DVORN_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" --target fuzz_targets
fi
[ "$run_step" -eq 1 ] || exit 0

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One target's run; its log and its verdict (ok or FAILED) land in the work folder.
fuzz_one() {
  local program=$1 name corpus
  name=$(basename "$program")
  corpus="$work/$name"
  mkdir -p "$corpus"
  local seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("$PWD/fuzz/seeds/$name")
  # Run from the work folder so a crash-* file does not land in the checkout.
  if (cd "$work" && "$OLDPWD/$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$corpus" "${seeds[@]}" > "$work/$name.log" 2>&1); then
    echo ok > "$work/$name.verdict"
  else
    echo FAILED > "$work/$name.verdict"
  fi
}
programs=()
for program in "$build"/fuzz/*_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  name=$(basename "$program")
  [[ -z "$pattern" || "$name" == *$pattern* ]] || continue
  programs+=("$program")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "fuzz: no target matched"
  exit 1
fi
cores=$(nproc)
for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do
    wait -n || true
  done
  fuzz_one "$program" &
done
wait
# The verdicts in the targets' order, whatever order they ended in.
failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  if [ "$(cat "$work/$name.verdict" 2>/dev/null)" = ok ]; then
    echo "fuzz: $name ok ($(grep -c . "$work/$name.log" || true) lines of log)"
  else
    echo "fuzz: $name FAILED"
    tail -n 60 "$work/$name.log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#programs[@]} targets ran ${seconds} s each without a finding"
