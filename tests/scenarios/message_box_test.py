"""The About marquee and the victory sequence under the headless runner.

About scrolls until a click and gives the screen back; the click that ends it
is then handled by the event loop. A solved puzzle turns the picture's colours
ten steps, scrolls the victory text in white until a click, shows "Thanks!"
and plays bells, fanfare and cadence before the program ends.
"""
import os
import sys
import unittest

import harness

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_test  # noqa: E402  (the board read from a dump and its solution)

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SOUND_SIZES = {os.path.getsize(os.path.join(ASSETS, f"sound{k}.voc")): k for k in range(1, 8)}
ABOUT_BOX = (10, 85, 309, 105)


def codes(run):
    return [SOUND_SIZES.get(size) for _, _, size in run.sound_log_lines]


def region(shot, x1, y1, x2, y2):
    return [shot.at(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)]


class AboutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # PROJECT, About; shots while it scrolls; then a click on PICTURE.
        cls.run_ = harness.run("""\
wait 2000
shot before.png
click 40 17
wait 500
click 60 55
wait 300
shot scrolling.png
wait 45
shot later.png
wait 1000
click 100 17
wait 1000
shot after.png
dump after.json
""")

    def test_the_notice_scrolls_one_pixel_a_step(self):
        scrolling = self.run_.shot("scrolling.png")
        later = self.run_.shot("later.png")
        # Ink of the notice in the box's dark shade, and it moves left: some
        # shift of the later shot's inside matches the earlier one's.
        x1, y1, x2, y2 = 40, 88, 297, 102
        earlier_rows = region(scrolling, x1, y1, x2, y2)
        self.assertNotEqual(len(set(earlier_rows)), 1, "nothing drawn in the box")
        shifts = [s for s in range(1, 20)
                  if region(later, x1 - s, y1, x2 - s, y2) == earlier_rows]
        self.assertTrue(shifts, "the later picture is not the earlier one moved left")

    def test_the_click_that_ends_it_opens_the_picture_menu_and_the_box_is_gone(self):
        after = self.run_.dump("after.json")
        open_menus = [m["Key"] for m in after["menus"] if m["Open"]]
        self.assertEqual(open_menus, [4])
        before = self.run_.shot("before.png")
        shot = self.run_.shot("after.png")
        self.assertEqual(region(shot, *ABOUT_BOX), region(before, *ABOUT_BOX))
        self.assertEqual(codes(self.run_), [3, 7])


class VictoryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        opening = harness.run(game_test.OPENING)
        go = opening.dump("go.json")
        clicks = game_test.solve(game_test.numbers(go))
        script = game_test.OPENING
        for column, row in clicks:
            cell = go["board"][column - 1][row - 1]
            script += (f"click {cell['X'] + game_test.TILE_WIDTH // 2} "
                       f"{cell['Y'] + game_test.TILE_HEIGHT // 2}\nwait 1000\n")
        # The last slide ends well within the second after its click; the
        # flourish follows. Shots every 4 ms catch the palette's steps.
        script = script[:-len("wait 1000\n")]
        script += "".join(f"wait 4\nshot turn{i:03}.png\n" for i in range(150))
        script += "wait 8000\nshot text.png\nclick 160 150\nwait 500\nshot thanks.png\ndump thanks.json\n"
        script += "wait 10000\nkey n\n"
        cls.turns = 150
        cls.run_ = harness.run(script)

    def test_the_palette_turns_ten_steps_and_entry_255_stays(self):
        final = self.run_.shot("thanks.png").palette
        seen = set()
        for i in range(self.turns):
            palette = self.run_.shot(f"turn{i:03}.png").palette
            for k in range(1, 11):
                if all(palette[j] == final[(j - k) % 255] for j in range(255)):
                    self.assertEqual(palette[255], final[255])
                    seen.add(k)
        # Each step is shown for a retrace or more; a 4 ms grid sees most.
        self.assertGreaterEqual(len(seen), 8, f"steps seen: {sorted(seen)}")

    def test_white_text_scrolls_then_thanks_stands_alone(self):
        dump = self.run_.dump("thanks.json")
        white = dump["WhiteIndex"]
        text = self.run_.shot("text.png")
        self.assertGreater(region(text, 13, 92, 306, 107).count(white), 0)
        thanks = self.run_.shot("thanks.png")
        self.assertEqual(region(thanks, 13, 83, 306, 115).count(white), 0)
        inside = region(thanks, 13, 83, 306, 115)
        base = thanks.at(20, 100)
        ink = [(x, y) for y in range(83, 116) for x in range(13, 307) if thanks.at(x, y) != base]
        self.assertTrue(ink, "no Thanks!")
        self.assertEqual(min(x for x, _ in ink) // 8, 131 // 8)
        self.assertGreaterEqual(min(x for x, _ in ink), 131)
        self.assertLessEqual(max(x for x, _ in ink), 131 + 55)
        self.assertTrue(all(92 <= y <= 107 for _, y in ink))
        self.assertGreater(len(set(inside)), 1)

    def test_bells_fanfare_cadence_and_the_end(self):
        self.assertEqual(codes(self.run_)[-3:], [1, 5, 4])
        self.assertNotIn("script ended", self.run_.stderr)
        self.assertEqual(self.run_.status, 0, self.run_.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
