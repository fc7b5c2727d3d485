#!/usr/bin/env bash
# Writes the README's screenshots, docs/screenshots/*.png at half size, from the frames the
# whole-game replay (tests/replays/whole_game.txt) shoots on freshly built demo data.
#   bash scripts/screenshots.sh [BUILD_DIR]     (default build-run/, as scripts/run.sh builds it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-run}
if [ ! -x "$build/vostrim-run" ] || [ ! -x "$build/vostrim-shrink" ]; then
  bash scripts/deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTRIM_TESTS=OFF \
    -DVOSTRIM_BENCH=OFF -DVOSTRIM_SANITIZE=OFF -DVOSTRIM_FUZZ=OFF
fi
cmake --build "$build" -j"$(nproc)" --target vostrim-demo vostrim-run vostrim-shrink
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The run keeps its settings and saves in the scratch folder, away from the player's own.
for d in config share cache runtime; do mkdir -p "$work/$d"; done
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share" XDG_CACHE_HOME="$work/cache" \
  XDG_RUNTIME_DIR="$work/runtime"
"$build/vostrim-demo" "$work/data" > /dev/null
(cd "$work" && "$build/vostrim-run" --data data --input "$root/tests/replays/whole_game.txt" \
  --ms 7200000 > run.txt 2>&1) || { cat "$work/run.txt"; exit 1; }
mkdir -p docs/screenshots
rm -f docs/screenshots/*.png
for shot in "$work"/*.png; do
  "$build/vostrim-shrink" "$shot" "docs/screenshots/$(basename "$shot")"
done
ls -l docs/screenshots
