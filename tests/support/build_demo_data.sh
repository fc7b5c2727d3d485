#!/usr/bin/env bash
# Builds the demo's data folder once for every test that plays it, and leaves it read only: a
# test that tries to change it fails instead of changing the others' data.
#   bash tests/support/build_demo_data.sh VOSTRIM_DEMO OUT_DIR STAMP
set -euo pipefail
demo=$1 out=$2 stamp=$3
for dir in "$out" "$out.new"; do
  if [ -e "$dir" ]; then
    chmod -R u+w "$dir"
    rm -rf "$dir"
  fi
done
"$demo" "$out.new" > /dev/null
chmod -R a-w "$out.new"
mv "$out.new" "$out"
touch "$stamp"
