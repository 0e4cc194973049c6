"""The closing screen after Quit, headless: the wipe the time of day chooses
seen half way, the notice and its question on the text screen, the order form
shipped with the game on the printer, and a missing form or printer told on
the screen; the program ends with 0 every time."""
import os
import unittest

import harness
from menu_probes import ASSETS, button_point, item_point, title_pixels

PROJECT = 1
QUIT = (f"click {button_point(PROJECT)[0]} {button_point(PROJECT)[1]}\nwait 300\n"
        f"click {item_point(PROJECT, 4)[0]} {item_point(PROJECT, 4)[1]}\n")
PROMPT = "Would you like to print out an order form? (Y/N):"


def order_form():
    with open(os.path.join(ASSETS, "ODERFORM.TXT"), "rb") as f:
        return f.read()


def quit_and_answer(key, before_answer=""):
    """Quit at 2 s without a sound card (the wipe starts at once), the text
    screen at the question, then the answer."""
    return "wait 2000\n" + QUIT + "wait 5000\ntext question.txt\n" + before_answer + f"key {key}\nwait 1000\n"


# The five wipes: pause (ms) and the key of each 8 x 8 block (column c, row
# r) in the kit's pattern; the wipe fills the highest keys first. The
# dissolve (choice 3) has no key that is worked out here.
CHOICES = {
    1: (1, lambda c, r: r * 40 + (c if r % 2 == 0 else 39 - c)),  # snake, from the bottom
    2: (35, lambda c, r: abs(2 * c - 39) + abs(2 * r - 24)),     # diamond, from the corners
    3: (1, None),                                                 # dissolve
    4: (35, lambda c, r: c),                                      # columns, from the right
    5: (15, lambda c, r: c + 2 * r),                              # diagonal, from the bottom right
}
BLOCKS = [(c, r) for r in range(25) for c in range(40)]


def hundredths(clock):
    hours, minutes, seconds = clock.split(":")
    whole, parts = seconds.split(".")
    return ((int(hours) * 60 + int(minutes)) * 60 + int(whole)) * 100 + int(parts)


def clock_text(value):
    value %= 24 * 360000
    return (f"{value // 360000:02}:{value // 6000 % 60:02}:{value // 100 % 60:02}."
            f"{value % 100:02}")


