"""Start-up and shutdown, headless: the title fading in under the menu bar,
the start-up sound, Quit and the sound it waits for, a picture number that
names no picture, and the error box of a missing mouse driver."""
import os
import unittest

from PIL import Image

import harness

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PROJECT_BUTTON = (40, 17)
QUIT_ITEM = (40, 66)        # item 4 of the PROJECT menu
GO_BUTTON = (260, 17)

# After Quit the closing screen may ask a question; a key long after the
# wipe answers it, and is never seen by a program that has already ended.
QUIT_AT_LEISURE = f"""\
click {PROJECT_BUTTON[0]} {PROJECT_BUTTON[1]}
wait 300
click {QUIT_ITEM[0]} {QUIT_ITEM[1]}
wait 60000
key n
"""


def asset(name):
    with open(os.path.join(ASSETS, name), "rb") as f:
        return f.read()


def palette_6bit(pcx):
    """The picture's palette as the hardware holds it: 6-bit components."""
    return [b >> 2 for b in pcx[-768:]]


def widened(component):
    return round(component * 255 / 63)


def voice_length_ms(voc):
    """How long a Creative Voice File of one sound block plays."""
    block_length = voc[27] | voc[28] << 8 | voc[29] << 16
    samples = block_length - 2
    rate = 1_000_000 / (256 - voc[30])
    return samples * 1000 / rate


def title_pixels():
    with Image.open(os.path.join(ASSETS, "title.pcx")) as image:
        return image.tobytes()


def luminance(rgb):
    return sum(rgb)


class NormalStartTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.run_ = harness.run("wait 1500\nshot start.png\ndump start.json\nwait 4000\n" + QUIT_AT_LEISURE)
        cls.shot = cls.run_.shot("start.png")
        cls.dump = cls.run_.dump("start.json")

    def test_exit_status_and_no_report(self):
        self.assertEqual(self.run_.status, 0, self.run_.stderr)
        self.assertNotIn("Exit =", self.run_.stdout)
        self.assertNotIn("Not enough memory", self.run_.stdout)

    def test_palette_faded_in_to_the_title_palette(self):
        expected = palette_6bit(asset("title.pcx"))
        for entry in range(256):
            rgb = tuple(widened(c) for c in expected[entry * 3:entry * 3 + 3])
            self.assertEqual(self.shot.palette[entry], rgb, f"entry {entry}")

    def test_title_around_the_menu_bar(self):
        title = title_pixels()
        self.assertEqual(len(title), 320 * 200)
        for y in list(range(0, 2)) + list(range(34, 200)):
            row = self.shot.pixels[y * 320:(y + 1) * 320]
            self.assertEqual(row, title[y * 320:(y + 1) * 320], f"row {y}")
        for y in range(2, 34):
            for x in (0, 1, 318, 319):
                self.assertEqual(self.shot.at(x, y), title[y * 320 + x], f"({x}, {y})")

    def test_menu_bar_over_the_title(self):
        black, grey = self.dump["BlackIndex"], self.dump["GreyIndex"]
        for corner in ((2, 2), (317, 2), (2, 33), (317, 33)):
            self.assertEqual(self.shot.at(*corner), black, corner)
        self.assertEqual(self.shot.at(5, 28), grey)           # inside the bar, below the buttons
        # The PROJECT button's frame, raised.
        self.assertEqual(self.shot.at(7, 10), black)
        self.assertEqual(self.shot.at(73, 24), black)
        light, dark = self.shot.rgb(8, 17), self.shot.rgb(72, 17)
        self.assertGreater(luminance(light), luminance(self.shot.rgb(5, 28)))
        self.assertLess(luminance(dark), luminance(self.shot.rgb(5, 28)))

    def test_state_after_start_up(self):
        d = self.dump
        self.assertEqual(d["PictureIndex"], 1)
        self.assertEqual(d["GridSize"], 3)
        self.assertEqual(d["Difficulty"], 1)
        self.assertIs(d["MenuVisible"], True)
        self.assertIs(d["GameStarted"], False)
        self.assertEqual((d["BlackIndex"], d["GreyIndex"], d["WhiteIndex"]), (0, 2, 255))
        self.assertIs(d["SoundAvailable"], True)
        self.assertEqual(d["SoundQueue"], [])
        # The fade is the last instrumented routine of the start-up; nothing
        # failed.
        self.assertEqual(d["CurrentProc"], "Procedure Fade_Palette_From_Black")
        self.assertEqual(d["ErrorMessage"], "")
        self.assertEqual([b["Key"] for b in d["buttons"]], [1, 4, 2, 3])
        self.assertTrue(all(b["Enabled"] and not b["Pressed"] for b in d["buttons"]))
        self.assertEqual([m["Key"] for m in d["menus"]], [1, 4, 2, 3])
        self.assertTrue(all(not m["Open"] for m in d["menus"]))
        self.assertEqual(d["menus"][2]["Items"], ">Easy@ Hard@ Mind Boggling@")
        self.assertEqual(d["cursor_hidden"], 0)

    def test_start_up_sound_then_the_quit_sound(self):
        log = self.run_.sound_log_lines
        self.assertEqual(len(log), 2, log)
        start, end, size = log[0]
        startup = asset("sound3.voc")
        self.assertEqual(size, len(startup))
        self.assertLessEqual(start, 20)
        self.assertAlmostEqual(end - start, voice_length_ms(startup), delta=2)
        # Quit was chosen long after the start-up sound: its own sound is
        # heard to the end before the program goes on.
        start, end, size = log[1]
        quit_sound = asset("sound4.voc")
        self.assertEqual(size, len(quit_sound))
        self.assertGreater(start, 5500)
        self.assertAlmostEqual(end - start, voice_length_ms(quit_sound), delta=2)


