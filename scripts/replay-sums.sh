#!/usr/bin/env bash
# Writes anew the game's state sums (the "MS sum HEX" lines) of the replays that carry them,
# after a change that is meant to change what the game does (or a merge of such changes):
#   bash scripts/replay-sums.sh [BUILD_DIR]
# Each replay is played by BUILD_DIR/vostrim-run --write-sums on BUILD_DIR/demo-data, as its test
# plays it: tests/replays/whole_game.txt from a fresh start, then tests/replays/from_inn_save.txt
# in the same folders (it loads the first one's save), tests/replays/new_player.txt from a fresh
# start in folders of its own, and tests/replays/back_half.txt from the demo's cave start in
# folders of its own. A replay whose checks fail keeps its old sums and the
# script fails: look at the replay's own checks first.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
run=$PWD/$dir/vostrim-run
data=$PWD/$dir/demo-data
replays=$PWD/tests/replays
[ -x "$run" ] || { echo "replay-sums: no $run (build first)" >&2; exit 1; }
[ -f "$data/grpdata.pac" ] || { echo "replay-sums: no demo data in $data (build first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# folder replay [vostrim-run option...]: plays tests/replays/REPLAY.txt in $work/FOLDER.
play() {
  local home=$work/$1 replay=$2
  shift 2
  mkdir -p "$home/config" "$home/share" "$home/cache" "$home/runtime"
  (cd "$home" && XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/share \
     XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime \
     "$run" --data "$data" --input "$replays/$replay.txt" --ms 7200000 --write-sums "$@" \
     > "$home/$replay.out")
}

play whole whole_game
play whole from_inn_save
play newcomer new_player
play back back_half --debug-start "$data/cave-start.dbg" --ms 735000  # as its test closes it
