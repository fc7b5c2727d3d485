#!/usr/bin/env bash
# Runs every test of one build folder; fails when the folder holds no tests at all.
#   bash scripts/ctest.sh BUILD_DIR [CTEST OPTION...]
# Every test runs with tests/lsan.supp as its leak suppressions (set by the build).
# CTEST_PARALLEL_LEVEL caps how many run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: bash scripts/ctest.sh BUILD_DIR [CTEST OPTION...]}
shift
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
