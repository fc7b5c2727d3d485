#!/usr/bin/env bash
# Lists the game's variables in a linked program (those at namespace scope and those inside a
# function), for the harness's check that the one reset brings every one of them back to its
# start-up value:
#   bash tests/support/list_game_globals.sh PROGRAM GAME_LIBRARY OUT OTHER_OBJECT...
# One line a variable: address (in the file), size and the demangled name, tab-separated. A
# variable is the game's when the game's library defines one of its mangled name and none of
# the other objects linked into the program (the tests, their support, the tools' library, the
# platform) does; guard variables, the temporaries bound to constant references and thread-local
# variables are no state of the game.
set -euo pipefail
program=$1 library=$2 out=$3
shift 3
game=$(mktemp) other=$(mktemp)
trap 'rm -f "$game" "$other"' EXIT
data_names() { nm --defined-only "$@" 2>/dev/null | awk '$2 ~ /^[bBdD]$/ {print $3}' | sort -u; }
data_names "$library" > "$game"
data_names "$@" > "$other"
nm -S --defined-only "$program" |
  awk -v game="$game" -v other="$other" '
    BEGIN {
      while ((getline s < game) > 0) mine[s] = 1
      while ((getline s < other) > 0) theirs[s] = 1
    }
    NF == 4 && $3 ~ /^[bBdD]$/ && ($4 in mine) && !($4 in theirs) && $4 !~ /^_ZG[VR]/ &&
      $4 !~ /^_ZTH/ && $4 !~ /^_ZTW/ { printf "%s\t%s\t%s\n", $1, $2, $4 }' |
  c++filt > "$out.tmp"
mv "$out.tmp" "$out"
