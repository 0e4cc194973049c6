#!/usr/bin/python3
"""The desktop window's costs beside another sliding puzzle (sgt-fifteen),
both on one private virtual X server started with -noreset, as a desktop
session's server is:

  start-up   from starting the program to the last map of its top-level
             window, seen by an X client that waits for MapNotify on the root
             window; and how many times a window was mapped on the way
  slide      CPU (all threads, from /proc/PID/task/*/schedstat) from one
             sideways slide's input until the board is at rest again
  slides     tessera only: CPU per slide over twelve sideways slides by
             arrow keys (the tile beside the gap, back and forth), from the
             first key until the board is at rest after the last
  memory     peak resident memory (VmHWM) once start-up is over

  bench/desktop_window.py [--runs N] [--settle S] [--no-arrows] [path/to/tessera]

Medians of N runs (default 5) after one warm-up run each. The environment is
passed on, so `SDL_RENDER_DRIVER=software bench/desktop_window.py` measures
another presentation path.
"""
import argparse
import ctypes
import ctypes.util
import io
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

MAP_NOTIFY, UNMAP_NOTIFY, DESTROY_NOTIFY = 19, 18, 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
# A window counts as the one that stays when no other map follows for this long.
QUIET_AFTER_MAP_S = 0.8

# tessera at its default size (3 x 320 x 240): the screen's pixel (x, y) in
# the window. GO! starts an Easy game on the 3 x 3 board of 106 x 66 tiles.
TESSERA_SCALE_X, TESSERA_SCALE_Y = 3, 3.6
TESSERA_GO = (260, 17)
TILE_W, TILE_H = 106, 66
# sgt-fifteen with a board whose gap has tile 10 on its left (at this window
# point, below the menu bar); a click slides it right.
FIFTEEN_GAME = "4x4:1,2,3,4,5,6,7,8,9,10,0,12,13,14,11,15"
FIFTEEN_TILE_10 = (96, 169)


class XEvent(ctypes.Union):
    class Any(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                    ("override_redirect", ctypes.c_int)]

    _fields_ = [("any", Any), ("pad", ctypes.c_long * 24)]


class MapWatcher:
    """An X client that hears every top-level window being mapped, unmapped
    or destroyed."""

    def __init__(self, display_name):
        self.xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        x = self.xlib
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open " + display_name)
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display), SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.display, 0)
        self.fd = x.XConnectionNumber(self.display)

    def drain(self):
        x = self.xlib
        x.XSync(self.display, 0)
        event = XEvent()
        while x.XPending(self.display):
            x.XNextEvent(self.display, ctypes.byref(event))

    def events_until(self, deadline):
        """(time, type, window) of each event until `deadline`."""
        x = self.xlib
        event = XEvent()
        while True:
            while x.XPending(self.display):
                x.XNextEvent(self.display, ctypes.byref(event))
                now = time.monotonic()
                kind = event.any.type
                if kind in (MAP_NOTIFY, UNMAP_NOTIFY, DESTROY_NOTIFY):
                    if kind == MAP_NOTIFY and event.any.override_redirect:
                        continue  # a pop-up, not a window of the desktop's
                    return now, kind, event.any.window
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)


class VirtualDisplay:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait()


