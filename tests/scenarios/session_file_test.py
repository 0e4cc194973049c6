"""Save Session and Load Session across runs of the program, headless: the
record on disk read back by its own decoder, the same board on the screen in
a second run, the picture in the strips beside the board, the loaded game
solved; a Difficulty no menu item has, loaded as the program loaded it; a
file that cannot be loaded and a save with no game, each told in a message
box while the game stays as it was."""
import os
import struct
import unittest

import game_test
import harness
from menu_probes import button_point, item_point

PROJECT, GO = 1, 3
GRID, TILE_WIDTH, TILE_HEIGHT = game_test.GRID, game_test.TILE_WIDTH, game_test.TILE_HEIGHT
RECORD_SIZE = 154


def click(point, button="click"):
    return f"{button} {point[0]} {point[1]}\nwait 300\n"


def command(item):
    """A PROJECT command: 1 Load Session, 2 Save Session, 4 Quit."""
    return click(button_point(PROJECT)) + click(item_point(PROJECT, item))


QUIT = command(4) + "wait 20000\nkey n\n"


def cell_offset(column, row):
    return 4 + 30 * (column - 1) + 6 * (row - 1)


def decode(record):
    """The record's fields, read at their offsets; the board [column][row]."""
    picture, grid, difficulty = record[0], struct.unpack_from("<H", record, 1)[0], record[3]
    board = [[dict(zip(("Number", "X", "Y"), struct.unpack_from("<HHH", record, cell_offset(c, r))))
              for r in range(1, 6)] for c in range(1, 6)]
    return picture, grid, difficulty, board


def solved_3_by_3_record(picture=1):
    record = bytearray(RECORD_SIZE)
    record[0], record[3] = picture, 1
    struct.pack_into("<H", record, 1, 3)
    for c in range(1, 4):
        for r in range(1, 4):
            number = 0 if (c, r) == (3, 3) else (r - 1) * 3 + c
            struct.pack_into("<HHH", record, cell_offset(c, r), number, (c - 1) * TILE_WIDTH, (r - 1) * TILE_HEIGHT)
    return record


class SaveAndLoadTest(unittest.TestCase):
    """A game saved in one run and loaded in the next from the same folder."""

    @classmethod
    def setUpClass(cls):
        cls.saving = harness.run(game_test.OPENING + click((160, 100), "rclick") + command(2) +
                                 "wait 500\ndump saved.json\n" + QUIT)
        cls.folder = cls.saving.folder
        cls.record = cls.saving.file("qorsave.dat")
        load = "wait 2000\n" + command(1) + "wait 2000\ndump loaded.json\nshot loaded.png\n"
        # The deal plays for over five seconds; the tick after it before Quit.
        cls.loading = harness.run(load + "wait 8000\n" + click((160, 100), "rclick") + QUIT, folder=cls.folder)
        loaded = cls.loading.dump("loaded.json")
        script = load
        for column, row in game_test.solve(game_test.numbers(loaded)):
            cell = loaded["board"][column - 1][row - 1]
            script += f"click {cell['X'] + TILE_WIDTH // 2} {cell['Y'] + TILE_HEIGHT // 2}\nwait 1000\n"
        cls.solving = harness.run(script + "wait 5000\nclick 160 150\nwait 30000\nkey n\n", folder=cls.folder)

    def test_the_record_holds_the_game_byte_for_byte(self):
        self.assertEqual(self.saving.status, 0, self.saving.stderr)
        self.assertEqual(len(self.record), RECORD_SIZE)
        saved = self.saving.dump("saved.json")
        picture, grid, difficulty, board = decode(self.record)
        self.assertEqual((picture, grid, difficulty), (saved["PictureIndex"], saved["GridSize"], saved["Difficulty"]))
        self.assertEqual(board, saved["board"])
        self.assertEqual(self.saving.dump("go.json")["board"], saved["board"], "saving changes nothing")

    def test_the_second_run_loads_the_same_board(self):
        saved, loaded = self.saving.dump("saved.json"), self.loading.dump("loaded.json")
        for key in ("PictureIndex", "GridSize", "Difficulty", "GameStarted"):
            self.assertEqual(loaded[key], saved[key], key)
        self.assertFalse(loaded["MenuVisible"])
        self.assertEqual([[cell["Number"] for cell in column] for column in loaded["board"]],
                         [[cell["Number"] for cell in column] for column in saved["board"]])
        difficulty_menu = [m for m in loaded["menus"] if m["Key"] == 2][0]
        self.assertTrue(difficulty_menu["Items"].startswith(">Easy@"))
        self.assertEqual(self.loading.file("qorsave.dat"), self.record, "loading does not change the file")

    def test_the_same_board_on_the_screen_with_the_picture_beside_it(self):
        board_shot = self.saving.shot("go.png")
        loaded = self.loading.shot("loaded.png")
        self.assertEqual(loaded.palette, board_shot.palette)
        width, earth = game_test.picture_pixels("earth.pcx")
        right, bottom = GRID * TILE_WIDTH, GRID * TILE_HEIGHT
        differing = [(x, y) for y in range(bottom + 1) for x in range(right + 1)
                     if loaded.at(x, y) != board_shot.at(x, y)]
        self.assertEqual(differing, [], "the board's cells as the game had them")
        strips = [(x, y) for y in range(200) for x in range(320) if x > right or y > bottom]
        self.assertEqual([p for p in strips if loaded.at(*p) != earth[p[1] * width + p[0]]], [],
                         "the picture itself right of and below the board")
        self.assertTrue(any(board_shot.at(*p) != loaded.at(*p) for p in strips), "the game had them black")

    def test_the_deal_and_the_tick_follow_the_menus_tick(self):
        sizes = [line[2] for line in self.loading.sound_log_lines]
        tick, deal = (os.path.getsize(os.path.join(game_test.ASSETS, f"sound{n}.voc")) for n in (7, 6))
        self.assertEqual(sizes[1:4], [tick, deal, tick])

    def test_the_loaded_game_can_be_solved(self):
        self.assertNotIn("script ended", self.solving.stderr)
        self.assertEqual(self.solving.status, 0, self.solving.stderr)


