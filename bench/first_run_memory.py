#!/usr/bin/python3
"""The window's peak resident memory on a first run, with the companion's
hints and no solver tables kept yet: the tables are built while the player
looks at a 4 x 4 (Hard) or 5 x 5 (Mind Boggling) deal, and H is pressed
meanwhile. Then the same with the tables read from the cache folder.

  bench/first_run_memory.py [--runs N] [path/to/tessera]

Each run starts with fresh XDG folders (so an empty cache folder); the peak
(VmHWM) is read once every table file of the side is kept, and a second
later. On a private virtual X server, as bench/desktop_window.py.
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_window import (MapWatcher, Program, ROOT, TESSERA_SCALE_X, TESSERA_SCALE_Y, VirtualDisplay,  # noqa: E402
                            click, peak_resident_kib, start_up, stop, x_tool)

# Screen points (320 x 200) of the menu bar: DIFFICULTY, its items, GO!.
DIFFICULTY = (188, 17)
ITEM_Y = {4: 44, 5: 55}  # Hard, Mind Boggling
ITEM_X = 209
GO = (260, 17)
TABLES = {4: ["tables-4x4.bin"], 5: ["tables-4x4.bin", "tables-5x5.bin"]}


def press(display, window, point):
    click(display, window, int(point[0] * TESSERA_SCALE_X), int(point[1] * TESSERA_SCALE_Y))
    time.sleep(0.5)


def one_run(tessera, display, watcher, side, folder):
    """Peak resident MiB of one run dealing a side x side game, and whether its tables were built."""
    env = {**os.environ, "DISPLAY": display.name, "HOME": folder, "XDG_CONFIG_HOME": folder,
           "XDG_DATA_HOME": folder, "XDG_STATE_HOME": folder, "XDG_CACHE_HOME": os.path.join(folder, "cache")}
    cache = os.path.join(folder, "cache", "tessera")
    built = not all(os.path.exists(os.path.join(cache, name)) for name in TABLES[side])
    process, _, _, window = start_up(Program("tessera", [tessera], env, folder), watcher)
    try:
        time.sleep(3)  # the title fade
        press(display, window, DIFFICULTY)
        press(display, window, (ITEM_X, ITEM_Y[side]))
        press(display, window, GO)
        x_tool(display, "xdotool", "mousemove", "0", "0")
        time.sleep(5)
        x_tool(display, "xdotool", "key", "--window", str(window), "h")
        deadline = time.monotonic() + 300
        while not all(os.path.exists(os.path.join(cache, name)) for name in TABLES[side]):
            if time.monotonic() > deadline or process.poll() is not None:
                raise RuntimeError(f"{side} x {side}: the tables were not kept")
            time.sleep(0.2)
        time.sleep(1)
        return peak_resident_kib(process.pid) / 1024, built
    finally:
        stop(process)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tessera", nargs="?", help="the program (default: the release build's)")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    tessera = os.path.abspath(args.tessera or os.path.join(ROOT, "build", "release", "frontends", "desktop", "tessera"))
    if not os.access(tessera, os.X_OK):
        sys.exit(f"{tessera} is not a program; build the 'tessera' target or name it")
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed (apt-get install xvfb xdotool)")
    display = VirtualDisplay()
    try:
        watcher = MapWatcher(display.name)
        for side in (4, 5):
            for _ in range(args.runs):
                folder = tempfile.mkdtemp(prefix="tessera-first-run-")
                try:
                    first, built = one_run(tessera, display, watcher, side, folder)
                    if not built:
                        raise RuntimeError("the first run found tables kept")
                    later, built = one_run(tessera, display, watcher, side, folder)
                    print(f"{side} x {side} with hints: first run (tables built) {first:.1f} MiB, "
                          f"later run (tables read) {later:.1f} MiB peak")
                finally:
                    shutil.rmtree(folder, ignore_errors=True)
    finally:
        display.close()


if __name__ == "__main__":
    main()