def cpu_ns(pid):
    """CPU time of every thread the process has now."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class Program:
    def __init__(self, label, command, env, folder):
        self.label, self.command, self.env, self.folder = label, command, env, folder

    def start(self):
        return subprocess.Popen(self.command, cwd=self.folder, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(process):
    if process.poll() is None:
        process.kill()
    process.wait()


def start_up(program, watcher):
    """Starts the program; (its process, ms to the last map, maps seen, the
    window that stays)."""
    watcher.drain()
    began = time.monotonic()
    process = program.start()
    mapped, maps, last_map = set(), 0, None
    deadline = began + 60
    while True:
        wait_until = deadline if last_map is None else min(deadline, last_map + QUIET_AFTER_MAP_S)
        got = watcher.events_until(wait_until)
        if got is None:
            break
        when, kind, window = got
        if kind == MAP_NOTIFY:
            maps += 1
            last_map = when
            mapped.add(window)
        else:
            mapped.discard(window)
        if process.poll() is not None:
            break
    if last_map is None or not mapped:
        stop(process)
        raise RuntimeError(f"{program.label}: no window stayed mapped")
    return process, (last_map - began) * 1000, maps, max(mapped)


def x_tool(display, *args):
    subprocess.run(args, env={**os.environ, "DISPLAY": display.name}, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def click(display, window, x, y):
    x_tool(display, "xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1")


def window_shot(display, window):
    from PIL import Image
    done = subprocess.run(["import", "-window", str(window), "png:-"], env={**os.environ, "DISPLAY": display.name},
                          capture_output=True, check=True)
    return Image.open(io.BytesIO(done.stdout)).convert("RGB")


def gap_cell(shot):
    """The 3 x 3 board's cell (column, row, from 0) that is one flat colour."""
    for row in range(3):
        for column in range(3):
            box = (int((column * TILE_W + 10) * TESSERA_SCALE_X), int((row * TILE_H + 10) * TESSERA_SCALE_Y),
                   int(((column + 1) * TILE_W - 10) * TESSERA_SCALE_X), int(((row + 1) * TILE_H - 10) * TESSERA_SCALE_Y))
            if all(low == high for low, high in shot.crop(box).getextrema()):
                return column, row
    raise RuntimeError("tessera: no gap on the board after GO!")


def tessera_slide(display, window):
    """Starts a game and returns the action that slides one tile sideways."""
    click(display, window, int(TESSERA_GO[0] * TESSERA_SCALE_X), int(TESSERA_GO[1] * TESSERA_SCALE_Y))
    # The pointer goes out of the way (the machine's cursor stays at the
    # board's corner) while the layout, the shuffle and GO!'s own slide run.
    x_tool(display, "xdotool", "mousemove", "0", "0")
    time.sleep(4)
    column, row = gap_cell(window_shot(display, window))
    column += -1 if column > 0 else 1  # the tile beside the gap
    x, y = column * TILE_W + TILE_W // 2, row * TILE_H + TILE_H // 2
    return lambda: click(display, window, int((x + 0.5) * TESSERA_SCALE_X), int((y + 0.5) * TESSERA_SCALE_Y))


ARROW_SLIDES = 12
ARROW_PAUSE_S = 0.6  # a 3 x 3 slide takes about a third of a second


def tessera_arrow_slides(display, window):
    """Starts a game and returns the action that slides the tile beside the
    gap back and forth by arrow keys, twelve times."""
    click(display, window, int(TESSERA_GO[0] * TESSERA_SCALE_X), int(TESSERA_GO[1] * TESSERA_SCALE_Y))
    x_tool(display, "xdotool", "mousemove", "0", "0")
    time.sleep(4)
    column, _ = gap_cell(window_shot(display, window))
    # Left slides the tile right of the gap into it; Right slides it back.
    keys = ("Left", "Right") if column < 2 else ("Right", "Left")

    def slides():
        for n in range(ARROW_SLIDES):
            x_tool(display, "xdotool", "key", keys[n % 2])
            time.sleep(ARROW_PAUSE_S)
    return slides


def fifteen_slide(display, window):
    return lambda: click(display, window, *FIFTEEN_TILE_10)


