"""The menu bar and each drop-down menu as they are drawn, checked pixel by
pixel against their coordinates: frames, bevels, captions raised and
pressed, item rows, the item under the pointer in white, and the screen
under each menu given back when it closes."""
import unittest

import harness
from menu_probes import BAR, BUTTONS, MENUS, Colours, Probes, button_point, item_point, title_pixels

START = "wait 1500\n"


def click(point):
    return f"click {point[0]} {point[1]}\nwait 300\n"


def move(point):
    return f"move {point[0]} {point[1]}\nwait 300\n"


def shots(name):
    return f"shot {name}.png\ndump {name}.json\n"


class MenuDrawingTest(unittest.TestCase):
    """One run: the bar; then PROJECT, PICTURE and DIFFICULTY each opened,
    with item 2 under the pointer, and closed again; then a game, the bar
    brought back and the GO! menu opened."""

    @classmethod
    def setUpClass(cls):
        script = START + shots("bar")
        for key in (1, 4, 2):
            script += click(button_point(key)) + shots(f"open{key}")
            script += move(item_point(key, 2)) + shots(f"highlight{key}")
            script += click(button_point(key)) + shots(f"closed{key}")
        script += click(button_point(3)) + "wait 4000\n" + "rclick 160 100\nwait 300\n"
        script += click(button_point(3)) + shots("open3")
        script += move(item_point(3, 2)) + shots("highlight3")
        cls.run_ = harness.run(script)
        cls.bar = cls.run_.shot("bar.png")
        cls.colours = Colours(cls.bar, cls.run_.dump("bar.json"))

    def probes(self, name):
        """Probes of a shot, with the colours of its own palette (the GO!
        menu is drawn over a photograph)."""
        shot = self.run_.shot(f"{name}.png")
        return Probes(self, shot, Colours(shot, self.run_.dump(f"{name}.json")))

    def test_the_run_ended_only_when_the_script_did(self):
        self.assertEqual(self.run_.status, 3, self.run_.stderr)
        self.assertIn("script ended", self.run_.stderr)

    def test_the_colours_are_distinct(self):
        c = self.colours
        self.assertEqual(len({c.black, c.dark, c.base, c.light, c.white}), 5)

    def test_the_bar_and_its_raised_buttons(self):
        p = self.probes("bar")
        p.bar()
        for key in BUTTONS:
            with self.subTest(button=key):
                p.button(key)

    def test_the_title_shows_around_the_bar(self):
        title = title_pixels()
        x1, y1, x2, y2 = BAR
        for y in range(200):
            for x in range(320):
                if not (x1 <= x <= x2 and y1 <= y <= y2):
                    self.assertEqual(self.bar.at(x, y), title[y * 320 + x], (x, y))

    def test_each_open_menu_under_its_pressed_button(self):
        for key in (1, 4, 2, 3):
            with self.subTest(menu=key):
                p = self.probes(f"open{key}")
                p.menu(key)
                p.button(key, pressed=True)
                for other in BUTTONS:
                    if other != key:
                        p.button(other)
                dump = self.run_.dump(f"open{key}.json")
                self.assertEqual([m["Open"] for m in dump["menus"]], [m["Key"] == key for m in dump["menus"]])

    def test_a_pressed_caption_is_the_raised_one_one_pixel_right_in_white(self):
        for key in (1, 4, 2):
            with self.subTest(button=key):
                raised = self.probes("bar").button(key)
                pressed = self.probes(f"open{key}").button(key, pressed=True)
                self.assertEqual(pressed, {(x + 1, y) for x, y in raised})

    def test_the_item_under_the_pointer_is_white_and_only_its_text_changed(self):
        for key in (1, 4, 2, 3):
            with self.subTest(menu=key):
                plain_probes, lit_probes = self.probes(f"open{key}"), self.probes(f"highlight{key}")
                plain_shot, lit_shot = plain_probes.shot, lit_probes.shot
                plain = plain_probes.menu(key)
                lit = lit_probes.menu(key, white_item=2)
                self.assertEqual(lit[1], plain[1])
                changed = {(i % 320, i // 320) for i in range(320 * 200) if plain_shot.pixels[i] != lit_shot.pixels[i]}
                self.assertEqual(changed, plain[1])

    def test_closing_gives_the_bar_back_pixel_for_pixel(self):
        for key in (1, 4, 2):
            with self.subTest(menu=key):
                self.assertEqual(self.run_.shot(f"closed{key}.png").pixels, self.bar.pixels)

    def test_the_go_menu_reaches_the_last_column(self):
        p = self.probes("open3")
        x1, y1, x2, y2, _ = MENUS[3]
        self.assertEqual(x2, 319)
        for y in range(y1, y2 + 1):
            self.assertEqual(p.shot.at(319, y), p.c.black, (319, y))


if __name__ == "__main__":
    unittest.main(verbosity=2)
