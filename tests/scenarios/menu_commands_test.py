"""Driving the menus with the mouse and the keyboard: switching menus on the
way to another button, GO! before a game, the margins of the menus, presses
and keys that are ignored, the difficulty check mark, and Quit."""
import os
import unittest

import harness
from menu_probes import (ASSETS, MENUS, Colours, Probes, bottom_margin_point, button_point, ink,
                         item_point)

PROJECT, DIFFICULTY, GO, PICTURE = 1, 2, 3, 4


def click(point, button="click"):
    return f"{button} {point[0]} {point[1]}\nwait 300\n"


def move(point):
    return f"move {point[0]} {point[1]}\nwait 300\n"


def shots(name):
    return f"shot {name}.png\ndump {name}.json\n"


# A game laid out and shuffled, then the bar brought back with the right
# button: GO! now has its menu.
GAME_WITH_BAR = click(button_point(GO)) + "wait 4000\n" + click((160, 100), "rclick")


def play(script, options=()):
    return harness.run("wait 1500\n" + shots("start") + script, options=options)


def open_menu(dump):
    """Key of the open menu, 0 for none, after checking that at most one is
    open and that exactly its button is pressed."""
    open_keys = [m["Key"] for m in dump["menus"] if m["Open"]]
    pressed = [b["Key"] for b in dump["buttons"] if b["Pressed"]]
    assert len(open_keys) <= 1, open_keys
    assert pressed == open_keys, (pressed, open_keys)
    return open_keys[0] if open_keys else 0


def asset_size(name):
    return os.path.getsize(os.path.join(ASSETS, name))


class ScenarioCase(unittest.TestCase):
    def assert_still_running(self, run):
        """The run went on until the script ended: no fatal stop on the way."""
        self.assertEqual(run.status, 3, run.stderr)


class SwitchingMenusTest(ScenarioCase):
    """With PROJECT open, the pointer reaching DIFFICULTY opens its menu, so
    the press that follows lands on the pressed button and closes it."""

    @classmethod
    def setUpClass(cls):
        cls.run_ = play(click(button_point(PROJECT)) + shots("project") + move(button_point(DIFFICULTY)) +
                        shots("passed") + click(button_point(DIFFICULTY)) + shots("pressed"))

    def test_passing_over_difficulty_opens_its_menu(self):
        self.assert_still_running(self.run_)
        self.assertEqual(open_menu(self.run_.dump("project.json")), PROJECT)
        self.assertEqual(open_menu(self.run_.dump("passed.json")), DIFFICULTY)
        shot = self.run_.shot("passed.png")
        p = Probes(self, shot, Colours(shot, self.run_.dump("passed.json")))
        p.menu(DIFFICULTY)
        p.button(DIFFICULTY, pressed=True)
        p.button(PROJECT)

    def test_the_project_menu_area_is_given_back(self):
        start, passed = self.run_.shot("start.png"), self.run_.shot("passed.png")
        x1, y1, x2, y2, _ = MENUS[PROJECT]
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.assertEqual(passed.at(x, y), start.at(x, y), (x, y))

    def test_the_press_on_difficulty_closes_its_menu(self):
        self.assertEqual(open_menu(self.run_.dump("pressed.json")), 0)
        self.assertEqual(self.run_.shot("pressed.png").pixels, self.run_.shot("start.png").pixels)


class PassingOverGoTest(ScenarioCase):
    def test_go_has_no_menu_before_a_game(self):
        run = play(click(button_point(PROJECT)) + move(button_point(GO)) + shots("over_go") +
                   move(button_point(PICTURE)) + shots("over_picture"))
        self.assert_still_running(run)
        over_go = run.dump("over_go.json")
        self.assertEqual(open_menu(over_go), PROJECT)
        self.assertIs(over_go["GameStarted"], False)
        self.assertEqual(open_menu(run.dump("over_picture.json")), PICTURE)

    def test_go_has_its_menu_once_a_game_has_started(self):
        run = play(GAME_WITH_BAR + click(button_point(PROJECT)) + move(button_point(GO)) + shots("over_go"))
        self.assert_still_running(run)
        self.assertEqual(open_menu(run.dump("over_go.json")), GO)


