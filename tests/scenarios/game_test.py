"""A whole game, headless: GO!, a 3 x 3 board read from a dump, a solution
found by breadth-first search, the clicks that carry it out, and the end of
the program.

A script cannot branch, so the runner plays twice: once to read the board
that GO! leaves, then again with the solution appended. Runs are exactly
repeatable, so the second run meets the same board.
"""
import os
import unittest
from collections import deque

from PIL import Image

import harness

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
GRID = 3
TILE_WIDTH, TILE_HEIGHT = 106, 66
GO_BUTTON = (260, 17)  # the middle of GO! at (235, 10)-(285, 24)
# The first Easy shuffle of every run, in reading order.
FIRST_EASY_SHUFFLE = (2, 3, 4, 7, 6, 0, 8, 1, 5)

# Start-up is over and the event loop waits when GO! is clicked; the layout,
# the shuffle and the slide of the GO! press itself are over when the board
# is read.
OPENING = f"""\
wait 2000
click {GO_BUTTON[0]} {GO_BUTTON[1]}
wait 3000
dump go.json
shot go.png
"""


def numbers(dump):
    """The board as a tuple in reading order (row by row), 0 for the gap."""
    board = dump["board"]
    return tuple(board[c][r]["Number"] for r in range(GRID) for c in range(GRID))


SOLVED = tuple(list(range(1, GRID * GRID)) + [0])


def slide(state, click):
    """The board after the tile in cell `click` (column, row) slid into the
    gap beside it."""
    column, row = click
    at = (row - 1) * GRID + column - 1
    gap = state.index(0)
    if abs(gap % GRID - at % GRID) + abs(gap // GRID - at // GRID) != 1:
        raise AssertionError(f"cell {click} is not next to the gap of {state}")
    moved = list(state)
    moved[gap], moved[at] = moved[at], 0
    return tuple(moved)


def solve(start):
    """Shortest list of cells (column, row), 1-based, to click: each holds the
    tile that slides into the gap."""
    def neighbours(state):
        gap = state.index(0)
        gc, gr = gap % GRID, gap // GRID
        for dc, dr in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            c, r = gc + dc, gr + dr
            if 0 <= c < GRID and 0 <= r < GRID:
                moved = list(state)
                moved[gap], moved[r * GRID + c] = moved[r * GRID + c], 0
                yield (c + 1, r + 1), tuple(moved)

    came_from = {start: None}
    queue = deque([start])
    while queue:
        state = queue.popleft()
        if state == SOLVED:
            clicks = []
            while came_from[state] is not None:
                state, click = came_from[state]
                clicks.append(click)
            return clicks[::-1]
        for click, following in neighbours(state):
            if following not in came_from:
                came_from[following] = (state, click)
                queue.append(following)
    raise AssertionError(f"no solution for {start}")


def picture_pixels(name):
    with Image.open(os.path.join(ASSETS, name)) as image:
        if image.mode != "P":
            raise AssertionError(f"{name} is not an indexed picture")
        return image.width, image.tobytes()


class WholeGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.opening = harness.run(OPENING)
        cls.go = cls.opening.dump("go.json")
        cls.clicks = solve(numbers(cls.go))

        script = OPENING
        for move, (column, row) in enumerate(cls.clicks, 1):
            if move == len(cls.clicks):
                script += "dump almost.json\nshot almost.png\n"
            cell = cls.go["board"][column - 1][row - 1]
            script += f"click {cell['X'] + TILE_WIDTH // 2} {cell['Y'] + TILE_HEIGHT // 2}\nwait 1000\n"
        # The solved puzzle ends the event loop. A click ends the victory
        # marquee where there is one, and a key answers the closing screen's
        # question; an unsolved game would still wait when the script ends.
        script += "wait 5000\nclick 160 150\nwait 120000\nkey n\n"
        cls.game = harness.run(script)

    def test_go_lays_out_and_shuffles_a_3_by_3_game(self):
        self.assertTrue(self.go["GameStarted"])
        self.assertFalse(self.go["MenuVisible"])
        self.assertEqual((self.go["GridSize"], self.go["TileWidth"], self.go["TileHeight"]),
                         (GRID, TILE_WIDTH, TILE_HEIGHT))
        self.assertEqual(sorted(numbers(self.go)), list(range(GRID * GRID)))
        self.assertNotEqual(numbers(self.go), SOLVED)
        for c in range(GRID):
            for r in range(GRID):
                cell = self.go["board"][c][r]
                self.assertEqual((cell["X"], cell["Y"]), (c * TILE_WIDTH, r * TILE_HEIGHT))

    def test_the_go_press_also_reaches_the_board(self):
        # After the layout and the shuffle the bar is hidden, so the press on
        # GO! is a click on cell (3, 1), and there tile 4 stands above the gap.
        self.assertEqual(numbers(self.go), slide(FIRST_EASY_SHUFFLE, (3, 1)))

    def test_every_cell_shows_its_tiles_piece_of_the_picture(self):
        self.assertEqual(self.go["PictureIndex"], 1)
        width, earth = picture_pixels("earth.pcx")
        shot = self.opening.shot("go.png")
        self.assert_cells_show_tiles(self.go, shot, earth, width)

    def test_both_runs_meet_the_same_board(self):
        self.assertEqual(self.game.dump("go.json")["board"], self.go["board"])
        with open(self.opening.path("go.png"), "rb") as a, open(self.game.path("go.png"), "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_the_clicks_solve_the_puzzle_and_the_program_ends(self):
        self.assertGreater(len(self.clicks), 0)
        almost = self.game.dump("almost.json")
        self.assertNotEqual(numbers(almost), SOLVED)
        width, earth = picture_pixels("earth.pcx")
        self.assert_cells_show_tiles(almost, self.game.shot("almost.png"), earth, width)

        # Every click but the last moved its tile; the last one slides the
        # last tile home.
        expected = numbers(self.go)
        for click in self.clicks[:-1]:
            expected = slide(expected, click)
        self.assertEqual(numbers(almost), expected)
        self.assertEqual(slide(expected, self.clicks[-1]), SOLVED)

        self.assertNotIn("script ended", self.game.stderr)
        self.assertEqual(self.game.status, 0, self.game.stderr)

    def assert_cells_show_tiles(self, dump, shot, picture, width):
        """Inside its borders each cell shows the piece of the picture under
        the home cell of its tile; the gap is grey. Pixels of the black lines
        that the 3 x 3 layout draws inside the last column and row travel with
        their tiles and are left out."""
        grey = dump["GreyIndex"]
        for c in range(GRID):
            for r in range(GRID):
                cell = dump["board"][c][r]
                number = cell["Number"]
                home_x = (number - 1) % GRID * TILE_WIDTH
                home_y = (number - 1) // GRID * TILE_HEIGHT
                wrong = 0
                for dy in range(1, TILE_HEIGHT):
                    for dx in range(1, TILE_WIDTH):
                        seen = shot.at(cell["X"] + dx, cell["Y"] + dy)
                        if number == 0:
                            wrong += seen != grey
                        elif home_x + dx < 317 and home_y + dy < 197:
                            wrong += seen != picture[(home_y + dy) * width + home_x + dx]
                self.assertEqual(wrong, 0, f"cell ({c + 1}, {r + 1}) holding {number}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
