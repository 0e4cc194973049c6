"""The player's own picture, headless (--companion --own-picture FILE): it
takes the place of the picture chosen at start, the board after GO! shows its
colours while the menus look as with the built-in pictures, the title names
it, a session saved with it loads with it, and a file that is no picture is
said in one line and changes nothing.
"""
import io
import os
import tempfile
import unittest

from PIL import Image

import harness
import menu_probes
import session_file_test

OPENING = "wait 2000\nclick 260 17\nwait 3000\n"
SHOW_BAR = "rclick 160 100\nwait 500\n"


def image_file(folder, name, picture):
    path = os.path.join(folder, name)
    picture.save(path)
    return path


def halves():
    """Red on the left, blue on the right, in the 4:3 shape."""
    picture = Image.new("RGB", (400, 300), (200, 30, 30))
    picture.paste((30, 30, 200), (200, 0, 400, 300))
    return picture


def play(script, picture=None, folder=None):
    options = ["--companion", "--records", "none"]
    if picture:
        options += ["--own-picture", picture]
    return harness.run(script, options=options, folder=folder)


class OwnPictureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.mkdtemp(prefix="tessera-own-")
        cls.png = image_file(cls.files, "beach.png", halves())
        script = OPENING + "dump go.json\nshot go.png\n" + SHOW_BAR + "shot bar.png\n"
        cls.own = play(script, cls.png)
        cls.built_in = play(script)

    def test_the_board_shows_the_pictures_colours(self):
        self.assertEqual(self.own.status, 3, self.own.stderr)  # the script ends with the game still on
        # The tiles are shuffled: both halves' colours, within the palette's
        # reach, fill most of the board between them.
        shot = self.own.shot("go.png")
        colours = [shot.rgb(x, y) for y in range(0, 200, 4) for x in range(0, 320, 4)]
        red = sum(1 for r, g, b in colours if abs(r - 200) < 16 and abs(g - 30) < 16 and abs(b - 30) < 16)
        blue = sum(1 for r, g, b in colours if abs(r - 30) < 16 and abs(g - 30) < 16 and abs(b - 200) < 16)
        self.assertGreater(red, len(colours) // 4)
        self.assertGreater(blue, len(colours) // 4)

    def test_the_menus_look_as_with_the_built_in_pictures(self):
        own, built_in = self.own.shot("bar.png"), self.built_in.shot("bar.png")
        x1, y1, x2, y2 = menu_probes.BAR
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.assertEqual(own.rgb(x, y), built_in.rgb(x, y), (x, y))

    def test_the_title_names_it(self):
        self.assertTrue(self.own.dump("go.json")["title"].startswith("Tessera - beach.png, Easy - "),
                        self.own.dump("go.json")["title"])

    def test_a_session_saved_with_it_loads_with_it(self):
        saving = play(OPENING + SHOW_BAR + session_file_test.command(2) + "wait 500\nshot saved.png\n", self.png)
        loading = play("wait 2000\n" + session_file_test.command(1) + "wait 8000\nshot loaded.png\n", self.png,
                       folder=saving.folder)
        saved, loaded = saving.shot("saved.png"), loading.shot("loaded.png")
        for x, y in ((40, 100), (280, 100), (160, 150)):
            self.assertEqual(loaded.rgb(x, y), saved.rgb(x, y), (x, y))

    def test_a_name_that_is_not_utf8_still_gives_the_whole_dump(self):
        # A Latin-1 file name: its odd byte is one U+FFFD in the title, and the
        # dump keeps the game's state and every status field beside it.
        name = os.fsdecode(b"caf\xe9.png")
        run = play(OPENING + "dump go.json\n", image_file(self.files, name, halves()))
        dump = run.dump("go.json")   # strict UTF-8 and JSON, or it throws
        self.assertTrue(dump["title"].startswith("Tessera - caf\ufffd.png, Easy - "), dump["title"])
        self.assertEqual(dump, {**self.own.dump("go.json"), "title": dump["title"]})

    def test_a_name_with_control_characters_is_shown_clean_and_cut(self):
        # What a terminal would obey, line breaks and a bell: each one U+FFFD
        # in the title, which shows 64 characters of the name and an ellipsis.
        name = "ctl\x1b[31mred\nnew\rline\a" + "\u65e5" * 70 + ".png"
        run = play(OPENING + "dump go.json\n", image_file(self.files, name, halves()))
        title = run.dump("go.json")["title"]
        shown = "ctl\ufffd[31mred\ufffdnew\ufffdline\ufffd" + "\u65e5" * (64 - 21) + "\u2026"
        self.assertEqual(title, self.own.dump("go.json")["title"].replace("beach.png", shown))

    def test_a_file_that_is_no_picture_is_said_and_changes_nothing(self):
        for name, data in (("notes.png", b"not a picture at all"), ("empty.jpg", b"")):
            with self.subTest(name):
                path = os.path.join(self.files, name)
                with open(path, "wb") as f:
                    f.write(data)
                run = play(OPENING + "dump go.json\nshot go.png\n", path)
                lines = run.stderr.splitlines()
                self.assertEqual(len([line for line in lines if "--own-picture" in line]), 1, run.stderr)
                self.assertTrue(run.dump("go.json")["title"].startswith("Tessera - Earth, Easy"))
                self.assertEqual(run.shot("go.png").pixels, self.built_in.shot("go.png").pixels)


if __name__ == "__main__":
    unittest.main()
