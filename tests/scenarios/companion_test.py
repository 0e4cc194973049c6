"""The companion beside the game, headless (--companion): arrow keys against
the board, moves and time of a scripted game, hints followed to the win, the
records that win leaves, peeking at the whole picture, the fresh shuffle, and
the game itself unchanged by all of it.

A script cannot branch, so where the next step depends on what the game
shows (a hint, the board after GO!) the runner plays again with the step
appended; runs are exactly repeatable, so every run meets the same boards.
"""
import fcntl
import os
import tempfile
import unittest
from collections import deque

from PIL import Image

import harness
import session_file_test

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
GRID = 3
TILE_WIDTH, TILE_HEIGHT = 106, 66
GO_BUTTON = (260, 17)
SOLVED = tuple(list(range(1, GRID * GRID)) + [0])

OPENING = f"""\
wait 2000
click {GO_BUTTON[0]} {GO_BUTTON[1]}
wait 3000
"""
# The solved puzzle plays the victory: a click ends its marquee, a key
# answers the closing screen, and the program ends.
ENDING = "wait 5000\nclick 160 150\nwait 120000\nkey n\n"

# Where the tile comes from for each arrow: Up slides the tile below the gap
# up into it.
ARROW_SOURCE = {"up": (0, 1), "down": (0, -1), "left": (1, 0), "right": (-1, 0)}


def numbers(dump):
    board = dump["board"]
    return tuple(board[c][r]["Number"] for r in range(GRID) for c in range(GRID))


def after_arrow(state, arrow):
    """The board after an arrow key; unchanged at an edge."""
    gap = state.index(0)
    dc, dr = ARROW_SOURCE[arrow]
    c, r = gap % GRID + dc, gap // GRID + dr
    if not (0 <= c < GRID and 0 <= r < GRID):
        return state
    moved = list(state)
    moved[gap], moved[r * GRID + c] = moved[r * GRID + c], 0
    return tuple(moved)


def shortest_length(start):
    """Moves of a shortest solution, by breadth-first search."""
    seen = {start: 0}
    queue = deque([start])
    while queue:
        state = queue.popleft()
        if state == SOLVED:
            return seen[state]
        for arrow in ARROW_SOURCE:
            following = after_arrow(state, arrow)
            if following not in seen:
                seen[following] = seen[state] + 1
                queue.append(following)
    raise AssertionError(f"no solution for {start}")


def centre_of(dump, tile):
    """The middle of the cell holding `tile`."""
    for c in range(GRID):
        for r in range(GRID):
            cell = dump["board"][c][r]
            if cell["Number"] == tile:
                return cell["X"] + TILE_WIDTH // 2, cell["Y"] + TILE_HEIGHT // 2
    raise AssertionError(f"no tile {tile} on the board")


def play(script, records="none", options=()):
    """A run with the companion on; records: a file, or 'none' to keep none."""
    return harness.run(script, options=["--companion", "--records", records, *options])


def picture_pixels(name):
    with Image.open(os.path.join(ASSETS, name)) as image:
        return image.tobytes()


_opening = None


def opening():
    """The board GO! leaves, read once."""
    global _opening
    if _opening is None:
        _opening = play(OPENING + "dump go.json\n").dump("go.json")
    return _opening