class ToldAndUnchangedTest(unittest.TestCase):
    """Each a message box of its own width centred on the screen, then the
    screen and the game exactly as before; the game goes on."""

    def check(self, files, item, message):
        script = ("wait 2000\ndump before.json\nshot before.png\n" + command(item) +
                  "wait 1000\nshot message.png\nclick 160 150\nwait 500\ndump after.json\nshot after.png\n" +
                  click(button_point(GO)) + "wait 3000\ndump go.json\n")
        run = harness.run(script, files=files)
        self.assertEqual(run.status, 3, run.stderr)  # still running when the script ended

        shot, before = run.shot("message.png"), run.shot("before.png")
        x1, x2 = 160 - 4 * len(message) - 8, 160 + 4 * len(message) + 8
        changed = [(x, y) for y in range(200) for x in range(320) if shot.at(x, y) != before.at(x, y)]
        self.assertTrue(changed)
        self.assertEqual((min(x for x, _ in changed), max(x for x, _ in changed)), (x1, x2), message)
        self.assertEqual((min(y for _, y in changed), max(y for _, y in changed)), (85, 105))

        after, before_dump = run.dump("after.json"), run.dump("before.json")
        for key in ("PictureIndex", "GridSize", "Difficulty", "GameStarted", "MenuVisible", "board", "menus",
                    "buttons"):
            self.assertEqual(after[key], before_dump[key], key)
        self.assertEqual(run.shot("after.png").pixels, before.pixels)
        self.assertTrue(run.dump("go.json")["GameStarted"], "GO! still starts a game")
        return run

    def test_a_damaged_file(self):
        record = solved_3_by_3_record()
        struct.pack_into("<H", record, 1, 9)
        run = self.check({"qorsave.dat": bytes(record)}, 1, "Saved Game Damaged")
        self.assertEqual(run.file("qorsave.dat"), bytes(record))

    def test_a_short_file(self):
        self.check({"qorsave.dat": bytes(solved_3_by_3_record())[:100]}, 1, "Saved Game Damaged")

    def test_no_file(self):
        run = self.check({}, 1, "No Saved Game to Load")
        self.assertFalse(os.path.exists(run.path("qorsave.dat")))

    def test_a_save_with_no_game(self):
        run = self.check({"qorsave.dat": bytes(solved_3_by_3_record(3))}, 2, "No Game In Progress")
        self.assertEqual(run.file("qorsave.dat"), bytes(solved_3_by_3_record(3)))


def walked(grid, moves, seed=0):
    """The numbers [column][row] of a fresh grid x grid board after the
    shuffle's walk of `moves` steps, its generator started at `seed`: each
    step draws once among the gap's moves (up, down, right, left) but the
    one that undoes the step before."""
    board = [[(r * grid + c + 1) % (grid * grid) for r in range(grid)] for c in range(grid)]
    steps = {1: (0, -1, 2), 2: (0, 1, 1), 3: (1, 0, 4), 4: (-1, 0, 3)}
    column, row, forbidden = grid - 1, grid - 1, 0
    for _ in range(moves):
        candidates = [d for d, (dc, dr, _) in steps.items()
                      if 0 <= column + dc < grid and 0 <= row + dr < grid and d != forbidden]
        seed = (seed * 134775813 + 1) % 2 ** 32
        dc, dr, forbidden = steps[candidates[(seed * len(candidates)) >> 32]]
        board[column][row], board[column + dc][row + dr] = board[column + dc][row + dr], 0
        column, row = column + dc, row + dr
    return board


class DifficultyNoItemHasTest(unittest.TestCase):
    """A record's Difficulty that no menu item has loads as the program loaded
    it: no item marked, and the next NEW walks the board 100 moves (the
    generator's first walk of the run, as Easy's 155 show)."""

    def load_then_new(self, difficulty):
        record = solved_3_by_3_record()
        record[3] = difficulty
        script = ("wait 2000\n" + command(1) + "wait 2000\ndump loaded.json\n" + click((160, 100), "rclick") +
                  click(button_point(GO)) + click(item_point(GO, 1)) + "wait 3000\ndump new.json\n")
        run = harness.run(script, files={"qorsave.dat": bytes(record)})
        self.assertEqual(run.status, 3, run.stderr)  # still running when the script ended
        return run.dump("loaded.json"), run.dump("new.json")

    def numbers(self, dump):
        return [[cell["Number"] for cell in column[:GRID]] for column in dump["board"][:GRID]]

    def test_it_marks_no_item_and_new_walks_100_moves(self):
        loaded, new = self.load_then_new(1)
        self.assertEqual(self.numbers(new), walked(GRID, 155))
        for difficulty in (0, 4, 255):
            with self.subTest(difficulty=difficulty):
                loaded, new = self.load_then_new(difficulty)
                self.assertEqual((loaded["Difficulty"], loaded["GameStarted"]), (difficulty, True))
                difficulty_menu = [m for m in loaded["menus"] if m["Key"] == 2][0]
                self.assertEqual(difficulty_menu["Items"], " Easy@ Hard@ Mind Boggling@")
                self.assertEqual((new["Difficulty"], new["GridSize"]), (difficulty, GRID))
                self.assertEqual(self.numbers(new), walked(GRID, 100))


if __name__ == "__main__":
    unittest.main(verbosity=2)
