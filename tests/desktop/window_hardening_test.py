"""tessera in its window on a virtual X server, where nothing outside the
program holds the window, ends it early or is lost: a printer that takes
nothing, a spooler that never ends, standard output closed early, a
remembered or asked-for size larger than the screen, a recording name that
is no file.

Run by ctest as desktop_window_hardening, beside window_test.py (whose
helpers it uses); skipped (77) as that is.
"""
import os
import sys
import time
import unittest

from PIL import Image

from window_test import SKIPPED, CompanionTest, WindowTest, missing_tools, send_close_request

ORDER_FORM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "ODERFORM.TXT")


def printed_order_form():
    """The bytes the game sends the printer for the built-in order form."""
    with open(ORDER_FORM, "rb") as f:
        lines = f.read().split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return b"".join(b"     " + line + b"\r\n" for line in lines) + b"\x0c\r\n"


class HardeningTest(unittest.TestCase):
    """Nothing outside the program holds the window, ends it or is lost."""

    setUp = WindowTest.setUp
    tearDown = WindowTest.tearDown
    start = WindowTest.start
    title = CompanionTest.title
    wait_for_title = CompanionTest.wait_for_title
    go = CompanionTest.go

    def test_a_failed_print_stays_on_the_screen_until_a_key_or_the_close_button(self):
        # A FIFO nobody reads is a printer that is switched off.
        fifo = os.path.join(self.folder, "printer")
        os.mkfifo(fifo)
        tessera = self.start(settings={"TESSERA_PRINTER": fifo})
        tessera.quit_to_the_closing_question()
        tessera.key("y")
        tessera.wait_for_output("Please view the file: ODERFORM.TXT for ordering information")
        # The lines stay to be read, in the window.
        time.sleep(1)
        tessera.assert_running()
        shot = tessera.wait_until_still()
        tessera.key("space")
        self.assertEqual(tessera.wait_for_end(), 0)
        self.assertIn("Unable to access printer....", tessera.output())
        self.assertEqual(tessera.errors(), "")
        self.assertGreater(len(shot.getcolors(1 << 16)), 1)

        # No spooler at all: the same lines, and the close button ends it.
        bin_folder = os.path.join(self.folder, "bin")
        os.makedirs(bin_folder)
        tessera = self.start(settings={"PATH": bin_folder})
        tessera.quit_to_the_closing_question()
        tessera.key("y")
        tessera.wait_for_output("Please view the file: ODERFORM.TXT for ordering information")
        time.sleep(1)
        tessera.assert_running()
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)

    def test_a_print_that_goes_through_ends_at_once_and_a_stuck_spooler_is_stopped(self):
        printed = os.path.join(self.folder, "printed")
        tessera = self.start(settings={"TESSERA_PRINTER": printed})
        tessera.quit_to_the_closing_question()
        tessera.key("y")
        self.assertEqual(tessera.wait_for_end(), 0)
        with open(printed, "rb") as f:
            self.assertEqual(f.read(), printed_order_form())

        # A spooler that takes the job and never ends: the window goes at
        # once, the spooler is stopped after its time and the failure said.
        bin_folder = os.path.join(self.folder, "bin")
        os.makedirs(bin_folder)
        spooled = os.path.join(self.folder, "spooled")
        lp = os.path.join(bin_folder, "lp")
        with open(lp, "w", encoding="utf-8") as f:
            f.write(f'#!/bin/sh\necho $$ > "{lp}.pid"\ncat > "{spooled}"\nexec sleep 1000\n')
        os.chmod(lp, 0o755)
        tessera = self.start(settings={"PATH": bin_folder + ":/usr/bin:/bin"})
        tessera.quit_to_the_closing_question()
        tessera.key("y")
        self.assertEqual(tessera.wait_for_end(), 0)
        self.assertEqual(tessera.errors(),
                         "tessera: the print job failed: lp did not finish within 10 s and was stopped\n")
        with open(spooled, "rb") as f:
            self.assertEqual(f.read(), printed_order_form())
        with open(lp + ".pid", encoding="utf-8") as f:
            with self.assertRaises(ProcessLookupError):
                os.kill(int(f.read()), 0)

    def test_standard_output_closed_early_ends_nothing_early(self):
        # As `tessera | true`: the reader is gone before anything is written.
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            tessera = self.start(stdout=write_end)
        finally:
            os.close(write_end)
        tessera.wait_until_still()
        tessera.xdotool("windowmove", str(tessera.window), "30", "40")
        title = tessera.wait_until_still()
        tessera.click(40, 17)
        tessera.wait_for_change(title)
        tessera.wait_until_still()
        tessera.click(40, 66)
        while tessera.process.poll() is None:
            tessera.key("n")
            time.sleep(0.3)
        self.assertEqual(tessera.wait_for_end(), 0)
        # Its settings were kept as in any other run.
        with open(os.path.join(self.folder, "config", "tessera", "window.conf"), encoding="utf-8") as f:
            self.assertIn("x=30\ny=40\n", f.read())

    def test_a_remembered_or_asked_size_larger_than_the_screen_is_cut_to_it(self):
        settings = os.path.join(self.folder, "config", "tessera")
        os.makedirs(settings)
        conf = os.path.join(settings, "window.conf")
        with open(conf, "w", encoding="utf-8") as f:
            f.write("x=0\ny=0\nwidth=20000\nheight=16385\nfullscreen=0\n")
        tessera = self.start()
        self.assertEqual(tessera.geometry()[2:], (1280, 1024))  # the virtual screen
        tessera.wait_until_still()
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        self.assertEqual(tessera.errors(), f"tessera: the window size 20000 x 16385 in {conf} is larger than the "
                                           "display; opening it at 1280 x 1024\n")

        # The largest scale asked for: the largest whole scale that fits.
        os.remove(conf)
        tessera = self.start(settings={"TESSERA_SCALE": "16"})
        self.assertEqual(tessera.geometry()[2:], (1280, 960))
        tessera.wait_until_still()
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        self.assertEqual(tessera.errors(), "tessera: the window size 5120 x 3840 of TESSERA_SCALE=16 is larger than "
                                           "the display; opening it at 1280 x 960 (TESSERA_SCALE=4)\n")

    def test_a_recording_name_that_is_no_regular_file_costs_one_line(self):
        # A FIFO nobody reads, its name with what a terminal would obey.
        fifo = os.path.join(self.folder, "record\x1b[2J")
        os.mkfifo(fifo)
        tessera = self.start(settings={"TESSERA_RECORD": fifo})
        tessera.wait_until_still()
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        shown = os.path.join(self.folder, "record\\x1b[2J")
        self.assertEqual(tessera.errors(), f'tessera: cannot write the recording to "{shown}" (not a regular file); '
                                           "playing without recording\n")

    def test_a_picture_name_with_control_characters_is_shown_and_kept_clean(self):
        start = "ctl\x1b[31mred\nnew\rline\a"
        path = os.path.join(self.folder, start + "\u65e5" * 70 + ".png")
        Image.new("RGB", (400, 300), (200, 30, 30)).save(path)
        tessera = self.start(settings={"TESSERA_PICTURE": path})
        self.go(tessera)
        clean = "ctl\ufffd[31mred\ufffdnew\ufffdline\ufffd"
        title = self.wait_for_title(tessera, f"Tessera - {clean}" + "\u65e5" * (64 - 21) + "\u2026, Easy - ")
        for control in "\x1b\n\r\a":
            self.assertNotIn(control, title)
        with open(os.path.join(self.folder, "data", "tessera", "picture-1.name"), encoding="utf-8") as f:
            self.assertEqual(f.read(), clean + "\u65e5" * 70 + ".png")
        send_close_request(self.display.name, tessera.window)
        self.assertEqual(tessera.wait_for_end(), 0)
        self.assertEqual(tessera.errors(), "")


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("skipped: no " + ", ".join(missing), file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") == "true" else SKIPPED)
    if not os.environ.get("TESSERA_DESKTOP"):
        print("TESSERA_DESKTOP is not set; run the test through ctest", file=sys.stderr)
        sys.exit(2)
    unittest.main()
