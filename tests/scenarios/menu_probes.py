"""Where the menu bar, its buttons and the drop-down menus lie on the screen,
and pixel probes that check a shot against those coordinates: frames, bevels,
captions, item rows and the highlighted item."""
import os

from PIL import Image

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

BAR = (2, 2, 317, 33)

# key: caption, x1, x2; every button spans rows 10..24.
BUTTONS = {
    1: ("PROJECT", 7, 73),
    4: ("PICTURE", 75, 141),
    2: ("DIFFICULTY", 143, 233),
    3: (" GO! ", 235, 285),
}
BUTTON_Y1, BUTTON_Y2 = 10, 24

# key: x1, y1, x2, y2, item texts (check marks as start-up sets them).
MENUS = {
    1: (7, 25, 123, 73, ["Load Session", "Save Session", "About", "Quit"]),
    4: (75, 25, 135, 63, ["Earth", "Rocks", "Grass"]),
    2: (143, 25, 275, 63, [">Easy", " Hard", " Mind Boggling"]),
    3: (235, 25, 319, 53, ["NEW", "CONTINUE"]),
}


def button_point(key):
    _, x1, x2 = BUTTONS[key]
    return ((x1 + x2) // 2, (BUTTON_Y1 + BUTTON_Y2) // 2)


def item_point(key, item):
    """A point inside the 11-row band of `item` (0 is the top margin, one past
    the last item the bottom margin)."""
    x1, y1, x2, y2, _ = MENUS[key]
    y = y1 + 1 if item == 0 else min(y1 + 11 * item - 3, y2 - 1)
    return ((x1 + x2) // 2, y)


def bottom_margin_point(key):
    x1, y1, x2, y2, _ = MENUS[key]
    return ((x1 + x2) // 2, y2 - 1)


def title_pixels():
    with Image.open(os.path.join(ASSETS, "title.pcx")) as image:
        return image.tobytes()


class Colours:
    """The indices the widgets draw with, as the colour lookup finds them in
    the shot's palette: nearest in 6-bit components, lowest index on ties."""

    def __init__(self, shot, dump):
        palette6 = [tuple(round(c * 63 / 255) for c in rgb) for rgb in shot.palette]

        def nearest(target):
            return min(range(256), key=lambda i: (sum((a - b) ** 2 for a, b in zip(palette6[i], target)), i))

        self.black = dump["BlackIndex"]
        self.white = dump["WhiteIndex"]
        self.base = nearest((25, 25, 25))
        self.dark = nearest((17, 17, 17))
        self.light = nearest((33, 33, 33))


def ink(shot, x1, y1, x2, y2, colour):
    """The pixels of `colour` in the inclusive rectangle."""
    return {(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1) if shot.at(x, y) == colour}


class Probes:
    """Assertions over a shot; `test` is the running unittest.TestCase."""

    def __init__(self, test, shot, colours):
        self.test, self.shot, self.c = test, shot, colours

    def box(self, x1, y1, x2, y2, raised=True):
        """Black frame, a two-pixel bevel, the base inside the bevel."""
        t, s, c = self.test, self.shot, self.c
        top_left, bottom_right = (c.light, c.dark) if raised else (c.dark, c.light)
        mx, my = (x1 + x2) // 2, (y1 + y2) // 2
        for point in ((x1, y1), (x2, y1), (x1, y2), (x2, y2), (mx, y1), (mx, y2), (x1, my), (x2, my)):
            t.assertEqual(s.at(*point), c.black, f"frame at {point}")
        for point in ((x1 + 1, y1 + 1), (x1 + 2, y1 + 2), (mx, y1 + 1), (mx, y1 + 2), (x1 + 1, my), (x1 + 2, my)):
            t.assertEqual(s.at(*point), top_left, f"top-left bevel at {point}")
        for point in ((x2 - 1, y2 - 1), (x2 - 2, y2 - 2), (mx, y2 - 1), (mx, y2 - 2), (x2 - 1, my), (x2 - 2, my),
                      (x2 - 1, y1 + 1), (x1 + 1, y2 - 1)):
            t.assertEqual(s.at(*point), bottom_right, f"bottom-right bevel at {point}")

    def text_ink(self, left, top, text, ink_set, what):
        """`ink_set` is text drawn in the 8 x 8 font from (left, top): inside
        the text's cells, with ink in the first and the last cell that hold a
        visible character."""
        t = self.test
        visible = [k for k, ch in enumerate(text) if ch != " "]
        if not visible:
            t.assertEqual(ink_set, set(), what)
            return
        t.assertTrue(ink_set, f"{what}: no ink")
        xs = [x for x, _ in ink_set]
        ys = [y for _, y in ink_set]
        t.assertGreaterEqual(min(ys), top, what)
        t.assertLessEqual(max(ys), top + 7, what)
        first, last = visible[0], visible[-1]
        t.assertTrue(left + 8 * first <= min(xs) <= left + 8 * first + 7, f"{what}: first ink at x {min(xs)}")
        t.assertTrue(left + 8 * last <= max(xs) <= left + 8 * last + 7, f"{what}: last ink at x {max(xs)}")

    def button(self, key, pressed=False):
        """A raised button has its caption in black from x1 + 5, a pressed one
        sunken with the caption in white from x1 + 6; both from y1 + 4.
        Returns the caption's ink."""
        caption, x1, x2 = BUTTONS[key]
        y1, y2 = BUTTON_Y1, BUTTON_Y2
        self.box(x1, y1, x2, y2, raised=not pressed)
        colour = self.c.white if pressed else self.c.black
        caption_ink = ink(self.shot, x1 + 3, y1 + 3, x2 - 3, y2 - 3, colour)
        self.text_ink(x1 + (6 if pressed else 5), y1 + 4, caption, caption_ink, f"caption of {caption!r}")
        for y in range(y1 + 3, y2 - 2):
            for x in range(x1 + 3, x2 - 2):
                if (x, y) not in caption_ink:
                    self.test.assertEqual(self.shot.at(x, y), self.c.base, f"inside {caption!r} at {(x, y)}")
        return caption_ink

    def menu(self, key, items=None, white_item=0):
        """A raised box whose item i is drawn from (x1 + 10, y1 + 6 + 10 (i - 1)),
        black, or white for `white_item`; nothing else inside. Returns each
        item's ink."""
        x1, y1, x2, y2, default_items = MENUS[key]
        items = default_items if items is None else items
        self.box(x1, y1, x2, y2)
        inks = []
        all_ink = set()
        for i, text in enumerate(items, start=1):
            top = y1 + 6 + 10 * (i - 1)
            colour = self.c.white if i == white_item else self.c.black
            item_ink = ink(self.shot, x1 + 3, top, x2 - 3, top + 7, colour)
            self.text_ink(x1 + 10, top, text, item_ink, f"item {i} {text!r}")
            inks.append(item_ink)
            all_ink |= item_ink
        for y in range(y1 + 3, y2 - 2):
            for x in range(x1 + 3, x2 - 2):
                if (x, y) not in all_ink:
                    self.test.assertEqual(self.shot.at(x, y), self.c.base, f"inside menu {key} at {(x, y)}")
        return inks

    def bar(self):
        """The bar's box, with the columns between the buttons and the strip
        below them in the base shade."""
        self.box(*BAR)
        for x in (74, 142, 234):
            for y in range(BUTTON_Y1, BUTTON_Y2 + 1):
                self.test.assertEqual(self.shot.at(x, y), self.c.base, f"between buttons at {(x, y)}")
        for x in range(5, 315):
            for y in (5, 6, 7, 8, 9, 25, 26, 27, 28, 29, 30):
                self.test.assertEqual(self.shot.at(x, y), self.c.base, f"bar at {(x, y)}")