def choice_at(value):
    """The wipe the program picks at this time of day, in hundredths since
    midnight: minute, hour, hundredths, second packed into the seed."""
    value %= 24 * 360000
    seed = (value // 6000 % 60) | (value // 360000) << 8 | (value % 100) << 16 | (value // 100 % 60) << 24
    seed = (seed * 134775813 + 1) & 0xFFFFFFFF
    return ((seed * 5) >> 32) + 1


def quit_at_leisure(after_quit):
    """Quit once the start-up sound is over; the Quit sound plays, then the
    closing sequence reads the clock."""
    return "wait 5000\n" + QUIT + after_quit + "wait 20000\nkey n\n"


class WipeTest(unittest.TestCase):
    """The time of day picks the wipe: half a second into it, the blocks
    filled with index 0 are those of the chosen pattern."""

    @classmethod
    def setUpClass(cls):
        # The closing sequence starts as the Quit sound ends.
        run = harness.run(quit_at_leisure(""))
        cls.start_ms = run.sound_log_lines[-1][1]

    def half_way(self, time):
        quit_ms = 5000 + 300
        run = harness.run(quit_at_leisure(f"wait {self.start_ms + 500 - quit_ms}\nshot half.png\n"),
                          options=("--time", time))
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.sound_log_lines[-1][1], self.start_ms)
        shot, title = run.shot("half.png"), title_pixels()

        def block(c, r):
            return [(x, y) for y in range(r * 8, r * 8 + 8) for x in range(c * 8, c * 8 + 8)]
        wiped = {b for b in BLOCKS if any(shot.at(x, y) != title[y * 320 + x] for x, y in block(*b))}
        for b in wiped:
            self.assertTrue(all(shot.at(x, y) == 0 for x, y in block(*b)), f"block {b} is whole")
        # Blocks the title has all black cannot show whether they were filled.
        black = {b for b in BLOCKS if all(title[y * 320 + x] == 0 for x, y in block(*b))}
        return wiped, black

    @staticmethod
    def highest_keys(key, wiped, black):
        """The number of key levels filled, if `wiped` is the blocks of the
        highest keys (give or take title blocks that were black already);
        None when it is not."""
        lowest = min(key(*b) for b in wiped)
        expected = {b for b in BLOCKS if key(*b) >= lowest}
        if not wiped <= expected or not expected - wiped <= black:
            return None
        return len({key(*b) for b in expected})

    def test_each_time_of_day_gets_its_wipe(self):
        self.assertNotEqual(self.start_ms % 10, 9, "the Quit sound ends too near a hundredth")
        base = hundredths("12:00:00.00")
        for choice, (pause, key) in CHOICES.items():
            offset = next(o for o in range(1000) if choice_at(base + o + self.start_ms // 10) == choice)
            with self.subTest(choice=choice):
                wiped, black = self.half_way(clock_text(base + offset))
                others = [k for c, (_, k) in CHOICES.items() if k is not None and c != choice]
                if key is not None:
                    levels = self.highest_keys(key, wiped, black)
                    self.assertIsNotNone(levels, "the blocks are not those of the pattern")
                    self.assertTrue(0.8 * 500 / pause <= levels <= 500 / pause + 1, levels)
                else:
                    self.assertTrue(0.8 * 500 <= len(wiped) <= 500, len(wiped))
                rows, columns = {r for _, r in wiped}, {c for c, _ in wiped}
                self.assertTrue(all(self.highest_keys(k, wiped, black) is None for k in others),
                                "another pattern's blocks")
                self.assertGreater(len(rows) + len(columns), 2)


class OrderFormTest(unittest.TestCase):
    def test_the_notice_the_question_and_the_form_on_the_printer(self):
        form = order_form()
        run = harness.run(quit_and_answer("y"), files={"ODERFORM.TXT": form},
                          options=("--printer", "printer.out"))
        self.assertEqual(run.status, 0, run.stderr)
        question = run.text("question.txt")
        self.assertEqual(question[0], "-" * 78)
        self.assertIn("Tessera", question[1])
        self.assertEqual(question[4], "-" * 78)
        self.assertEqual(question[20], PROMPT)
        self.assertIn(PROMPT, run.stdout, "the console is copied to standard output")

        lines = form.split(b"\r\n")[:-1]
        self.assertEqual(run.file("printer.out"), b"".join(b"     " + line + b"\r\n" for line in lines) + b"\x0c\r\n")
        self.assertEqual(run.text_lines[:1], [""], "the screen is cleared after the answer")

    def test_keys_before_the_question_do_not_answer_it(self):
        run = harness.run("wait 2000\n" + QUIT + "wait 300\nkey y\nwait 5000\nkey n\nwait 1000\n",
                          files={"ODERFORM.TXT": order_form()}, options=("--printer", "printer.out"))
        self.assertEqual(run.status, 0, run.stderr)
        self.assertFalse(os.path.exists(run.path("printer.out")))

    def test_no_form_and_no_printer_are_told(self):
        cases = [
            ({}, ("--printer", "printer.out"), ["Unable to find file: ODERFORM.TXT"]),
            ({"ODERFORM.TXT": order_form()}, ("--printer", "fail"),
             ["Unable to access printer....", "", "Please view the file: ODERFORM.TXT for ordering information"]),
        ]
        for files, options, told in cases:
            with self.subTest(told[0]):
                run = harness.run(quit_and_answer("y"), files=files, options=options)
                self.assertEqual(run.status, 0, run.stderr)
                self.assertEqual(run.text_lines[:len(told) + 1], told + [""])
                self.assertFalse(os.path.exists(run.path("printer.out")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
