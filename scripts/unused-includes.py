#!/usr/bin/env python3
"""Finds the project includes a source file compiles without, and with --apply removes them.

Each `#include "folder/name.h"` of a .cpp (but the file's own header, which stays first) is
taken out in turn; when the file still compiles (syntax only, with its flags from the build
folder's compile_commands.json) the removal is kept and the next include is tried on the
smaller file. Headers are tried the same way with --headers: a header must compile on its own,
and every source of the game that includes it is compiled again; build the whole tree after
either to make sure everything still links.

  python3 scripts/unused-includes.py [--build build] [--jobs 5] [--apply] [--headers] [PATH...]

PATH: files or folders (default: the game's folders). Prints one line per removable include.
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

GAME_FOLDERS = ["platform", "core", "engine", "world", "party", "dungeon", "combat", "monsters",
                "magic", "techniques", "frontend", "menus", "facilities", "casino", "modes",
                "shell"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+/[^"]+)"')


def compile_flags(build):
    """The compiler command of each source, as a list without -o/-c and the file."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    commands = {}
    for e in entries:
        args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        kept, skip = [], False
        for a in args:
            if skip:
                skip = False
                continue
            if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if a in ("-MD", "-MMD") or os.path.realpath(os.path.join(e["directory"], a)) == path:
                continue
            kept.append(a)
        if kept and os.path.basename(kept[0]) == "ccache":
            kept = kept[1:]
        commands[path] = (e["directory"], kept)
    return commands


def compiles(directory, command, text, language="c++"):
    """True when text compiles (syntax only) with the command's flags."""
    run = subprocess.run(command + ["-fsyntax-only", "-x", language, "-"], cwd=directory,
                         input=text, capture_output=True, text=True)
    return run.returncode == 0


def own_header(path, line):
    m = INCLUDE.match(line)
    return bool(m) and path.endswith(".cpp") and m.group(1) == os.path.relpath(
        path[:-4] + ".h", ROOT)


def prune(path, check):
    """The includes of path that check() accepts removing, one after another."""
    with open(path) as f:
        lines = f.read().split("\n")
    removed = []
    k = 0
    while k < len(lines):
        line = lines[k]
        if INCLUDE.match(line) and not own_header(path, line):
            trial = lines[:k] + lines[k + 1:]
            if check("\n".join(trial)):
                removed.append(INCLUDE.match(line).group(1))
                lines = trial
                continue
        k += 1
    return removed, "\n".join(lines)


def source_files(paths):
    for p in paths:
        if os.path.isfile(p):
            yield os.path.realpath(p)
            continue
        for d, _, files in os.walk(p):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.realpath(os.path.join(d, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--jobs", type=int, default=5)
    parser.add_argument("--apply", action="store_true")
    parser.add_argument("--headers", action="store_true")
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    os.chdir(ROOT)
    commands = compile_flags(args.build)
    files = list(source_files(args.paths or GAME_FOLDERS))
    sources = [f for f in files if f.endswith(".cpp") and f in commands]
    any_command = next(iter(commands.values()))

    def work_source(path):
        directory, command = commands[path]
        return path, prune(path, lambda text: compiles(directory, command, text))

    def work_header(path):
        directory, command = any_command
        rel = os.path.relpath(path, ROOT)
        users = [s for s in commands
                 if s.startswith(ROOT + os.sep) and s != path and
                 f'"{rel}"' in open(s, errors="replace").read()]

        def check(text):
            if not compiles(directory, command + ["-I", ROOT], text, "c++-header"):
                return False
            with open(path) as f:
                original = f.read()
            try:
                with open(path, "w") as f:
                    f.write(text)
                return all(compiles(commands[u][0], commands[u][1], open(u).read())
                           for u in users)
            finally:
                with open(path, "w") as f:
                    f.write(original)

        return path, prune(path, check)

    if args.headers:
        # One header at a time: each trial rewrites the header the others' users read.
        results = [work_header(f) for f in files if f.endswith(".h")]
    else:
        with ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(work_source, sources))
    total = 0
    for path, (removed, text) in results:
        for inc in removed:
            print(f"{os.path.relpath(path, ROOT)}: {inc}")
        total += len(removed)
        if removed and args.apply:
            with open(path, "w") as f:
                f.write(text)
    print(f"{total} removable include(s)", file=sys.stderr)


ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

if __name__ == "__main__":
    main()
