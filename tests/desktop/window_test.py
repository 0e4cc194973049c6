"""tessera in a real window on a virtual X server, driven with xdotool.

ctest sets TESSERA_DESKTOP to the program (and TESSERA_HEADLESS to the
headless runner, when it is built, to replay the recordings). Exits with 77
(skipped) when Xvfb, xdotool or ImageMagick's import is missing, except under CI,
where that fails.
"""
import ctypes
import ctypes.util
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops

SKIPPED = 77
SCREEN_W, SCREEN_H = 320, 200
# Hang guards only: nothing here measures how fast anything is.
PATIENCE_S = 60


def x_tool(display, args, **kwargs):
    """Runs an X client. A virtual X server now and then turns a connection
    away when clients come and go quickly; such a refusal is tried again."""
    for attempt in range(5):
        done = subprocess.run(args, env={**os.environ, "DISPLAY": display.name}, capture_output=True,
                              timeout=PATIENCE_S, **kwargs)
        errors = done.stderr if isinstance(done.stderr, str) else done.stderr.decode("latin-1")
        refused = "open display" in errors.lower() or "open x server" in errors.lower()
        if done.returncode == 0 or not refused:
            return done
        time.sleep(0.05 * (attempt + 1))
    return done


def missing_tools():
    return [tool for tool in ("Xvfb", "xdotool", "import") if not shutil.which(tool)]


