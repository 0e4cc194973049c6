"""The tiles' numbers (N) and the moves still to go (M), headless with the
companion: N labels every tile in the overlay and leaves the game's screen
as it was; M's count is the length of a shortest way from the board on the
screen, as tessera-solve finds it, after the deal and after a slide.

Runs repeat exactly, so a second run with a step appended meets the same
board as the first.
"""
import os
import subprocess
import tempfile
import unittest

import harness

GO = (260, 17)
DIFFICULTY = (188, 17)
DIFFICULTY_ITEM = {3: (209, 33), 4: (209, 44), 5: (209, 55)}
# Where the tile comes from for each arrow: Up slides the tile below the gap up.
ARROW_SOURCE = {"up": (0, 1), "down": (0, -1), "left": (1, 0), "right": (-1, 0)}

SOLVE = os.environ.get("TESSERA_SOLVE", "tessera-solve")
# tessera-solve's tables, built by the first board it is given.
SOLVER_CACHE = tempfile.mkdtemp(prefix="tessera-solve-cache-")


def opening(side):
    """GO! on a board of `side` tiles a side, and the deal come to rest."""
    script = "wait 2000\n"
    if side != 3:
        script += "click {} {}\nwait 500\nclick {} {}\nwait 500\n".format(*DIFFICULTY, *DIFFICULTY_ITEM[side])
    return script + "click {} {}\nwait 4000\n".format(*GO)


def play(script):
    return harness.run(script, options=["--companion", "--records", "none"])


def numbers(dump):
    side = dump["GridSize"]
    return [dump["board"][c][r]["Number"] for r in range(side) for c in range(side)]


def shortest_length(board):
    side = int(len(board) ** 0.5)
    text = "\n".join(" ".join(str(n) for n in board[r * side:(r + 1) * side]) for r in range(side)) + "\n"
    done = subprocess.run([SOLVE, "--size-only"], input=text.encode(), capture_output=True, timeout=600,
                          env=dict(os.environ, XDG_CACHE_HOME=SOLVER_CACHE))
    if done.returncode != 0:
        raise AssertionError(f"tessera-solve failed: {done.stderr.decode()}")
    return int(done.stdout)


def an_arrow_that_slides(board):
    side = int(len(board) ** 0.5)
    gap = board.index(0)
    for arrow, (dc, dr) in ARROW_SOURCE.items():
        c, r = gap % side + dc, gap // side + dr
        if 0 <= c < side and 0 <= r < side:
            return arrow
    raise AssertionError("no tile beside the gap")


class TileNumbers(unittest.TestCase):
    def test_every_tile_is_labelled_over_the_screen_and_the_screen_stays(self):
        for side in (3, 4, 5):
            with self.subTest(side=side):
                plain = play(opening(side) + "wait 100\nshot shot.png\n")
                numbered = play(opening(side) + "key n\nwait 100\nshot shot.png\noverlay overlay.png\n"
                                "dump state.json\n")
                shot, overlay = numbered.shot("shot.png"), numbered.shot("overlay.png")
                self.assertEqual(shot.pixels, plain.shot("shot.png").pixels, "the game's screen is the same")
                state = numbered.dump("state.json")
                self.assertTrue(state["numbers"])
                self.assertEqual(state["GridSize"], side)
                inside = set()
                for c in range(side):
                    for r in range(side):
                        cell = state["board"][c][r]
                        differing = 0
                        for y in range(cell["Y"] + 1, cell["Y"] + state["TileHeight"]):
                            for x in range(cell["X"] + 1, cell["X"] + state["TileWidth"]):
                                inside.add((x, y))
                                differing += shot.at(x, y) != overlay.at(x, y)
                        if cell["Number"] == 0:
                            self.assertEqual(differing, 0, "nothing on the gap")
                        else:
                            self.assertGreater(differing, 0, f"tile {cell['Number']} is labelled")
                outside = [(x, y) for y in range(200) for x in range(320)
                           if (x, y) not in inside and shot.at(x, y) != overlay.at(x, y)]
                self.assertEqual(outside, [], "nothing drawn beyond the tiles")

    def test_n_again_takes_them_away(self):
        run = play(opening(3) + "key n\nwait 100\nkey n\nwait 100\nshot shot.png\noverlay overlay.png\n"
                   "dump state.json\n")
        self.assertFalse(run.dump("state.json")["numbers"])
        self.assertEqual(run.shot("overlay.png").pixels, run.shot("shot.png").pixels)


    def test_n_answers_the_closing_question_after_numbers_were_shown(self):
        # Quit from a game with the numbers on: the closing screen's N is the
        # game's, and the program ends without printing.
        run = play(opening(3) + "key n\nwait 100\nkey esc\nwait 500\nclick 40 17\nwait 500\nclick 40 66\n"
                   "wait 8000\ntext asked.txt\nkey n\n")
        self.assertTrue(any("(Y/N)" in line for line in run.text("asked.txt")))
        self.assertEqual(run.status, 0, run.stderr)


class MovesToGo(unittest.TestCase):
    def counts(self, side, shuffle=None):
        """The count after M on the deal, and after a slide: (board, to_go, title) each."""
        options = ["--companion", "--records", "none"] + (["--shuffle", str(shuffle)] if shuffle else [])
        script = opening(side) + "key m\nwait 1000\ndump dealt.json\n"
        first = harness.run(script, options=options)
        arrow = an_arrow_that_slides(numbers(first.dump("dealt.json")))
        second = harness.run(script + f"key {arrow}\nwait 1000\ndump slid.json\n", options=options)
        return [(numbers(d), d["to_go"], d["to_go_exact"], d["title"], d["moves"])
                for d in (second.dump("dealt.json"), second.dump("slid.json"))]

    def test_the_count_is_the_shortest_way_from_the_board_on_the_screen(self):
        for side, shuffle in ((3, None), (3, 7), (4, None)):
            with self.subTest(side=side, shuffle=shuffle):
                # (GO!'s own press may have slid a tile of the deal already.)
                (dealt, dealt_count, dealt_exact, dealt_title, dealt_moves), \
                    (slid, slid_count, slid_exact, title, moves) = self.counts(side, shuffle)
                self.assertNotEqual(slid, dealt, "the arrow slid a tile")
                self.assertEqual(moves, dealt_moves + 1)
                for board, count, exact, text in ((dealt, dealt_count, dealt_exact, dealt_title),
                                                  (slid, slid_count, slid_exact, title)):
                    self.assertTrue(exact, "the hint's search ends in time on these boards")
                    self.assertEqual(count, shortest_length(board), board)
                    self.assertTrue(text.endswith(f" - {count} to go"), text)
                self.assertEqual(abs(slid_count - dealt_count), 1, "one slide is one move nearer or farther")

    def test_m_again_takes_the_count_away(self):
        run = play(opening(3) + "key m\nwait 1000\nkey m\nwait 100\ndump state.json\n")
        state = run.dump("state.json")
        self.assertFalse(state["to_go_shown"])
        self.assertEqual(state["to_go"], -1)
        self.assertNotIn("to go", state["title"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
