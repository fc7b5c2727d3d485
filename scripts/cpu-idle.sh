#!/usr/bin/env bash
# Starts the game under Xvfb (1280x1024, the window laid over the whole screen, so the picture
# is shown at twice its size) on the demo data, lets it settle on a scene, measures the CPU time
# it uses over SECONDS (default 20) and prints it as a share of one core. The scenes:
#   title    the title menu, the opening passed by clicks sent through the X test extension
#   opening  the opening's pictures, which change every tick, from 3 s after the start
#   field    the village of the demo's field start, reached without the debug dialog
#   dungeon  the first floor of the demo's cave (dungeon 0), started as the debug start dialog's
#            GO would with the party of the demo's cave start
#   bash scripts/cpu-idle.sh [SECONDS] [title|opening|field|dungeon]
# VOSTRIM_GAME names another game binary to measure (to compare two builds on the same data).
# VOSTRIM_PERF names a file to which `perf record` writes a profile of the measured seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scene=${2:-title}
case $scene in
  title | opening | field | dungeon) ;;
  *) echo "cpu-idle: the scene is title, opening, field or dungeon, not $scene" >&2; exit 2 ;;
esac
root=$PWD
if [ ! -x build/vostrim ] || [ ! -x build/vostrim-demo ]; then
  bash scripts/deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build -j8 --target vostrim vostrim-demo
fi
game=${VOSTRIM_GAME:-$root/build/vostrim}
profile=${VOSTRIM_PERF:+$(realpath -m "$VOSTRIM_PERF")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/build/vostrim-demo" "$work/data" > /dev/null
# The dungeon start: the cave start's record (three members at level 45) with the dungeon mode,
# dungeon 0 and its first floor (the record is 28 little-endian 32-bit values: the mode first,
# the map fourth, the depth fifth).
python3 - "$work/data/cave-start.dbg" "$work/dungeon-start.dbg" << 'EOF'
import struct, sys
values = list(struct.unpack("<28I", open(sys.argv[1], "rb").read(112)))
values[0], values[3], values[4] = 0, 0, 0
open(sys.argv[2], "wb").write(struct.pack("<28I", *values))
EOF
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

# Two helpers through Xlib and the X test extension (python3 with libX11 and libXtst):
#   fill   lays the game's window over the whole screen, as a window manager does with a
#          full-screen window (Xvfb has none, and SDL's request alone then takes only at times)
#   click  one click of the left button near the picture's top left corner, off the title's menu
cat > "$work/x11.py" << 'EOF'
import ctypes, ctypes.util, sys
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint]
x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
if sys.argv[1] == "fill":
    root = x11.XDefaultRootWindow(display)
    parent, up = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(display, root, ctypes.byref(up), ctypes.byref(parent), ctypes.byref(children),
                   ctypes.byref(count))
    found = False
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value and \
                name.value.startswith(b"VOSTRIM"):
            x11.XMoveResizeWindow(display, children[i], 0, 0, x11.XDisplayWidth(display, 0),
                                  x11.XDisplayHeight(display, 0))
            found = True
    if not found:
        sys.exit(1)
else:
    xtst.XTestFakeMotionEvent(display, -1, 40, 80, 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 100)
x11.XSync(display, 0)
EOF

# What runs inside the Xvfb session, as a file of its own (xvfb-run's shell passes no shell
# functions on): the game in the background, its CPU time read from /proc before and after.
cat > "$work/measure.sh" << 'EOF'
set -euo pipefail
game=$1 seconds=$2 work=$3 scene=$4 profile=$5
start=()
if [ "$scene" = field ]; then start=(--debug-start "$work/data/field-start.dbg"); fi
if [ "$scene" = dungeon ]; then start=(--debug-start "$work/dungeon-start.dbg"); fi
cd "$work/data"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy \
  "$game" "${start[@]}" > "$work/game.log" 2>&1 &
pid=$!
sleep 3  # start-up: fonts built, the opening's first picture (4 s long) or the field map shown
if ! python3 "$work/x11.py" fill; then
  echo "cpu-idle: cannot lay the window over the screen (python3 with libX11 and libXtst)" >&2
  exit 1
fi
sleep 1
if [ "$scene" = title ]; then
  # A click fades the first picture out in a second, a second click the rest of the opening
  # (a click on the title's entrance only hurries it); then the title shows its menu.
  python3 "$work/x11.py" click
  sleep 2
  python3 "$work/x11.py" click
  sleep 5
fi
if ! kill -0 "$pid" 2> /dev/null; then
  echo "cpu-idle: the game ended early:" >&2
  cat "$work/game.log" >&2
  exit 1
fi
hz=$(getconf CLK_TCK)
# The X server's time too: what the game sends, the server copies to its screen.
xserver=$(pgrep -f "^Xvfb $DISPLAY( |\$)" | head -n 1 || true)
cpu_of() { if [ -n "$1" ]; then awk '{print $14 + $15}' "/proc/$1/stat"; else echo 0; fi; }
before=$(cpu_of "$pid")
xbefore=$(cpu_of "$xserver")
if [ -n "$profile" ]; then
  perf record -q --call-graph dwarf -p "$pid" -o "$profile" -- sleep "$seconds" > /dev/null 2>&1
else
  sleep "$seconds"
fi
after=$(cpu_of "$pid")
xafter=$(cpu_of "$xserver")
kill -TERM "$pid"
wait "$pid" || true
awk -v d="$((after - before))" -v x="$((xafter - xbefore))" -v hz="$hz" -v s="$seconds" \
  -v scene="$scene" 'BEGIN {
    printf "cpu-idle: %.1f %% of a core on the %s over %d s (the X server: %.1f %%)\n",
      100 * d / hz / s, scene, s, 100 * x / hz / s }'
EOF
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash "$work/measure.sh" "$game" "$seconds" "$work" "$scene" "$profile"
