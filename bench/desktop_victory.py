#!/usr/bin/python3
"""The desktop window's CPU while the victory text scrolls, beside its idle
CPU at the title, on a private virtual X server (Xvfb -noreset, no GPU).

The first Easy game of a run is always the same board, so the clicks that
solve it are worked out beforehand (breadth-first, as the scenario tests do).
After the last slide the palette turns and the fanfare plays; then the text
scrolls until a click, one pixel a step with the kit's 1 ms pauses.

  bench/desktop_victory.py [--seconds S] [path/to/tessera]
"""
import argparse
import os
import sys
import tempfile
import shutil
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "harness"))
sys.path.insert(0, os.path.join(ROOT, "tests", "scenarios"))

import desktop_window as dw  # noqa: E402
import game_test  # noqa: E402  (the first Easy board and its solution)


def screen_point(x, y):
    return int((x + 0.5) * dw.TESSERA_SCALE_X), int((y + 0.5) * dw.TESSERA_SCALE_Y)


def cpu_over(pid, seconds):
    before = dw.cpu_ns(pid)
    time.sleep(seconds)
    return (dw.cpu_ns(pid) - before) / 1e9


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tessera", nargs="?", help="the program (default: the release build's)")
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    tessera = args.tessera or os.path.join(ROOT, "build", "release", "frontends", "desktop", "tessera")

    display = dw.VirtualDisplay()
    folder = tempfile.mkdtemp(prefix="tessera-bench-")
    try:
        env = {**os.environ, "DISPLAY": display.name, "HOME": folder, "XDG_CONFIG_HOME": folder,
               "XDG_DATA_HOME": folder, "XDG_STATE_HOME": folder}
        watcher = dw.MapWatcher(display.name)
        process, _, _, window = dw.start_up(dw.Program("tessera", [os.path.abspath(tessera)], env, folder), watcher)
        try:
            time.sleep(3)
            idle = cpu_over(process.pid, args.seconds)
            board = game_test.slide(game_test.FIRST_EASY_SHUFFLE, (3, 1))
            dw.click(display, window, *screen_point(*dw.TESSERA_GO))
            dw.x_tool(display, "xdotool", "mousemove", "0", "0")
            time.sleep(4)
            for column, row in game_test.solve(board):
                x = (column - 1) * dw.TILE_W + dw.TILE_W // 2
                y = (row - 1) * dw.TILE_H + dw.TILE_H // 2
                dw.click(display, window, *screen_point(x, y))
                time.sleep(0.8)
            time.sleep(8)  # the palette's turn and the fanfare
            first = dw.window_shot(display, window)
            scrolling = cpu_over(process.pid, args.seconds)
            if dw.window_shot(display, window) == first or process.poll() is not None:
                raise RuntimeError("the victory text is not scrolling")
        finally:
            dw.stop(process)
        print(f"Xvfb -noreset, {args.seconds:.0f} s each")
        print(f"  idle at the title:            {idle:6.2f} s of CPU")
        print(f"  the victory text scrolling:   {scrolling:6.2f} s of CPU")
    finally:
        display.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