class VirtualDisplay:
    """An Xvfb server on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=PATIENCE_S)


def send_close_request(display_name, window):
    """What a window manager does when the window's close button is pressed:
    a WM_DELETE_WINDOW message (xdotool has no command for it)."""
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(Event)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open " + display_name)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)


def runtime_folder(folder):
    path = os.path.join(folder, "runtime")
    os.makedirs(path, mode=0o700, exist_ok=True)
    return path


class Tessera:
    """One run of the program in its window."""

    def __init__(self, display, folder, settings=None, args=(), cwd=None, stdout=None):
        self.display = display
        self.recording = os.path.join(folder, "recording.txt")
        env = dict(os.environ)
        env.update({"DISPLAY": display.name, "TESSERA_RECORD": self.recording,
                    # The audio path runs, into nothing.
                    "SDL_AUDIODRIVER": "dummy",
                    # The player's folders are the test's own.
                    "HOME": folder,
                    "XDG_CONFIG_HOME": os.path.join(folder, "config"),
                    "XDG_DATA_HOME": os.path.join(folder, "data"),
                    # A desktop session always has one; without it a display
                    # library SDL tries says so on standard error.
                    "XDG_RUNTIME_DIR": runtime_folder(folder)})
        for name in ("XDG_STATE_HOME", "XDG_PICTURES_DIR"):
            env.pop(name, None)
        env.update(settings or {})
        # Sanitizer builds: libraries kept loaded for the whole run, so that
        # the leak check can tell theirs from the program's (see CMakeLists.txt).
        if os.environ.get("TESSERA_DESKTOP_PRELOAD"):
            env["LD_PRELOAD"] = os.environ["TESSERA_DESKTOP_PRELOAD"]
        self.stdout = open(os.path.join(folder, "stdout.txt"), "wb")
        self.stderr = open(os.path.join(folder, "stderr.txt"), "wb")
        self.process = subprocess.Popen([os.environ["TESSERA_DESKTOP"], *args], cwd=cwd or folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.stdout if stdout is None else stdout,
                                        stderr=self.stderr)
        self.window = self.wait_for_window()

    def wait_for_window(self):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                self.stderr.flush()
                with open(self.stderr.name, encoding="latin-1") as f:
                    raise AssertionError(f"tessera ended with status {self.process.returncode} "
                                         f"before its window showed:\n{f.read()}")
            found = x_tool(self.display, ["xdotool", "search", "--onlyvisible", "--name", "^Tessera$"],
                           text=True)
            if found.returncode == 0 and found.stdout.split():
                return int(found.stdout.split()[0])
            time.sleep(0.05)
        raise AssertionError("the window never showed")

    def xdotool(self, *args):
        done = x_tool(self.display, ["xdotool", *args], text=True)
        if done.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(args)}: {done.stderr}")
        return done.stdout

    def geometry(self):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", str(self.window)).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def view(self, aspect=(4, 3)):
        """Where the screen sits in the window: the largest rectangle of the
        shape, centred."""
        _, _, width, height = self.geometry()
        if width * aspect[1] >= height * aspect[0]:
            w, h = round(height * aspect[0] / aspect[1]), height
        else:
            w, h = width, round(width * aspect[1] / aspect[0])
        return (width - w) // 2, (height - h) // 2, w, h

    def window_point(self, x, y, aspect=(4, 3)):
        """The middle of screen pixel (x, y) in window coordinates."""
        vx, vy, vw, vh = self.view(aspect)
        return int(vx + (x + 0.5) * vw / SCREEN_W), int(vy + (y + 0.5) * vh / SCREEN_H)

    def shot(self):
        """The window's contents as the X server shows them."""
        x, y, width, height = self.geometry()
        done = x_tool(self.display, ["import", "-window", "root", "png:-"])
        if done.returncode != 0:
            raise AssertionError("import: " + done.stderr.decode("latin-1"))
        return Image.open(io.BytesIO(done.stdout)).convert("RGB").crop((x, y, x + width, y + height))

    def wait_until_still(self):
        """Until two looks a moment apart see the same picture that is not
        blank: the start-up fade is over and the game waits for input."""
        deadline = time.monotonic() + PATIENCE_S
        last = None
        while time.monotonic() < deadline:
            self.assert_running()
            current = self.shot()
            blank = all(low == high for low, high in current.getextrema())
            if last is not None and not blank and ImageChops.difference(current, last).getbbox() is None:
                return current
            last = current
            time.sleep(0.3)
        raise AssertionError("the window never settled")

    def wait_for_change(self, before, or_end=False):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            if or_end and self.process.poll() is not None:
                return None
            self.assert_running()
            current = self.shot()
            if ImageChops.difference(current, before).getbbox() is not None:
                return current
            time.sleep(0.1)
        raise AssertionError("the window did not change")

    def assert_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"tessera ended early with status {self.process.returncode}")

    def click(self, x, y, button=1, aspect=(4, 3)):
        wx, wy = self.window_point(x, y, aspect)
        self.xdotool("mousemove", "--window", str(self.window), str(wx), str(wy))
        self.xdotool("click", str(button))

    def key(self, name):
        self.xdotool("key", name)

    def wait_for_end(self):
        try:
            return self.process.wait(timeout=PATIENCE_S)
        finally:
            self.stdout.close()
            self.stderr.close()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stdout.close()
        self.stderr.close()

    def errors(self):
        if not self.stderr.closed:
            self.stderr.flush()
        with open(self.stderr.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def output(self):
        if not self.stdout.closed:
            self.stdout.flush()
        with open(self.stdout.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_for_output(self, text):
        """Until the text console's copy on standard output holds `text`."""
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            if text in self.output():
                return
            self.assert_running()
            time.sleep(0.1)
        raise AssertionError(f"{text!r} never reached standard output: {self.output()!r}")

    def quit_to_the_closing_question(self):
        """PROJECT, Quit: the closing notice, its question waiting for a key."""
        title = self.wait_until_still()
        self.click(40, 17)
        self.wait_for_change(title)
        self.wait_until_still()
        self.click(40, 66)
        # The notice's last line; the question follows it in the same moment.
        self.wait_for_output("* And more...")

    def wait_for_error_line(self, text):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            for line in self.errors().splitlines():
                if text in line:
                    return line
            self.assert_running()
            time.sleep(0.1)
        raise AssertionError(f"no line with {text!r} on standard error: {self.errors()!r}")

    def recorded(self):
        with open(self.recording, encoding="utf-8") as f:
            return f.read().splitlines()


def title_colour_zero():
    """Palette colour 0 of the title picture as the display shows it: the
    picture's 8-bit palette as the 6-bit hardware holds it, widened again."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "title.pcx")
    with open(path, "rb") as f:
        palette = f.read()[-768:]
    return tuple(round((component >> 2) * 255 / 63) for component in palette[:3])


def replay(recording, folder, grace_ms=60000):
    """Plays a recording through the headless runner; its exit status. The
    window's run had the order form built in; the runner reads the game's
    files from its folder, so the form is put there."""
    order_form = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ODERFORM.TXT")
    if not os.path.exists(os.path.join(folder, "ODERFORM.TXT")):
        shutil.copyfile(order_form, os.path.join(folder, "ODERFORM.TXT"))
    runner = os.environ.get("TESSERA_HEADLESS")
    # The time of day the live run read (the closing screen's wipe follows
    # it), as the recording's header names it.
    options = []
    with open(recording, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# Replay:") and "--time " in line:
                options = ["--time", line.split("--time ", 1)[1].split()[0]]
    done = subprocess.run([runner, "--script", recording, "--grace", str(grace_ms), *options], cwd=folder,
                          capture_output=True, timeout=300, stdin=subprocess.DEVNULL)
    return done.returncode, done.stderr.decode("latin-1")


def recorded_end(lines):
    """The clock millisecond of the recording's last command, and the one the
    run ended in (rounded up)."""
    last_command_ms = sum(int(line.split()[1]) for line in lines if line.startswith("wait "))
    ended = lines[-1].rstrip(".").split()
    assert ended[-1] == "ms" and ended[-3] == "at", lines[-1]
    return last_command_ms, int(ended[-2])


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.display = VirtualDisplay()
        self.addCleanup(self.display.close)
        self.folder = tempfile.mkdtemp(prefix="tessera-window-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.run_ = None

    def tearDown(self):
        if self.run_:
            self.run_.kill()

    def start(self, **kwargs):
        self.run_ = Tessera(self.display, self.folder, **kwargs)
        return self.run_

    def test_a_key_and_the_quit_command_end_the_program(self):
        tessera = self.start()
        self.assertEqual(tessera.geometry()[2:], (960, 720))  # three times 320 x 240
        title = tessera.wait_until_still()

        tessera.click(40, 17)            # the PROJECT button: its menu opens
        menu = tessera.wait_for_change(title)
        tessera.key("x")                 # keys mean nothing while a menu is open
        tessera.click(40, 66)            # its fourth item, Quit
        tessera.wait_for_change(menu, or_end=True)
        # The closing screen, when there is one, asks whether to print an
        # order form: no.
        while tessera.process.poll() is None:
            tessera.key("n")
            time.sleep(0.3)
        self.assertEqual(tessera.wait_for_end(), 0)

        lines = tessera.recorded()
        self.assertIn("click 40 17", lines)
        self.assertIn("key 0x2D78", lines)
        self.assertIn("click 40 66", lines)
        self.assertLess(lines.index("click 40 17"), lines.index("key 0x2D78"))
        self.assertLess(lines.index("key 0x2D78"), lines.index("click 40 66"))
        self.assertTrue(lines[-1].startswith("# The run ended with exit code 0"), lines[-1])

        if os.environ.get("TESSERA_HEADLESS"):
            status, errors = replay(tessera.recording, self.folder)
            self.assertEqual(status, 0, errors)
            # The replay is the same run, to the millisecond: it ends in the
            # millisecond the live run ended in, not before, not after.
            last_command_ms, end_ms = recorded_end(lines)
            status, errors = replay(tessera.recording, self.folder, grace_ms=end_ms - last_command_ms)
            self.assertEqual(status, 0, errors)
            if end_ms - 1 >= last_command_ms:
                status, errors = replay(tessera.recording, self.folder, grace_ms=end_ms - 1 - last_command_ms)
                self.assertEqual(status, 3, errors)

    def test_closing_the_window_ends_the_program_with_its_recording_whole(self):
        tessera = self.start(settings={"TESSERA_SCALE": "2", "TESSERA_ASPECT": "0", "TESSERA_SPEED": "fast"})
        self.assertEqual(tessera.geometry()[2:], (640, 400))  # square pixels
        with open(os.path.join(self.folder, "stderr.txt"), encoding="utf-8") as f:
            self.assertIn('TESSERA_SPEED="fast" is not a number', f.read())
        tessera.wait_until_still()

        # A window wider than the screen's shape: the bars at the sides show
        # palette colour 0, and a click in the left bar lands on column 0.
        tessera.xdotool("windowsize", str(tessera.window), "1000", "400")
        shot = tessera.wait_until_still()
        vx, vy, vw, vh = tessera.view(aspect=(320, 200))
        self.assertEqual((vx, vw), (180, 640))
        for x, y in ((5, 200), (995, 200), (vx - 1, 5), (vx + vw, 395)):
            self.assertEqual(shot.getpixel((x, y)), title_colour_zero(), (x, y))
        tessera.xdotool("mousemove", "--window", str(tessera.window), "20", "200")
        tessera.xdotool("click", "1")

        lines_before_close = None
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            lines_before_close = tessera.recorded()
            if "click 0 100" in lines_before_close:
                break
            time.sleep(0.1)
        self.assertIn("click 0 100", lines_before_close)

        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        self.assertTrue(tessera.recorded()[-1].startswith("# The run ended with exit code 0"))

    def test_the_window_keeps_its_place_and_f12_saves_the_screen(self):
        config = os.path.join(self.folder, "config")
        os.makedirs(config)
        with open(os.path.join(config, "user-dirs.dirs"), "w", encoding="utf-8") as f:
            f.write('XDG_PICTURES_DIR="$HOME/Shots"\n')
        tessera = self.start()
        tessera.wait_until_still()
        tessera.xdotool("windowsize", str(tessera.window), "800", "500")
        tessera.xdotool("windowmove", str(tessera.window), "30", "40")
        deadline = time.monotonic() + PATIENCE_S
        while tessera.geometry() != (30, 40, 800, 500) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(tessera.geometry(), (30, 40, 800, 500))

        # F12 is the front end's: the screen as an indexed PNG, said where.
        tessera.xdotool("mousemove", "--window", str(tessera.window), "400", "250")
        tessera.key("F12")
        line = tessera.wait_for_error_line("the screen is saved in")
        path = line.split(" saved in ", 1)[1]
        self.assertEqual(os.path.dirname(path), os.path.join(self.folder, "Shots"))
        with Image.open(path) as shot:
            self.assertEqual((shot.mode, shot.size), ("P", (SCREEN_W, SCREEN_H)))
            # The title's colour 0 is the shot's too.
            self.assertEqual(tuple(shot.getpalette()[:3]), title_colour_zero())
        self.assertNotIn("key 0x8600", tessera.recorded())  # the game never saw it

        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)

        # The next run opens where this one was left.
        again = self.start()
        self.assertEqual(again.geometry(), (30, 40, 800, 500))
        send_close_request(self.display.name, again.window)
        self.assertEqual(again.wait_for_end(), 0)
        self.assertEqual(again.errors(), "")

    def test_damaged_or_unwritable_window_settings_cost_one_line(self):
        settings = os.path.join(self.folder, "config", "tessera")
        os.makedirs(settings)
        with open(os.path.join(settings, "window.conf"), "wb") as f:
            f.write(b"\x00\xffwidth=-5\n")
        tessera = self.start()
        self.assertEqual(tessera.geometry()[2:], (960, 720))
        tessera.wait_for_error_line("ignoring the damaged window settings")
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        self.assertEqual(len(tessera.errors().splitlines()), 1, tessera.errors())

        # A file where the settings folder should be: nothing can be kept.
        shutil.rmtree(settings)
        with open(settings, "w", encoding="utf-8") as f:
            f.write("not a folder")
        tessera = self.start()
        self.assertEqual(tessera.geometry()[2:], (960, 720))
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        lines = tessera.errors().splitlines()
        self.assertEqual(len(lines), 2, lines)
        self.assertIn("cannot read the window settings", lines[0])
        self.assertIn("cannot keep the window's place", lines[1])


    def test_a_session_saved_in_one_run_loads_in_the_next_from_another_folder(self):
        def menu_command(tessera, item):
            """A PROJECT command: 1 Load Session, 2 Save Session, 4 Quit."""
            before = tessera.wait_until_still()
            tessera.click(40, 17)
            tessera.wait_for_change(before)
            tessera.wait_until_still()       # the menu is open
            tessera.click(65, 25 + 11 * item - 3)
            time.sleep(0.5)

        def board(tessera):
            """The board's 3 x 3 tiles (318 x 198 pixels) below the menu bar,
            once all is still, the pointer parked on the menu bar's row. The
            strips beside the board are left out: a loaded game fills them
            with the picture, a new one leaves them black."""
            tessera.xdotool("mousemove", "--window", str(tessera.window), *map(str, tessera.window_point(315, 5)))
            time.sleep(0.5)
            shot = tessera.wait_until_still()
            vx, vy, vw, vh = tessera.view()
            left, top = vx, vy + 40 * vh // SCREEN_H
            right, bottom = vx + 318 * vw // SCREEN_W, vy + 198 * vh // SCREEN_H
            return shot.crop((left, top, right, bottom))

        started_in = [os.path.join(self.folder, name) for name in ("first", "second")]
        for folder in started_in:
            os.makedirs(folder)
        tessera = self.start(cwd=started_in[0])
        tessera.wait_until_still()
        tessera.click(260, 17)            # GO!: a shuffled board
        time.sleep(4)
        board_only = tessera.wait_until_still()
        tessera.click(160, 100, button=3)  # the menu bar back
        tessera.wait_for_change(board_only)
        menu_command(tessera, 2)          # Save Session
        saved = board(tessera)
        menu_command(tessera, 4)          # Quit; no order form
        while tessera.process.poll() is None:
            tessera.key("n")
            time.sleep(0.3)
        self.assertEqual(tessera.wait_for_end(), 0)
        # The file is in the player's data folder, not where the game started.
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "data", "tessera", "qorsave.dat")))
        self.assertEqual(os.listdir(started_in[0]), [])

        tessera = self.start(cwd=started_in[1])
        tessera.wait_until_still()
        menu_command(tessera, 1)          # Load Session
        time.sleep(7)                     # the deal
        loaded = board(tessera)
        self.assertIsNone(ImageChops.difference(saved, loaded).getbbox())
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)


class CompanionTest(unittest.TestCase):
    """The companion beside the game in the window: moves and time in the
    title, an arrow key that slides a tile, Tab to peek, N and M kept for the
    next run; and the game alone with TESSERA_COMPANION=0."""

    setUp = WindowTest.setUp
    tearDown = WindowTest.tearDown
    start = WindowTest.start

    def title(self, tessera):
        return tessera.xdotool("getwindowname", str(tessera.window)).strip()

    def wait_for_title(self, tessera, start):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            title = self.title(tessera)
            if title.startswith(start):
                return title
            tessera.assert_running()
            time.sleep(0.1)
        raise AssertionError(f"the title never began {start!r}: {self.title(tessera)!r}")

    def go(self, tessera):
        """GO! on the title screen; the board once the shuffle is over, the
        pointer parked on the menu bar's row."""
        tessera.wait_until_still()
        tessera.click(260, 17)
        time.sleep(3)
        tessera.xdotool("mousemove", "--window", str(tessera.window), *map(str, tessera.window_point(315, 5)))
        return tessera.wait_until_still()

    def test_moves_time_arrows_and_peek(self):
        tessera = self.start()
        self.assertEqual(self.title(tessera), "Tessera")
        board = self.go(tessera)
        # GO!'s own press slid the tile above the gap: the first move.
        self.wait_for_title(tessera, "Tessera - Earth, Easy - 1 move - 0:0")
        tessera.key("Up")            # the tile below the gap slides up
        self.wait_for_title(tessera, "Tessera - Earth, Easy - 2 moves - ")
        moved = tessera.wait_for_change(board)
        moved = tessera.wait_until_still()

        tessera.xdotool("keydown", "Tab")
        peek = tessera.wait_for_change(moved)
        tessera.xdotool("keyup", "Tab")
        back = tessera.wait_for_change(peek)
        back = tessera.wait_until_still()
        self.assertIsNone(ImageChops.difference(back, moved).getbbox())

        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        lines = tessera.recorded()
        # The arrow is recorded as the press it gave, in the middle of cell
        # (3, 2); Tab was the companion's alone.
        self.assertIn("click 265 99", lines)
        self.assertNotIn("key 0x4800", lines)
        self.assertNotIn("key 0x0F09", lines)
        self.assertEqual(tessera.errors().count("tessera:"), 0, tessera.errors())

    def test_the_menus_and_go_by_keys_alone(self):
        tessera = self.start()
        title = tessera.wait_until_still()
        # F10 opens PROJECT; two Rights go over to DIFFICULTY, two Downs light
        # Hard, Enter chooses it.
        tessera.key("F10")
        tessera.wait_for_change(title)
        for key in ("Right", "Right", "Down", "Down"):
            tessera.key(key)
            time.sleep(0.3)
        tessera.key("Return")
        time.sleep(0.5)
        # F2 deals.
        tessera.key("F2")
        self.wait_for_title(tessera, "Tessera - Earth, Hard - ")
        time.sleep(3)
        # Quit, the last of PROJECT's items (Up from none lit), and no order form.
        tessera.key("F10")
        time.sleep(0.5)
        tessera.key("Up")
        time.sleep(0.3)
        tessera.key("Return")
        tessera.wait_for_output("* And more...")
        while tessera.process.poll() is None:
            tessera.key("n")
            time.sleep(0.3)
        self.assertEqual(tessera.wait_for_end(), 0)
        lines = tessera.recorded()
        # The game had presses where a mouse would press: PROJECT, Hard, GO!,
        # then the right button and PROJECT (the bar was hidden), Quit; none
        # of the menu keys.
        presses = [line for line in lines if line.startswith(("click", "rclick"))]
        self.assertEqual(presses, ["click 40 17", "click 209 44", "click 260 17", "rclick 40 17", "click 40 17",
                          "click 65 66"])
        for word in ("0x4400", "0x3C00", "0x1C0D", "0x4D00", "0x5000", "0x4800"):
            self.assertNotIn("key " + word, lines)
        if os.environ.get("TESSERA_HEADLESS"):
            status, errors = replay(tessera.recording, self.folder)
            self.assertEqual(status, 0, errors)
    def test_numbers_and_moves_to_go_come_back_in_the_next_run(self):
        view_file = os.path.join(self.folder, ".local", "state", "tessera", "view")
        tessera = self.start()
        board = self.go(tessera)
        tessera.key("n")
        numbered = tessera.wait_for_change(board)
        tessera.key("m")
        self.wait_for_title(tessera, "Tessera - Earth, Easy - 1 move - ")
        deadline = time.monotonic() + PATIENCE_S
        while not self.title(tessera).endswith(" to go") and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertRegex(self.title(tessera), r" - \d+ to go$")
        self.assertIsNotNone(ImageChops.difference(numbered, board).getbbox())
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        with open(view_file, encoding="utf-8") as f:
            self.assertEqual(f.read(), "tessera-view 1\nnumbers=1\nto_go=1\n")

        # The next run shows both from its first game: N now takes the
        # numbers away, and that is kept.
        tessera = self.start()
        board = self.go(tessera)
        deadline = time.monotonic() + PATIENCE_S
        while not self.title(tessera).endswith(" to go") and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertRegex(self.title(tessera), r" - \d+ to go$")
        tessera.key("n")
        tessera.wait_for_change(board)
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        with open(view_file, encoding="utf-8") as f:
            self.assertEqual(f.read(), "tessera-view 1\nnumbers=0\nto_go=1\n")
        self.assertEqual(tessera.errors().count("tessera:"), 0, tessera.errors())

    def test_without_the_companion_the_arrows_are_the_games(self):
        tessera = self.start(settings={"TESSERA_COMPANION": "0"})
        self.go(tessera)
        tessera.key("Up")
        deadline = time.monotonic() + PATIENCE_S
        while "key 0x4800" not in tessera.recorded() and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertIn("key 0x4800", tessera.recorded())
        self.assertEqual(self.title(tessera), "Tessera")
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)

    def test_a_fresh_shuffle_deals_another_board(self):
        usual = self.go(self.start())
        send_close_request(self.display.name, self.run_.window)
        self.assertEqual(self.run_.wait_for_end(), 0)
        fresh = self.go(self.start(settings={"TESSERA_SHUFFLE": "fresh"}))
        self.assertIsNotNone(ImageChops.difference(usual, fresh).getbbox())


class CommandLineTest(unittest.TestCase):
    """The two options the front end takes before the game; no window."""

    def run_tessera(self, *args):
        env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        return subprocess.run([os.environ["TESSERA_DESKTOP"], *args], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, env=env, timeout=PATIENCE_S)

    def test_help_version_and_an_unknown_option(self):
        done = self.run_tessera("--help")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertTrue(done.stdout.startswith("Usage: tessera [PICTURE]"), done.stdout)
        done = self.run_tessera("--version")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertRegex(done.stdout, r"^tessera \d+\.\d+\.\d+\n$")
        done = self.run_tessera("--fullscreen")
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, "")
        self.assertEqual(done.stderr, "tessera: unknown option '--fullscreen' (tessera --help lists the options)\n")


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("skipped: no " + ", ".join(missing), file=sys.stderr)
        # CI installs them, so there a missing tool is a broken set-up, not a skip.
        sys.exit(1 if os.environ.get("CI") == "true" else SKIPPED)
    if not os.environ.get("TESSERA_DESKTOP"):
        print("TESSERA_DESKTOP is not set; run the test through ctest", file=sys.stderr)
        sys.exit(2)
    unittest.main()