class MarginsTest(ScenarioCase):
    """Item 0 is the top margin, one past the last item the bottom margin."""

    def test_bottom_margins(self):
        script = ""
        for key in (PROJECT, PICTURE, DIFFICULTY):
            script += click(button_point(key)) + click(bottom_margin_point(key)) + shots(f"bottom{key}")
            script += click((300, 150))  # closes whatever is still open
        script += GAME_WITH_BAR + click(button_point(GO)) + click(bottom_margin_point(GO)) + shots(f"bottom{GO}")
        run = play(script)
        self.assert_still_running(run)
        expected = {PROJECT: 0, PICTURE: PICTURE, DIFFICULTY: DIFFICULTY, GO: GO}
        for key, still_open in expected.items():
            with self.subTest(menu=key):
                dump = run.dump(f"bottom{key}.json")
                self.assertEqual(open_menu(dump), still_open)
                # Nothing was chosen.
                self.assertEqual((dump["Difficulty"], dump["PictureIndex"]), (1, 1))
                self.assertIs(dump["MenuVisible"], True)

    def test_top_margins_close_every_menu(self):
        script = ""
        for key in (PROJECT, PICTURE, DIFFICULTY):
            script += click(button_point(key)) + click(item_point(key, 0)) + shots(f"top{key}")
        script += GAME_WITH_BAR + click(button_point(GO)) + click(item_point(GO, 0)) + shots(f"top{GO}")
        run = play(script)
        self.assert_still_running(run)
        for key in (PROJECT, PICTURE, DIFFICULTY, GO):
            with self.subTest(menu=key):
                dump = run.dump(f"top{key}.json")
                self.assertEqual(open_menu(dump), 0)
                self.assertIs(dump["MenuVisible"], True)
        for key in (PROJECT, PICTURE, DIFFICULTY):
            self.assertEqual(run.shot(f"top{key}.png").pixels, run.shot("start.png").pixels)


class IgnoredInputTest(ScenarioCase):
    def test_both_buttons_in_one_driver_call(self):
        run = play(click(button_point(PROJECT), "bothclick") + shots("bar") +
                   click(button_point(PROJECT)) + click(item_point(PROJECT, 4), "bothclick") + shots("menu"))
        self.assert_still_running(run)
        self.assertEqual(open_menu(run.dump("bar.json")), 0)
        self.assertEqual(run.shot("bar.png").pixels, run.shot("start.png").pixels)
        # On Quit, and nothing happens: the menu stays open.
        self.assertEqual(open_menu(run.dump("menu.json")), PROJECT)

    def test_keys_with_the_bar_and_with_a_menu_open(self):
        run = play("key esc\nwait 300\nkey a\nwait 300\n" + shots("bar") +
                   click(button_point(PICTURE)) + "key esc\nwait 300\nkey 0x1C0D\nwait 300\n" + shots("menu"))
        self.assert_still_running(run)
        self.assertEqual(run.shot("bar.png").pixels, run.shot("start.png").pixels)
        self.assertEqual(open_menu(run.dump("bar.json")), 0)
        self.assertEqual(open_menu(run.dump("menu.json")), PICTURE)
        # No sound was queued for them: only the start-up sound played.
        self.assertEqual(len(run.sound_log_lines), 1, run.sound_log_lines)

    def test_keys_on_the_board_only_esc_brings_the_bar_back(self):
        run = play(click(button_point(GO)) + "wait 12000\n" + "key a\nwait 300\nkey space\nwait 300\n" +
                   shots("board") + "key esc\nwait 300\n" + shots("bar"))
        self.assert_still_running(run)
        board, bar = run.dump("board.json"), run.dump("bar.json")
        self.assertIs(board["MenuVisible"], False)
        self.assertIs(bar["MenuVisible"], True)
        self.assertIs(bar["GameStarted"], True)
        # Esc queued sound 2; the new game's sounds 2 and 6 had ended by then.
        starts = [(start, size) for start, _, size in run.sound_log_lines]
        self.assertEqual(starts[-1][1], asset_size("sound2.voc"))
        self.assertGreaterEqual(starts[-1][0], bar["clock_ms"] - 600)

    def test_a_right_press_before_a_game_does_nothing(self):
        run = play(click((160, 100), "rclick") + click(button_point(PROJECT), "rclick") + shots("after"))
        self.assert_still_running(run)
        after = run.dump("after.json")
        self.assertIs(after["MenuVisible"], True)
        self.assertEqual(open_menu(after), 0)
        self.assertEqual(run.shot("after.png").pixels, run.shot("start.png").pixels)

    def test_a_left_press_beside_the_buttons_does_nothing(self):
        run = play(click((74, 17)) + click((160, 100)) + click((300, 17)) + shots("after"))
        self.assert_still_running(run)
        after = run.dump("after.json")
        self.assertEqual(open_menu(after), 0)
        self.assertIs(after["GameStarted"], False)
        self.assertEqual(run.shot("after.png").pixels, run.shot("start.png").pixels)


