#!/usr/bin/env bash
# The README's two commands one after the other, as a new user runs them: the run command (with
# a short headless run of the game), then the test command. The test command must run the test
# programs built from the sources as they are now, never ones an earlier build left behind.
# CI runs this in place of the bare test command, so it costs one build of the run command.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/run.sh --headless-ms 2000
# A source changed after the run command: every test program depends on it.
changed=engine/pac_archive.cpp
touch "$changed"
bash scripts/test.sh
for dir in build build-asan; do
  log="$dir/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || { echo "FAIL: $dir: ctest left no log"; exit 1; }
  ran=$(grep -o '^Command: "[^"]*"' "$log" | sed 's/^Command: "\(.*\)"$/\1/' | sort -u)
  for folder in tests/*/; do
    name=$(basename "$folder")
    # Not test programs: the harness, and the sources the compile checks feed the compiler.
    case "$name" in support | compile_checks) continue ;; esac
    compgen -G "$folder*.cpp" > /dev/null || continue
    program="$PWD/$dir/test_$name"
    grep -qx "$program" <<< "$ran" || { echo "FAIL: $dir: ctest did not run $program"; exit 1; }
    [ "$program" -nt "$changed" ] || { echo "FAIL: $program is older than $changed"; exit 1; }
  done
  echo "$dir: every test program ran, built after the change"
done
