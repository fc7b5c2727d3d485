#!/usr/bin/env bash
# The test command's ctest step fails on a folder where it finds no tests: it can never pass
# without running a test.
set -euo pipefail
cd "$(dirname "$0")/../.."
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
if bash scripts/ctest.sh "$empty" > "$empty/said.txt" 2>&1; then
  echo "FAIL: ctest passed in a folder without tests"
  cat "$empty/said.txt"
  exit 1
fi
grep -q "No tests were found" "$empty/said.txt" || { cat "$empty/said.txt"; exit 1; }
echo "ctest without tests fails, as it should"