class KeyboardPlay(unittest.TestCase):
    # From the gap at the top right after GO!: every arrow meets an edge once.
    KEYS = ["down", "left", "up", "up", "up", "right", "right", "right", "down", "left", "up", "left"]

    @classmethod
    def setUpClass(cls):
        script = OPENING + "dump start.json\n"
        for i, key in enumerate(cls.KEYS):
            script += f"key {key}\nwait 800\ndump k{i}.json\n"
        # With the menu bar shown the arrows are the game's, which ignores them.
        script += "key esc\nwait 500\nkey up\nwait 800\ndump bar.json\n"
        script += "rclick 160 100\nwait 500\nkey up\nwait 800\ndump back.json\n"
        cls.played = play(script)

    def test_each_arrow_slides_the_tile_beyond_the_gap_and_nothing_at_an_edge(self):
        state = numbers(self.played.dump("start.json"))
        self.assertEqual(state.index(0), GRID - 1, "the gap starts at the top right")
        edges = set()
        for i, key in enumerate(self.KEYS):
            expected = after_arrow(state, key)
            if expected == state:
                edges.add(key)
            with self.subTest(step=i, key=key, gap=state.index(0)):
                self.assertEqual(numbers(self.played.dump(f"k{i}.json")), expected)
            state = expected
        self.assertEqual(edges, set(ARROW_SOURCE), "the table meets every edge")

    def test_arrow_slides_are_moves(self):
        start = self.played.dump("start.json")
        last = self.played.dump(f"k{len(self.KEYS) - 1}.json")
        slides = 0
        state = numbers(start)
        for key in self.KEYS:
            following = after_arrow(state, key)
            slides += following != state
            state = following
        self.assertEqual(last["moves"], start["moves"] + slides)

    def test_arrows_do_nothing_while_the_menu_bar_is_shown(self):
        last = numbers(self.played.dump(f"k{len(self.KEYS) - 1}.json"))
        bar = self.played.dump("bar.json")
        self.assertTrue(bar["MenuVisible"])
        self.assertEqual(numbers(bar), last)
        back = self.played.dump("back.json")
        self.assertFalse(back["MenuVisible"])
        self.assertEqual(numbers(back), after_arrow(last, "up"))