class QuitWhileSoundPlaysTest(unittest.TestCase):
    def test_playing_sound_is_finished_and_the_quit_sound_never_starts(self):
        run = harness.run("wait 1500\n" + QUIT_AT_LEISURE)
        self.assertEqual(run.status, 0, run.stderr)
        startup = asset("sound3.voc")
        self.assertEqual(len(run.sound_log_lines), 1, run.sound_log_lines)
        start, end, size = run.sound_log_lines[0]
        self.assertEqual(size, len(startup))
        self.assertAlmostEqual(end - start, voice_length_ms(startup), delta=2)


class PictureNumberTest(unittest.TestCase):
    """Picture 4 names no picture: GO! shows it, which leaves the screen (the
    title) as it was, so the board is cut from the title exactly as with
    picture 0, which draws the title again."""

    SCRIPT = f"""\
wait 1500
dump before.json
click {GO_BUTTON[0]} {GO_BUTTON[1]}
wait 4000
shot board.png
dump board.json
"""

    def play(self, number):
        run = harness.run(self.SCRIPT, args=[number], options=["--grace", "0"])
        return run, run.shot("board.png"), run.dump("board.json")

    def test_picture_four_keeps_the_screen(self):
        run4, shot4, dump4 = self.play("4")
        self.assertEqual(run4.dump("before.json")["PictureIndex"], 4)
        run0, shot0, dump0 = self.play("0")
        self.assertEqual(dump4["PictureIndex"], 4)
        self.assertIs(dump4["GameStarted"], True)
        self.assertEqual(shot4.pixels, shot0.pixels)
        self.assertEqual(shot4.palette, shot0.palette)
        self.assertEqual((dump4["BlackIndex"], dump4["GreyIndex"], dump4["WhiteIndex"]),
                         (dump0["BlackIndex"], dump0["GreyIndex"], dump0["WhiteIndex"]))
        # The comparison means something: Earth makes another board.
        run1, shot1, _ = self.play("1")
        self.assertNotEqual(shot4.pixels, shot1.pixels)


class MissingMouseTest(unittest.TestCase):
    CAPTION_TOP = 97  # one row below the centre of the 8-pixel font in (0, 80)-(319, 120)

    @classmethod
    def setUpClass(cls):
        cls.run_ = harness.run("wait 1000\nshot box.png\ndump box.json\nkey space\n", options=["--no-mouse"])
        cls.shot = cls.run_.shot("box.png")

    def test_error_box_across_the_screen(self):
        shot = self.shot
        black = (0, 0, 0)
        for corner in ((0, 80), (319, 80), (0, 120), (319, 120)):
            self.assertEqual(shot.rgb(*corner), black, corner)
        # The raised bevel: light at the top and left, dark at the right and
        # bottom, the base in between.
        base = shot.rgb(160, 84)
        self.assertGreater(luminance(shot.rgb(160, 81)), luminance(base))
        self.assertGreater(luminance(shot.rgb(1, 90)), luminance(base))
        self.assertLess(luminance(shot.rgb(318, 90)), luminance(base))
        self.assertLess(luminance(shot.rgb(160, 119)), luminance(base))
        # Outside the box the screen is as the graphics mode left it.
        background = shot.at(160, 40)
        for y in (79, 121):
            self.assertTrue(all(shot.at(x, y) == background for x in range(320)), f"row {y}")

    def test_caption_fills_the_width_from_the_left_edge(self):
        shot = self.shot
        rows = range(self.CAPTION_TOP, self.CAPTION_TOP + 8)

        def black_in(columns):
            return any(shot.rgb(x, y) == (0, 0, 0) for y in rows for x in columns)

        # The first character cell, past the frame column, and the last one
        # hold caption pixels; the rows just above and below the caption none.
        self.assertTrue(black_in(range(1, 8)))
        self.assertTrue(black_in(range(312, 319)))
        for y in (self.CAPTION_TOP - 1, self.CAPTION_TOP + 8):
            self.assertFalse(any(shot.rgb(x, y) == (0, 0, 0) for x in range(3, 317)), f"row {y}")

    def test_diagnostics_while_the_box_waits(self):
        dump = self.run_.dump("box.json")
        self.assertEqual(dump["ErrorMessage"], "Error initializing mouse.")
        self.assertEqual(dump["CurrentProc"], "Procedure DrawBox_Out")

    def test_report_after_the_key(self):
        run = self.run_
        self.assertEqual(run.status, 1, run.stderr)
        self.assertEqual(run.text_lines[0], "Exit = 1 Addr =")
        self.assertEqual(run.text_lines[1], "Error: Not enough memory")
        self.assertTrue(all(line == "" for line in run.text_lines[2:]), run.text_lines)
        # Standard output keeps the blank after the label.
        self.assertIn("Exit = 1 Addr = \nError: Not enough memory\n", run.stdout.replace("\r\n", "\n"))
        self.assertEqual(run.sound_log_lines[0][2], len(asset("sound3.voc")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
