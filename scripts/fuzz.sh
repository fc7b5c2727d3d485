#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]   each target for SECONDS (default 60), starting
#                                                from its seeds in fuzz/corpus/TARGET; what it
#                                                learns stays in build-fuzz/corpus/TARGET
#   bash scripts/fuzz.sh --ci [TARGET...]        what CI runs, the same on every run: each seed
#                                                of fuzz/corpus/TARGET once, then a fixed-seed
#                                                run of a fixed number of inputs from them
#   bash scripts/fuzz.sh --seeds                 writes the writers' seeds in fuzz/corpus/ again
set -euo pipefail
cd "$(dirname "$0")/.."
mode=timed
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
  else
    corpus="build-fuzz/corpus/$t"
    mkdir -p "$corpus"
    echo "fuzz_$t: ${seconds}s"
    ./build-fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 "$corpus" ${seeds:+"$seeds"} 2>&1 | tail -n 2
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz_$t found a fault"; exit 1; }
  fi
done
