#!/usr/bin/env bash
# Checks the floors of the house: every folder may include its own floor and those below it,
# never one above. Lists the include cycles between folders. Exits 1 on an upward include.
#
#   platform < core < engine < world < the subsystem folders < shell < tools, tests, bench, fuzz
#
# The subsystem folders may include each other for now (their cycles are listed). world/ still
# calls into the subsystem stand-ins (the script commands that open facilities, change the
# party, ...); those includes are listed as waiting and do not fail the check until the
# subsystems stop needing it. Every other upward include fails.
#   bash scripts/include-graph.sh [--quiet]
set -euo pipefail
cd "$(dirname "$0")/.."
quiet=${1:-}

subsystems="party dungeon combat monsters magic techniques frontend menus facilities casino"

# One line per project include: "from_file include_path".
includes=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' |
  while read -r f; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$f" |
      while read -r inc; do echo "$f $inc"; done
  done)

printf '%s\n' "$includes" | awk -v subsystems="$subsystems" -v quiet="$quiet" '
function floor_of(folder) {
  if (folder in floor) return floor[folder]
  return -1
}
BEGIN {
  floor["platform"] = 0; floor["core"] = 1; floor["engine"] = 2; floor["world"] = 3
  n = split(subsystems, names, " ")
  for (i = 1; i <= n; ++i) { floor[names[i]] = 4; is_subsystem[names[i]] = 1 }
  floor["shell"] = 5
  floor["tools"] = 6; floor["tests"] = 6; floor["bench"] = 6; floor["fuzz"] = 6
  floor_name[0] = "platform"; floor_name[1] = "core"; floor_name[2] = "engine"
  floor_name[3] = "world"; floor_name[4] = "subsystems"; floor_name[5] = "shell"
  floor_name[6] = "tools/tests"
  failures = 0; waiting = 0; files = 0
}
NF == 2 {
  split($1, a, "/"); split($2, b, "/")
  from = a[1]; to = b[1]
  if (!(to in floor) || from == to) next
  if (!(from in floor)) next
  seen[from] = 1; seen[to] = 1
  edge[from, to]++
  if (floor_of(from) < floor_of(to)) {
    if (from == "world" && (to in is_subsystem)) {
      waiting_list[++waiting] = $1 ": " $2
    } else {
      fail_list[++failures] = $1 ": includes " $2 " (" floor_name[floor_of(from)] \
        " is below " floor_name[floor_of(to)] ")"
    }
  }
}
END {
  # Which folder reaches which, through any chain of includes.
  m = 0
  for (f in seen) folders[++m] = f
  # A fixed order makes the output stable.
  for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j)
    if (folders[j] < folders[i]) { t = folders[i]; folders[i] = folders[j]; folders[j] = t }
  for (i = 1; i <= m; ++i) for (j = 1; j <= m; ++j)
    reach[folders[i], folders[j]] = ((folders[i], folders[j]) in edge) ? 1 : 0
  for (k = 1; k <= m; ++k) for (i = 1; i <= m; ++i) for (j = 1; j <= m; ++j)
    if (reach[folders[i], folders[k]] && reach[folders[k], folders[j]])
      reach[folders[i], folders[j]] = 1
  cycles = 0
  for (i = 1; i <= m; ++i) {
    fi = folders[i]
    if ((fi in grouped) || !reach[fi, fi]) continue
    group = fi; grouped[fi] = 1
    for (j = i + 1; j <= m; ++j) {
      fj = folders[j]
      if (reach[fi, fj] && reach[fj, fi]) { group = group ", " fj; grouped[fj] = 1 }
    }
    cycle_list[++cycles] = group
  }

  if (cycles == 0) print "include cycles between folders: none"
  else {
    print "include cycles between folders: " cycles
    for (c = 1; c <= cycles; ++c) {
      print "  " cycle_list[c]
      if (quiet != "--quiet") {
        n = split(cycle_list[c], members, ", ")
        for (x = 1; x <= n; ++x) for (y = 1; y <= n; ++y)
          if ((members[x], members[y]) in edge)
            printf "    %s -> %s (%d)\n", members[x], members[y], edge[members[x], members[y]]
      }
    }
  }
  print "includes from world/ into the subsystem stand-ins, waiting: " waiting
  if (quiet != "--quiet")
    for (w = 1; w <= waiting; ++w) print "  " waiting_list[w]
  if (failures > 0) {
    print "upward includes: " failures
    for (x = 1; x <= failures; ++x) print "  " fail_list[x]
    exit 1
  }
  print "upward includes: none"
}'