class DifficultyTest(ScenarioCase):
    def test_choosing_hard_moves_the_mark_shown_next_time(self):
        run = play(click(button_point(DIFFICULTY)) + click(item_point(DIFFICULTY, 2)) + shots("chosen") +
                   click(button_point(DIFFICULTY)) + shots("reopened"))
        self.assert_still_running(run)
        chosen = run.dump("chosen.json")
        self.assertEqual((chosen["Difficulty"], chosen["GridSize"]), (2, 4))
        self.assertEqual(open_menu(chosen), 0)
        items = chosen["menus"][2]["Items"]
        self.assertEqual(items, " Easy@>Hard@ Mind Boggling@")
        self.assertEqual(items[7 - 1], ">")
        # The reopened menu shows the marks; ">" is in the first column of
        # the Hard row only.
        shot = run.shot("reopened.png")
        p = Probes(self, shot, Colours(shot, run.dump("reopened.json")))
        p.menu(DIFFICULTY, items=[" Easy", ">Hard", " Mind Boggling"])
        x1, y1 = MENUS[DIFFICULTY][:2]
        for row, marked in ((1, False), (2, True), (3, False)):
            top = y1 + 6 + 10 * (row - 1)
            mark_ink = ink(shot, x1 + 10, top, x1 + 17, top + 7, p.c.black)
            self.assertEqual(bool(mark_ink), marked, f"row {row}")

    def test_each_choice_plays_its_own_sound(self):
        sizes = {}
        for item, sound in ((1, "sound7.voc"), (2, "sound5.voc"), (3, "sound1.voc")):
            run = play("wait 4000\n" + click(button_point(DIFFICULTY)) + click(item_point(DIFFICULTY, item)) +
                       "wait 500\n" + shots("chosen"))
            self.assert_still_running(run)
            self.assertEqual(run.dump("chosen.json")["Difficulty"], item)
            self.assertEqual(run.sound_log_lines[-1][2], asset_size(sound), item)
            sizes[item] = run.sound_log_lines[-1][2]
        self.assertEqual(len(set(sizes.values())), 3)


class QuitTest(unittest.TestCase):
    def test_quit_ends_the_program_with_exit_code_zero(self):
        run = play("wait 4000\n" + click(button_point(PROJECT)) + click(item_point(PROJECT, 4)) +
                   "wait 60000\nkey n\n")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertNotIn("Exit =", run.stdout)
        # The Quit sound is played to its end by the shutdown.
        self.assertEqual(run.sound_log_lines[-1][2], asset_size("sound4.voc"))
        self.assertEqual(run.dump("start.json")["MenuVisible"], True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
