#!/usr/bin/env bash
# Runs every test program of a build folder whole, each in one process, its tests in an order
# shuffled by a fixed seed: a test that leans on what another left behind fails here, where
# ctest's process per test would hide it.
#   bash scripts/shuffle.sh [BUILD_DIR] [SEED...]
# The seeds default to 7, 11 and 13 (CI runs 7). JOBS programs run at once (default: the
# processor count). Each program's output goes to BUILD_DIR/shuffle/PROGRAM-SEED.log.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(7 11 13)
jobs=${JOBS:-$(nproc)}
programs=()
for folder in tests/*/; do
  name=$(basename "$folder")
  [ -x "$dir/test_$name" ] && programs+=("test_$name")
done
[ ${#programs[@]} -gt 0 ] || { echo "shuffle: no test programs in $dir" >&2; exit 1; }
mkdir -p "$dir/shuffle"
export VOSTRIM_TOOLS_DIR=$PWD/$dir
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
run_one() {  # program seed
  local log="$dir/shuffle/$1-$2.log"
  if "$dir/$1" --gtest_shuffle --gtest_random_seed="$2" > "$log" 2>&1; then
    echo "ok   $1 seed $2"
  else
    echo "FAIL $1 seed $2 (see $log)"
    grep '^\[  FAILED  \]' "$log" | sort -u | sed 's/^/     /' || true
    return 1
  fi
}
export -f run_one
export dir
for seed in "${seeds[@]}"; do
  for program in "${programs[@]}"; do echo "$program $seed"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_one "$0" "$1"'