def measure(program, watcher, display, runs, settle_s, slide, arrow_slides=None, arrow_program=None):
    startups, maps, peaks, slides, arrows = [], [], [], [], []
    for run in range(runs + 1):  # the first warms the caches
        process, ms, mapped, window = start_up(program, watcher)
        try:
            time.sleep(settle_s)
            peak = peak_resident_kib(process.pid)
            do_slide = slide(display, window)
            time.sleep(1)
            board = window_shot(display, window)
            before = cpu_ns(process.pid)
            do_slide()
            time.sleep(1.5)  # the slide and its sound are over well before
            used = cpu_ns(process.pid) - before
            if process.poll() is not None:
                raise RuntimeError(f"{program.label} ended during the measurement")
            if window_shot(display, window) == board:
                raise RuntimeError(f"{program.label}: the tile did not slide")
        finally:
            stop(process)
        if not arrow_slides:
            arrows.append(None)
        else:
            process, _, _, window = start_up(arrow_program, watcher)
            try:
                time.sleep(settle_s)
                do_slides = arrow_slides(display, window)
                time.sleep(1)
                board = window_shot(display, window)
                before = cpu_ns(process.pid)
                do_slides()
                time.sleep(1)
                used_by_arrows = cpu_ns(process.pid) - before
                if process.poll() is not None:
                    raise RuntimeError(f"{program.label} ended during the measurement")
                # An even number of slides back and forth leaves the board as it was.
                if window_shot(display, window) != board:
                    raise RuntimeError(f"{program.label}: the arrow slides did not come back")
            finally:
                stop(process)
            arrows.append(used_by_arrows / 1e6 / ARROW_SLIDES)
        if run:
            startups.append(ms)
            maps.append(mapped)
            peaks.append(peak / 1024)
            slides.append(used / 1e6)
    return startups, maps, peaks, slides, [a for a in arrows[1:] if a is not None]


def describe(label, values, unit):
    return (f"{label:<26} median {statistics.median(values):7.1f} {unit}   "
            f"min {min(values):7.1f}   max {max(values):7.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tessera", nargs="?", help="the program (default: the release build's)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=3.0, help="seconds for start-up to finish (the title fade)")
    parser.add_argument("--no-arrows", action="store_true", help="leave out the twelve slides by arrow keys")
    args = parser.parse_args()

    tessera = args.tessera or os.path.join(ROOT, "build", "release", "frontends", "desktop", "tessera")
    if not os.access(tessera, os.X_OK):
        sys.exit(f"{tessera} is not a program; build the 'tessera' target or name it")
    fifteen = shutil.which("sgt-fifteen") or "/usr/games/sgt-fifteen"
    if not os.access(fifteen, os.X_OK):
        sys.exit("sgt-fifteen is not installed (apt-get install sgt-puzzles)")
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed (apt-get install xvfb xdotool imagemagick)")

    display = VirtualDisplay()
    folder = tempfile.mkdtemp(prefix="tessera-bench-")
    # The arrow slides' runs keep their files apart, so they leave nothing
    # for the other runs to find.
    arrow_folder = tempfile.mkdtemp(prefix="tessera-bench-arrows-")
    try:
        # The programs' settings, saves and records go to a folder of their own.
        def environment(home):
            return {**os.environ, "DISPLAY": display.name, "HOME": home, "XDG_CONFIG_HOME": home,
                    "XDG_DATA_HOME": home, "XDG_STATE_HOME": home}
        env = environment(folder)
        watcher = MapWatcher(display.name)
        command = [os.path.abspath(tessera)]
        programs = [
            (Program("tessera", command, env, folder), tessera_slide, tessera_arrow_slides,
             Program("tessera", command, environment(arrow_folder), arrow_folder)),
            (Program("sgt-fifteen", [fifteen, FIFTEEN_GAME], env, folder), fifteen_slide, None, None),
        ]
        print(f"Xvfb -noreset, medians of {args.runs} runs after a warm-up")
        start_medians = {}
        for program, slide, arrow_slides, arrow_program in programs:
            startups, maps, peaks, slides, arrows = measure(program, watcher, display, args.runs, args.settle, slide,
                                                            arrow_slides if not args.no_arrows else None,
                                                            arrow_program)
            start_medians[program.label] = statistics.median(startups)
            print(f"{program.label}:")
            print("  " + describe("start-up to the last map", startups, "ms") +
                  f"   maps per start: {', '.join(str(m) for m in sorted(set(maps)))}")
            print("  " + describe("CPU for one sideways slide", slides, "ms"))
            if arrows:
                print("  " + describe(f"CPU a slide, {ARROW_SLIDES} by arrows", arrows, "ms"))
            print("  " + describe("peak resident memory", peaks, "MiB"))
        print(f"start-up, tessera to sgt-fifteen: {start_medians['tessera'] / start_medians['sgt-fifteen']:.2f}")
    finally:
        display.close()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(arrow_folder, ignore_errors=True)


if __name__ == "__main__":
    main()
