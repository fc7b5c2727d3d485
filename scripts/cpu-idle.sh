#!/usr/bin/env bash
# Starts the game under Xvfb on the demo data, lets it settle on the title (or, with "field",
# on the village of the demo's field start, reached without the debug dialog), measures the CPU
# time it uses over SECONDS (default 20) and prints it as a share of one core.
#   bash scripts/cpu-idle.sh [SECONDS] [title|field]
# VOSTRIM_GAME names another game binary to measure (to compare two builds on the same data).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scene=${2:-title}
case $scene in
  title | field) ;;
  *) echo "cpu-idle: the scene is title or field, not $scene" >&2; exit 2 ;;
esac
root=$PWD
if [ ! -x build/vostrim ] || [ ! -x build/vostrim-demo ]; then
  bash scripts/deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build -j8 --target vostrim vostrim-demo
fi
game=${VOSTRIM_GAME:-$root/build/vostrim}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/build/vostrim-demo" "$work/data" > /dev/null
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

# What runs inside the Xvfb session, as a file of its own (xvfb-run's shell passes no shell
# functions on): the game in the background, its CPU time read from /proc before and after.
cat > "$work/measure.sh" << 'EOF'
set -euo pipefail
game=$1 seconds=$2 work=$3 scene=$4
start=()
if [ "$scene" = field ]; then start=(--debug-start "$work/data/field-start.dbg"); fi
cd "$work/data"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy \
  "$game" "${start[@]}" > "$work/game.log" 2>&1 &
pid=$!
sleep 3  # start-up: fonts built, the opening passed, the title (or the field map) shown
if ! kill -0 "$pid" 2> /dev/null; then
  echo "cpu-idle: the game ended early:" >&2
  cat "$work/game.log" >&2
  exit 1
fi
hz=$(getconf CLK_TCK)
before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep "$seconds"
after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
kill -TERM "$pid"
wait "$pid" || true
awk -v d="$((after - before))" -v hz="$hz" -v s="$seconds" -v scene="$scene" \
  'BEGIN { printf "cpu-idle: %.1f %% of a core on the %s over %d s\n", 100 * d / hz / s, scene, s }'
EOF
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$work/measure.sh" "$game" "$seconds" "$work" "$scene"
