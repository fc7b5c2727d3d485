#!/usr/bin/env bash
# Builds the game's three font files once, as a first start builds them into its cache, for the
# tests: each test's cache folder starts with them, so a start-up loads its fonts instead of
# drawing every glyph again.
#   bash tests/support/build_font_cache.sh VOSTRIM_RUN DEMO_DATA OUT_DIR STAMP
set -euo pipefail
run=$1 data=$2 out=$3 stamp=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/share" "$work/cache" "$work/runtime"
XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share XDG_CACHE_HOME=$work/cache \
  XDG_RUNTIME_DIR=$work/runtime "$run" --data "$data" --ms 10 > /dev/null
rm -rf "$out"
mkdir -p "$out"
# Without the font face no font is built, and the tests start with an empty cache.
find "$work/cache/vostrim" -maxdepth 1 -name 'font*.dat' -exec cp {} "$out/" \; 2>/dev/null || true
touch "$stamp"
