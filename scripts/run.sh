#!/usr/bin/env bash
# Builds the game and its demo data in build-run/, then starts it on the demo data.
#   bash scripts/run.sh [GAME OPTION...]     e.g. --headless-ms 2000 for a short run without a window
# build-run/ is this command's own: the test command's build/ is never touched, so the two
# never undo each other's options. CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs (default:
# every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTRIM_TESTS=OFF \
  -DVOSTRIM_BENCH=OFF -DVOSTRIM_SANITIZE=OFF -DVOSTRIM_FUZZ=OFF
cmake --build build-run -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -rf build-run/demo-data
./build-run/vostrim-demo build-run/demo-data
cd build-run/demo-data
exec ../vostrim "$@"
