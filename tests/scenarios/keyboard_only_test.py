"""A whole run by keys alone, headless with the companion: F10 and the arrows
to the DIFFICULTY menu, Enter on Hard, F2 to deal, slides by the arrows, Save
Session and Load Session from the PROJECT menu, GO!'s CONTINUE to hide the
bar, Quit and N. The game sees only what a player's mouse would give: the
menus light and choose as under a mouse, and the run ends as a mouse's does.
Without the companion the same keys change nothing."""
import unittest

import harness
from closing_screen_test import PROMPT
from menu_probes import Colours, Probes

PROJECT, DIFFICULTY, GO = 1, 2, 3
GRID = 4  # Hard
TILE_WIDTH, TILE_HEIGHT = 319 // GRID, 199 // GRID
SLIDES = ["up", "left", "down", "right", "up", "up"]
ONE_MORE = "down"  # the gap is in the bottom row after SLIDES
# Where the tile comes from for each arrow: Up slides the tile below the gap up into it.
ARROW_SOURCE = {"up": (0, 1), "down": (0, -1), "left": (1, 0), "right": (-1, 0)}


def keys(*names, pause=300):
    return "".join(f"key {name}\nwait {pause}\n" for name in names)


SCRIPT = (
    "wait 2000\n" +
    keys("f10") + "dump project.json\n" +
    keys("right", "right") + "dump difficulty.json\n" +
    keys("down", "down") + "dump hard.json\nshot hard.png\n" +
    keys("enter", pause=1500) + "dump chosen.json\n" +
    keys("f2", pause=8000) + "dump dealt.json\n" +
    keys(*SLIDES, pause=800) + "dump slid.json\n" +
    # PROJECT's Save Session: the bar comes back with the menu.
    keys("f10", "down", "down") + "dump save_lit.json\n" +
    keys("enter", pause=1500) + "dump saved.json\n" +
    # GO!'s CONTINUE hides the bar; one more slide, which the Load takes back.
    keys("f10", "left", "down", "down") + "dump continue_lit.json\n" +
    keys("enter", pause=800) + keys(ONE_MORE, pause=800) + "dump moved_on.json\n" +
    keys("f10", "down", "enter", pause=800) + "wait 3000\ndump loaded.json\nshot loaded.png\n" +
    # Quit is the last item: Up from none lit.
    keys("f10", "up") + "dump quit_lit.json\n" +
    keys("enter", pause=20000) + "text question.txt\nkey n\n"
)


def numbers(dump):
    board = dump["board"]
    return [board[c][r]["Number"] for r in range(GRID) for c in range(GRID)]


def after_arrow(state, arrow):
    """The board after an arrow key; unchanged at an edge."""
    gap = state.index(0)
    dc, dr = ARROW_SOURCE[arrow]
    c, r = gap % GRID + dc, gap // GRID + dr
    if not (0 <= c < GRID and 0 <= r < GRID):
        return state
    moved = list(state)
    moved[gap], moved[r * GRID + c] = moved[r * GRID + c], 0
    return moved


class KeyboardOnlyRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(SCRIPT, options=["--companion", "--records", "none"], timeout=300)

    def dump(self, name):
        return self.played.dump(name)

    def test_the_run_ends_as_quit_and_n_end_it(self):
        self.assertEqual(self.played.status, 0, self.played.stderr)
        self.assertNotIn("script ended", self.played.stderr)

    def test_the_menus_open_and_light_as_the_keys_move(self):
        expected = {
            "project.json": "PROJECT",
            "difficulty.json": "DIFFICULTY",
            "hard.json": "DIFFICULTY: Hard",
            "chosen.json": "",
            "save_lit.json": "PROJECT: Save Session",
            "continue_lit.json": "GO!: CONTINUE",
            "quit_lit.json": "PROJECT: Quit",
        }
        for name, menu in expected.items():
            self.assertEqual(self.dump(name)["menu"], menu, name)
        open_menus = {name: [m["Key"] for m in self.dump(name)["menus"] if m["Open"]] for name in expected}
        self.assertEqual(open_menus["project.json"], [PROJECT])
        self.assertEqual(open_menus["hard.json"], [DIFFICULTY])
        self.assertEqual(open_menus["continue_lit.json"], [GO])
        self.assertEqual(open_menus["chosen.json"], [])

    def test_the_lit_item_is_drawn_as_under_a_mouse(self):
        shot, dump = self.played.shot("hard.png"), self.dump("hard.json")
        probes = Probes(self, shot, Colours(shot, dump))
        probes.button(DIFFICULTY, pressed=True)
        probes.menu(DIFFICULTY, white_item=2)

    def test_hard_is_chosen_and_f2_deals_it(self):
        chosen, dealt = self.dump("chosen.json"), self.dump("dealt.json")
        self.assertEqual((chosen["Difficulty"], chosen["GridSize"], chosen["GameStarted"]), (2, 4, False))
        self.assertTrue(dealt["GameStarted"])
        self.assertFalse(dealt["MenuVisible"])
        self.assertEqual((dealt["TileWidth"], dealt["TileHeight"]), (TILE_WIDTH, TILE_HEIGHT))
        self.assertTrue(dealt["board_play"])
        self.assertEqual(sorted(numbers(dealt)), list(range(GRID * GRID)))

    def test_the_arrows_slide_as_the_board_says(self):
        state = numbers(self.dump("dealt.json"))
        for arrow in SLIDES:
            state = after_arrow(state, arrow)
        slid = self.dump("slid.json")
        self.assertEqual(numbers(slid), state)
        self.assertGreater(slid["moves"], 0)

    def test_save_and_load_by_keys_bring_the_saved_board_back(self):
        slid, saved = self.dump("slid.json"), self.dump("saved.json")
        moved_on, loaded = self.dump("moved_on.json"), self.dump("loaded.json")
        self.assertEqual(numbers(saved), numbers(slid), "saving changes nothing")
        self.assertTrue(saved["MenuVisible"])
        self.assertEqual(len(self.played.file("qorsave.dat")), 154)
        self.assertFalse(moved_on["MenuVisible"], "CONTINUE hid the bar")
        self.assertEqual(numbers(moved_on), after_arrow(numbers(saved), ONE_MORE))
        self.assertNotEqual(numbers(moved_on), numbers(saved))
        self.assertEqual(numbers(loaded), numbers(saved))
        self.assertEqual(loaded["moves"], saved["moves"], "the loaded game goes on counting from the save")
        self.assertEqual((loaded["Difficulty"], loaded["GridSize"]), (2, 4))
        self.assertEqual(loaded["menu"], "")

    def test_quit_asks_the_closing_question_which_n_answers(self):
        self.assertEqual(self.played.text("question.txt")[20], PROMPT)
        self.assertEqual(self.played.text_lines[:1], [""], "the screen is cleared after the answer")


class WithoutTheCompanion(unittest.TestCase):
    def test_the_menu_keys_are_the_games_which_ignores_them(self):
        played = harness.run("wait 2000\n" + keys("f10", "down", "enter", "f2", pause=1000) + "dump after.json\n")
        self.assertEqual(played.status, 3, played.stderr)  # still running when the script ended
        after = played.dump("after.json")
        self.assertFalse(after["GameStarted"])
        self.assertTrue(after["MenuVisible"])
        self.assertEqual([m["Key"] for m in after["menus"] if m["Open"]], [])
        self.assertNotIn("menu", after)


if __name__ == "__main__":
    unittest.main()
