#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them.
#   bash scripts/fuzz.sh [-j N] [SECONDS] [TARGET...]
#                                                each target for SECONDS (default 60), starting
#                                                from its seeds in fuzz/corpus/TARGET; what it
#                                                learns stays in build-fuzz/corpus/TARGET, what
#                                                it finds (crashes, slow units) in
#                                                build-fuzz/artifacts/TARGET. -j N runs N targets
#                                                at once (their output in build-fuzz/logs/).
#   bash scripts/fuzz.sh --ci [TARGET...]        what CI runs, the same on every run: each seed
#                                                of fuzz/corpus/TARGET once, then a fixed-seed
#                                                run of a fixed number of inputs from them
#   bash scripts/fuzz.sh --seeds                 writes the writers' seeds in fuzz/corpus/ again
set -euo pipefail
cd "$(dirname "$0")/.."
mode=timed
jobs=1
if [ "${1:-}" = -j ]; then
  jobs=$2
  shift 2
fi
case "${1:-}" in
  --ci) mode=ci; shift ;;
  --seeds) mode=seeds; shift ;;
esac
seconds=60
if [ "$mode" = timed ] && [ $# -gt 0 ]; then seconds=$1; shift; fi
ci_runs=${VOSTRIM_FUZZ_CI_RUNS:-2000}
bash scripts/deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTRIM_FUZZ=ON \
  -DVOSTRIM_TESTS=OFF -DVOSTRIM_BENCH=OFF > /dev/null
cmake --build build-fuzz -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
if [ "$mode" = seeds ]; then
  ./build-fuzz/vostrim-fuzz-seeds fuzz/corpus  # its own seeds only; others are kept
  exit 0
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do [ -e "$f" ] && targets+=("$(basename "$f" .cpp)"); done
fi
export ASAN_OPTIONS=detect_leaks=1
# One timed run of a target; its output in build-fuzz/logs/TARGET.log, its exit status in
# build-fuzz/logs/TARGET.status. A unit slower than a second is reported (and kept).
fuzz_timed() {
  local t=$1 seeds=$2
  local corpus="build-fuzz/corpus/$t" artifacts="build-fuzz/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  local status=0
  ./build-fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -report_slow_units=1 -artifact_prefix="$artifacts" -print_final_stats=1 \
    "$corpus" ${seeds:+"$seeds"} > "build-fuzz/logs/$t.log" 2>&1 || status=$?
  echo "$status" > "build-fuzz/logs/$t.status"
}
# What a timed run of a target came to, from its log; the end of the log when it failed.
fuzz_summary() {
  local t=$1 log="build-fuzz/logs/$t.log" status
  status=$(cat "build-fuzz/logs/$t.status")
  stat() { grep -o "stat::$1: *[0-9]*" "$log" | grep -o '[0-9]*$' || true; }
  local slowest
  slowest=$(stat slowest_unit_time_sec)
  [ "$slowest" = 0 ] && slowest="under 1" # libFuzzer counts whole seconds
  echo "fuzz_$t: ${seconds}s, $(stat number_of_executed_units) inputs," \
       "$(stat average_exec_per_sec)/s, peak $(stat peak_rss_mb) MB," \
       "slowest unit ${slowest:-?} s, exit $status"
  [ "$status" -eq 0 ] || tail -n 30 "$log"
}
if [ "$mode" = timed ]; then
  mkdir -p build-fuzz/logs
  for t in "${targets[@]}"; do
    seeds="fuzz/corpus/$t"
    [ -d "$seeds" ] || { echo "fuzz_$t has no seeds in $seeds"; seeds=""; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    fuzz_timed "$t" "$seeds" &
  done
  wait
  failed=0
  for t in "${targets[@]}"; do
    fuzz_summary "$t"
    [ "$(cat "build-fuzz/logs/$t.status")" -eq 0 ] || { echo "fuzz_$t found a fault"; failed=1; }
  done
  exit "$failed"
fi
for t in "${targets[@]}"; do
  seeds="fuzz/corpus/$t"
  if [ ! -d "$seeds" ]; then
    # Still the same run every time, from nothing; seeds belong in tools/vostrim-fuzz-seeds.cpp.
    echo "fuzz_$t has no seeds in $seeds (add them to tools/vostrim-fuzz-seeds.cpp)"
    seeds=""
  fi
  if [ "$mode" = ci ]; then
    # The run works on a copy, so that the checked-in seeds never change.
    work="build-fuzz/ci-corpus/$t"
    rm -rf "$work"
    mkdir -p "$work"
    if [ -n "$seeds" ]; then
      cp "$seeds"/* "$work"/
      echo "fuzz_$t: $(ls "$seeds" | wc -l) seeds, then $ci_runs inputs from seed 1"
      ./build-fuzz/fuzz_"$t" -timeout=25 -rss_limit_mb=2048 "$seeds"/* > "$work.log" 2>&1 ||
        { tail -n 20 "$work.log"; echo "fuzz_$t fails on a seed"; exit 1; }
    fi
    ./build-fuzz/fuzz_"$t" -seed=1 -runs="$ci_runs" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=0 "$work" 2>&1 | tail -n 1
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz_$t found a fault"; exit 1; }
  fi
done
