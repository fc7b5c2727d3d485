#!/usr/bin/env bash
# Builds the game and its demo data, then starts it on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTRIM_TESTS=OFF -DVOSTRIM_BENCH=OFF
cmake --build build -j"$(nproc)"
rm -rf build/demo-data
./build/vostrim-demo build/demo-data
cd build/demo-data
exec ../vostrim "$@"
