#!/usr/bin/env bash
# Checks the floors of the house: every folder may include its own floor and those below it,
# never one above. Lists the include cycles between folders. Exits 1 on an upward include or on
# a cycle through world/ or party/.
#
#   platform < core < engine < world < party < the other subsystem folders < modes < shell
#     < tools, tests, bench, fuzz
#
# The one reach upward that the floors allow: world/ reads the party's records (party/). The
# other subsystem folders stand on one floor and may include each other (their cycles are
# listed); party/ includes none of them. Apart from world/ reading party/, no cycle may pass
# through world/ or party/.
#   bash scripts/include-graph.sh [--quiet]
set -euo pipefail
cd "$(dirname "$0")/.."
quiet=${1:-}

subsystems="dungeon combat monsters magic techniques frontend menus facilities casino"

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
# The folder cycles of the edges in use (use_sanctioned: count world -> party too).
function find_cycles(use_sanctioned,    i, j, k, fi, fj, a, b, group, count) {
  for (i = 1; i <= m; ++i) for (j = 1; j <= m; ++j) {
    a = folders[i]; b = folders[j]
    reach[a, b] = ((a, b) in edge) && (use_sanctioned || !(a == "world" && b == "party")) ? 1 : 0
  }
  for (k = 1; k <= m; ++k) for (i = 1; i <= m; ++i) for (j = 1; j <= m; ++j)
    if (reach[folders[i], folders[k]] && reach[folders[k], folders[j]])
      reach[folders[i], folders[j]] = 1
  split("", grouped); split("", cycle_list)
  count = 0
  for (i = 1; i <= m; ++i) {
    fi = folders[i]
    if ((fi in grouped) || !reach[fi, fi]) continue
    group = fi; grouped[fi] = 1
    for (j = i + 1; j <= m; ++j) {
      fj = folders[j]
      if (reach[fi, fj] && reach[fj, fi]) { group = group ", " fj; grouped[fj] = 1 }
    }
    cycle_list[++count] = group
  }
  return count
}
BEGIN {
  floor["platform"] = 0; floor["core"] = 1; floor["engine"] = 2; floor["world"] = 3
  floor["party"] = 4
  n = split(subsystems, names, " ")
  for (i = 1; i <= n; ++i) floor[names[i]] = 5
  floor["modes"] = 6; floor["shell"] = 7
  floor["tools"] = 8; floor["tests"] = 8; floor["bench"] = 8; floor["fuzz"] = 8
  floor_name[0] = "platform"; floor_name[1] = "core"; floor_name[2] = "engine"
  floor_name[3] = "world"; floor_name[4] = "party"; floor_name[5] = "subsystems"
  floor_name[6] = "modes"; floor_name[7] = "shell"; floor_name[8] = "tools/tests"
  failures = 0; reads = 0
}
NF == 2 {
  split($1, a, "/"); split($2, b, "/")
  from = a[1]; to = b[1]
  if (!(to in floor) || from == to) next
  if (!(from in floor)) next
  seen[from] = 1; seen[to] = 1
  edge[from, to]++
  if (from == "world" && to == "party") { ++reads; next }
  if (floor_of(from) < floor_of(to))
    fail_list[++failures] = $1 ": includes " $2 " (" floor_name[floor_of(from)] \
      " is below " floor_name[floor_of(to)] ")"
}
END {
  m = 0
  for (f in seen) folders[++m] = f
  # A fixed order makes the output stable.
  for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j)
    if (folders[j] < folders[i]) { t = folders[i]; folders[i] = folders[j]; folders[j] = t }

  cycles = find_cycles(1)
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
  print "includes from world/ of the party'"'"'s records (party/): " reads

  # Without that one allowed reach, world/ and party/ must stand outside every cycle.
  lower = 0
  n = find_cycles(0)
  for (c = 1; c <= n; ++c)
    if (cycle_list[c] ~ /(^|, )(world|party)(,|$)/) lower_list[++lower] = cycle_list[c]
  if (lower > 0) {
    print "cycles through world/ or party/ besides world/ reading party/: " lower
    for (x = 1; x <= lower; ++x) print "  " lower_list[x]
  } else {
    print "cycles through world/ or party/ besides world/ reading party/: none"
  }
  if (failures > 0) {
    print "upward includes: " failures
    for (x = 1; x <= failures; ++x) print "  " fail_list[x]
  } else {
    print "upward includes: none"
  }
  if (failures > 0 || lower > 0) exit 1
}'
