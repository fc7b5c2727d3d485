#!/usr/bin/env bash
# Builds the game twice (normal in build/, ASan + UBSan in build-asan/) and runs every test in
# both. Each configure sets every option the tests rely on, whatever a folder held before.
# CMAKE_BUILD_PARALLEL_LEVEL caps the builds' jobs, CTEST_PARALLEL_LEVEL the tests' (default:
# every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTRIM_TESTS=ON \
  -DVOSTRIM_BENCH=ON -DVOSTRIM_SANITIZE=OFF -DVOSTRIM_FUZZ=OFF
cmake --build build -j"$jobs"
bash scripts/ctest.sh build
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVOSTRIM_TESTS=ON \
  -DVOSTRIM_BENCH=OFF -DVOSTRIM_SANITIZE=ON -DVOSTRIM_FUZZ=OFF
cmake --build build-asan -j"$jobs"
bash scripts/ctest.sh build-asan