class MovesAndTime(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        go = opening()
        board = numbers(go)
        gap = board.index(0)
        beside = board[gap + GRID]  # below the gap at the top right
        far = board[(GRID - 1) * GRID]  # bottom left: not beside it
        cls.beside = centre_of(go, beside)
        gap_centre = centre_of(go, 0)
        script = "wait 1000\ndump before.json\nwait 1000\n" + OPENING + "dump d0.json\n"
        script += f"wait 1000\nclick {cls.beside[0]} {cls.beside[1]}\nwait 1000\ndump d1.json\n"
        # The gap now stands where the tile was; the old gap holds the tile.
        script += f"click {cls.beside[0]} {cls.beside[1]}\nwait 1000\ndump d2.json\n"
        script += f"click {centre_of(go, far)[0]} {centre_of(go, far)[1]}\nwait 1000\ndump d3.json\n"
        script += "rclick 160 100\nwait 1000\ndump d4.json\nrclick 160 100\nwait 1000\n"
        script += f"click {gap_centre[0]} {gap_centre[1]}\nwait 1000\ndump d5.json\n"
        cls.played = play(script)
        cls.dumps = [cls.played.dump(f"d{i}.json") for i in range(6)]

    def test_no_game_no_moves(self):
        before = self.played.dump("before.json")
        self.assertFalse(before["game_on"])
        self.assertEqual((before["moves"], before["time_ms"], before["title"]), (0, 0, "Tessera"))

    def test_only_slides_the_player_made_count(self):
        # GO!'s own press lands on the tile above the gap and slides it: the
        # player's first move. The shuffle's moves are not the player's.
        # Then: a slide; a press on the gap; a tile not beside the gap; the
        # bar shown and hidden; the tile slid back.
        self.assertEqual([d["moves"] for d in self.dumps], [1, 2, 2, 2, 2, 3])
        self.assertTrue(all(d["game_on"] for d in self.dumps))

    def test_the_time_runs_from_the_deal_with_the_clock(self):
        first = self.dumps[0]
        self.assertGreater(first["time_ms"], 0)
        # GO! was pressed at 3000 ms; layout and shuffle come before the time.
        self.assertLess(first["time_ms"], first["clock_ms"] - 3000)
        for earlier, later in zip(self.dumps, self.dumps[1:]):
            self.assertEqual(later["time_ms"] - earlier["time_ms"], later["clock_ms"] - earlier["clock_ms"])

    def test_the_title_reads_picture_difficulty_moves_and_time(self):
        for d in self.dumps:
            seconds = d["time_ms"] // 1000
            moves = f"{d['moves']} move" + ("" if d["moves"] == 1 else "s")
            self.assertEqual(d["title"], f"Tessera - Earth, Easy - {moves} - {seconds // 60}:{seconds % 60:02d}")


class HintsToTheWin(unittest.TestCase):
    """Hint after hint followed from GO! to the solved board, with records."""

    @classmethod
    def setUpClass(cls):
        cls.start = numbers(opening())
        cls.hints = []
        cls.steps = []
        follow = ""
        cls.first_hint = None
        for _ in range(40):
            run = play(OPENING + follow + "key h\ndump h.json\noverlay h.png\nshot s.png\n")
            dump = run.dump("h.json")
            if dump["won"]:
                break
            tile = dump["hint_tile"]
            if tile == 0:
                raise AssertionError(f"no hint on {numbers(dump)}: {run.stderr}")
            if cls.first_hint is None:
                cls.first_hint = (run, dump)
            cls.hints.append(tile)
            x, y = centre_of(dump, tile)
            cls.steps.append(f"click {x} {y}\nwait 1000\n")
            follow += cls.steps[-1]
        cls.winning = OPENING + follow + "dump won.json\n" + ENDING
        cls.folder = tempfile.mkdtemp(prefix="tessera-records-")
        cls.records = os.path.join(cls.folder, "state", "tessera", "records")

    def win(self, records=None):
        return play(self.winning, records=records or self.records)

    def setUp(self):
        for name in os.listdir(os.path.dirname(self.records)) if os.path.isdir(os.path.dirname(self.records)) else []:
            os.remove(os.path.join(os.path.dirname(self.records), name))

    def test_followed_hints_take_a_shortest_way_to_the_solved_board(self):
        self.assertEqual(len(self.hints), shortest_length(self.start))

    def test_the_hint_is_outlined_over_the_screen_not_in_it(self):
        run, dump = self.first_hint
        overlay, shot = run.shot("h.png"), run.shot("s.png")
        self.assertEqual(overlay.palette, shot.palette)
        x, y = centre_of(dump, dump["hint_tile"])
        left, top = x - TILE_WIDTH // 2, y - TILE_HEIGHT // 2
        white = dump["WhiteIndex"]
        self.assertEqual(overlay.at(left + 1, y), white)
        self.assertEqual(overlay.at(left + TILE_WIDTH - 1, y), white)
        self.assertEqual(overlay.at(x, top + 1), white)
        # Every differing pixel lies inside the hinted cell.
        differing = [(i % 320, i // 320) for i in range(320 * 200) if overlay.pixels[i] != shot.pixels[i]]
        self.assertGreater(len(differing), 0)
        for px, py in differing:
            self.assertTrue(left < px < left + TILE_WIDTH and top < py < top + TILE_HEIGHT, (px, py))

    def test_the_win_stops_the_time_says_so_and_keeps_the_records(self):
        run = self.win()
        self.assertEqual(run.status, 0, run.stderr)
        won = run.dump("won.json")
        moves = len(self.hints) + 1  # and GO!'s own press
        self.assertTrue(won["won"])
        self.assertFalse(won["game_on"])
        self.assertEqual(won["moves"], moves)
        time = self.clock(won["time_ms"])
        # GO!'s slide and the hints were a shortest way from the deal, and the title says so.
        self.assertEqual(won["title"], f"Tessera - Earth, Easy - solved in {moves} moves, {time}"
                                       f" - shortest {moves} - best {moves} moves (new), {time} (new)")
        self.assertEqual(won["records"], [{"picture": 1, "size": 3, "moves": moves, "time_ms": won["time_ms"]}])
        with open(self.records) as f:
            self.assertEqual(f.read().splitlines()[0], "tessera-records 1")
        self.assertEqual(run.stderr, "")

    def test_a_win_while_another_holds_the_records_goes_on_and_says_so(self):
        # Another process (this test) holds the records' lock for good, as a
        # copy of the game stopped at its win would: the run is not held up
        # (its bound is far above the moment the lock is tried for), and the
        # records of this win are not kept.
        os.makedirs(os.path.dirname(self.records), exist_ok=True)
        with open(self.records + ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            run = harness.run(self.winning, options=["--companion", "--records", self.records], timeout=20)
        self.assertEqual(run.status, 0, run.stderr)
        line = "records not kept: another Tessera is writing them"
        self.assertEqual(run.stderr, f"tessera: {line}\n")
        won = run.dump("won.json")
        moves = len(self.hints) + 1
        self.assertEqual(won["title"], f"Tessera - Earth, Easy - solved in {moves} moves, {self.clock(won['time_ms'])}"
                                       f" - shortest {moves} - {line}")
        self.assertEqual(won["records"], [])
        self.assertFalse(os.path.exists(self.records))

    def test_records_in_a_folder_whose_name_is_not_utf8_give_a_whole_dump(self):
        # A Latin-1 folder name: the records are kept there, and the dump
        # names it with one U+FFFD for its odd byte, still JSON throughout.
        folder = os.path.join(os.fsencode(self.folder), b"caf\xe9")
        records = os.path.join(folder, b"records")
        run = harness.run(self.winning, options=["--companion", "--records", os.fsdecode(records)])
        self.assertEqual(run.status, 0, run.stderr)
        won = run.dump("won.json")   # strict UTF-8 and JSON, or it throws
        self.assertEqual(won["records_file"], os.path.join(self.folder, "caf\ufffd", "records"))
        moves = len(self.hints) + 1
        self.assertEqual(won["records"], [{"picture": 1, "size": 3, "moves": moves, "time_ms": won["time_ms"]}])
        self.assertTrue(os.path.isfile(records))

    def test_undo_and_redo_on_the_way_leave_the_moves_of_the_way(self):
        # After the first hint's slide: taken back (Backspace), made again
        # (Ctrl+Y), taken back (Ctrl+Z) and made again by hand.
        detour = ("key 0x0E08\nwait 1000\ndump undone.json\nkey 0x1519\nwait 1000\ndump redone.json\n"
                  "key 0x2C1A\nwait 1000\n" + self.steps[0])
        script = OPENING + self.steps[0] + detour + "".join(self.steps[1:]) + "dump won.json\n" + ENDING
        run = play(script, records=self.records)
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(numbers(run.dump("undone.json")), self.start)
        self.assertEqual(run.dump("undone.json")["moves"], 1)
        self.assertEqual(run.dump("redone.json")["moves"], 2)
        won = run.dump("won.json")
        moves = len(self.hints) + 1
        self.assertTrue(won["won"])
        self.assertEqual(won["moves"], moves)
        self.assertEqual(won["records"], [{"picture": 1, "size": 3, "moves": moves, "time_ms": won["time_ms"]}])

    def saved_one_move_from_the_end(self):
        """A folder holding the game saved one move before the win, and the save's dump."""
        saving = play(OPENING + "".join(self.steps[:-1]) + session_file_test.click((160, 100), "rclick") +
                      session_file_test.command(2) + "wait 500\ndump saved.json\n" + session_file_test.QUIT)
        self.assertEqual(saving.status, 0, saving.stderr)
        return saving.folder, saving.dump("saved.json")

    def load_and_win(self, folder):
        script = ("wait 2000\n" + session_file_test.command(1) + "wait 2000\ndump loaded.json\n" + self.steps[-1] +
                  "dump won.json\n" + ENDING)
        return harness.run(script, folder=folder, options=["--companion", "--records", self.records])

    def test_a_loaded_game_goes_on_with_its_moves_and_time(self):
        folder, saved = self.saved_one_move_from_the_end()
        run = self.load_and_win(folder)
        loaded, won = run.dump("loaded.json"), run.dump("won.json")
        self.assertEqual(loaded["moves"], saved["moves"])
        self.assertGreaterEqual(loaded["time_ms"], saved["time_ms"])
        moves = len(self.hints) + 1
        self.assertEqual(won["moves"], moves)
        self.assertEqual(won["records"], [{"picture": 1, "size": 3, "moves": moves, "time_ms": won["time_ms"]}])

    def test_a_loaded_game_without_its_note_sets_no_record_and_says_so(self):
        folder, _ = self.saved_one_move_from_the_end()
        os.remove(os.path.join(folder, "qorsave.companion"))
        run = self.load_and_win(folder)
        loaded, won = run.dump("loaded.json"), run.dump("won.json")
        self.assertEqual(loaded["moves"], 0)
        self.assertTrue(loaded["title"].endswith(" - loaded, no records"), loaded["title"])
        self.assertTrue(won["won"])
        self.assertEqual(won["records"], [])
        self.assertFalse(os.path.exists(self.records))

    def test_without_records_the_title_tells_only_the_game(self):
        won = play(self.winning).dump("won.json")
        moves = len(self.hints) + 1
        self.assertEqual(won["title"], f"Tessera - Earth, Easy - solved in {moves} moves, {self.clock(won['time_ms'])}"
                                       f" - shortest {moves}")
        self.assertEqual((won["records"], won["records_file"]), ([], ""))

    def test_records_are_read_back_and_only_bettered(self):
        first = self.win().dump("won.json")
        with open(self.records, "rb") as f:
            written = f.read()
        # The same game again: a tie is no record, and nothing is written.
        again = self.win().dump("won.json")
        self.assertNotIn("(new)", again["title"])
        self.assertEqual(again["records"], first["records"])
        with open(self.records, "rb") as f:
            self.assertEqual(f.read(), written)
        # A better game on file stays the best.
        with open(self.records, "w") as f:
            f.write("tessera-records 1\n1 3 5 1000\n3 5 400 900000\n")
        better = self.win().dump("won.json")
        self.assertTrue(better["title"].endswith(" - best 5 moves, 0:01"), better["title"])
        self.assertEqual(better["records"], [{"picture": 1, "size": 3, "moves": 5, "time_ms": 1000},
                                             {"picture": 3, "size": 5, "moves": 400, "time_ms": 900000}])

    def test_a_damaged_records_file_is_set_aside_with_one_line(self):
        os.makedirs(os.path.dirname(self.records), exist_ok=True)
        with open(self.records, "wb") as f:
            f.write(b"tessera-records 1\n1 3 many 1000\n")
        run = self.win()
        self.assertEqual(run.status, 0)
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertIn("damaged", lines[0])
        with open(self.records + ".damaged", "rb") as f:
            self.assertEqual(f.read(), b"tessera-records 1\n1 3 many 1000\n")
        won = run.dump("won.json")
        self.assertEqual(len(won["records"]), 1)
        self.assertIn("(new)", won["title"])

    @staticmethod
    def clock(ms):
        seconds = ms // 1000
        return f"{seconds // 60}:{seconds % 60:02d}"


class Peek(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = play(OPENING + "key tab-down\nwait 100\noverlay p.png\nshot s.png\ndump p.json\n"
                       "key tab-up\nwait 100\noverlay q.png\nshot t.png\ndump q.json\n"
                       "key esc\nwait 500\nkey tab-down\nwait 100\noverlay r.png\nshot u.png\ndump r.json\n")

    def test_holding_tab_shows_the_whole_picture_over_the_board(self):
        peek, screen = self.played.shot("p.png"), self.played.shot("s.png")
        self.assertTrue(self.played.dump("p.json")["peek"])
        self.assertEqual(peek.pixels, picture_pixels("earth.pcx"))
        self.assertEqual(peek.palette, screen.palette)
        # The game's own screen still shows the board.
        self.assertNotEqual(screen.pixels, peek.pixels)

    def test_letting_go_shows_the_board_again(self):
        self.assertFalse(self.played.dump("q.json")["peek"])
        self.assertEqual(self.played.file("q.png"), self.played.file("t.png"))
        self.assertEqual(self.played.file("t.png"), self.played.file("s.png"))

    def test_no_peek_while_the_menu_bar_is_shown(self):
        self.assertTrue(self.played.dump("r.json")["MenuVisible"])
        self.assertFalse(self.played.dump("r.json")["peek"])
        self.assertEqual(self.played.file("r.png"), self.played.file("u.png"))


class CompanionOff(unittest.TestCase):
    """Without --companion a run is what it always was; with it, the game
    under it is the same too, whatever the companion watches."""

    SCRIPT = (OPENING + "shot a.png\ndump a.json\nclick 265 99\nwait 1000\nshot b.png\ndump b.json\n"
              "rclick 160 100\nwait 500\nclick 40 17\nwait 500\nshot c.png\ndump c.json\noverlay o.png\n"
              "click 40 17\nwait 500\nkey esc\nwait 500\ndump d.json\n")
    SHOTS = ["a.png", "b.png", "c.png"]
    DUMPS = ["a.json", "b.json", "c.json", "d.json"]
    COMPANION_FIELDS = {"moves", "time_ms", "game_on", "board_play", "won", "title", "menu", "bar_shown", "open_menu",
                        "bar_menus", "peek", "hint_tile",
                        "side", "tiles", "thinking", "can_undo", "numbers", "to_go_shown", "to_go",
                        "to_go_exact", "records_file", "records"}

    @classmethod
    def setUpClass(cls):
        cls.off = harness.run(cls.SCRIPT)
        cls.on = play(cls.SCRIPT)

    def test_without_the_companion_dumps_have_none_of_its_fields(self):
        for name in self.DUMPS:
            self.assertEqual(set(self.off.dump(name)) & self.COMPANION_FIELDS, set(), name)
        self.assertEqual(self.off.file("o.png"), self.off.file("c.png"))

    def test_the_companion_changes_nothing_of_the_game(self):
        for name in self.SHOTS:
            self.assertEqual(self.on.file(name), self.off.file(name), name)
        self.assertEqual(self.on.file("sounds.log"), self.off.file("sounds.log"))
        self.assertEqual(self.on.file("text.txt"), self.off.file("text.txt"))
        for name in self.DUMPS:
            on = {k: v for k, v in self.on.dump(name).items() if k not in self.COMPANION_FIELDS}
            self.assertEqual(on, self.off.dump(name), name)
        self.assertEqual((self.on.status, self.on.stdout), (self.off.status, self.off.stdout))

    def test_the_companion_was_watching(self):
        self.assertTrue(self.on.dump("a.json")["game_on"])
        self.assertEqual(self.on.dump("b.json")["moves"], 2)


class FreshShuffle(unittest.TestCase):
    def board(self, options):
        return numbers(harness.run(OPENING + "dump go.json\n", options=options).dump("go.json"))

    def test_a_seed_deals_another_board_and_the_same_seed_the_same(self):
        usual = self.board([])
        seeded = self.board(["--shuffle", "7"])
        self.assertNotEqual(seeded, usual)
        self.assertEqual(self.board(["--shuffle", "7"]), seeded)
        self.assertEqual(sorted(seeded), list(range(GRID * GRID)))

    def test_fresh_deals_a_new_board_each_launch(self):
        boards = {self.board(["--shuffle", "fresh"]) for _ in range(3)}
        self.assertGreater(len(boards), 1)
        self.assertNotIn(self.board([]), boards)


if __name__ == "__main__":
    unittest.main(verbosity=2)
