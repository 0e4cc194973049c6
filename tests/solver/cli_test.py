"""tessera-solve as a user meets it: output format, exit statuses, options.

The program's path comes in $TESSERA_SOLVE. Boards are mostly 3 x 3; the
library tests cover the larger sizes.
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

SOLVE = os.environ.get("TESSERA_SOLVE", "tessera-solve")
HARDEST = "8 6 7\n2 5 4\n3 0 1\n"  # 31 slides, the most any 3 x 3 board needs


# The tables the solver's other tests share ($TESSERA_SOLVER_TEST_TABLES is
# <cache>/tessera), so that no case builds them again or writes to ~/.cache.
TABLES = os.environ.get("TESSERA_SOLVER_TEST_TABLES", "")
ENV = dict(os.environ, XDG_CACHE_HOME=os.path.dirname(TABLES.rstrip("/"))) if TABLES else None


def run(stdin, *args):
    return subprocess.run([SOLVE, *args], input=stdin.encode(), capture_output=True, timeout=120, env=ENV)


def replay(text, moves):
    cells = [int(w) for w in text.split()]
    side = {9: 3, 16: 4, 25: 5}[len(cells)]
    for tile in moves:
        gap, at = cells.index(0), cells.index(tile)
        assert abs(gap // side - at // side) + abs(gap % side - at % side) == 1, f"tile {tile} is not beside the gap"
        cells[gap], cells[at] = tile, 0
    return cells == list(range(1, side * side)) + [0]


class Output(unittest.TestCase):
    def test_one_line_of_tiles_that_solves_the_board(self):
        for board, length in [(HARDEST, 31), ("1 2 3\n4 5 6\n7 0 8\n", 1), ("1 2 3\n4 0 6\n7 5 8\n", 2)]:
            with self.subTest(board=board):
                r = run(board)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, b"")
                out = r.stdout.decode()
                self.assertRegex(out, r"\A[1-9][0-9]*( [1-9][0-9]*)*\n\Z")
                moves = [int(w) for w in out.split()]
                self.assertEqual(len(moves), length)
                self.assertTrue(replay(board, moves))

    def test_solved_board_gives_an_empty_line(self):
        r = run("1 2 3\n4 5 6\n7 8 0\n")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"\n", b""))

    def test_size_only_prints_the_number_of_slides(self):
        for board, out in [(HARDEST, b"31\n"), ("1 2 3\n4 5 6\n7 8 0\n", b"0\n")]:
            with self.subTest(board=board):
                r = run(board, "--size-only")
                self.assertEqual((r.returncode, r.stdout), (0, out), r.stderr)

    def test_help(self):
        r = run("", "--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn(b"usage: tessera-solve", r.stdout)
        self.assertIn(b"--size-only", r.stdout)
        # What the stronger tables cost is said before anyone builds them.
        self.assertRegex(r.stdout.decode(), r"--build-strong-tables\n(.*\n)*.*288 MB on disk")


class Errors(unittest.TestCase):
    def assert_board_error(self, r, status):
        """One board with no answer: its line on standard output says why, and
        standard error says it once, naming the board."""
        self.assertEqual(r.returncode, status, r.stderr)
        self.assertRegex(r.stdout.decode(), r"\Aerror: [\x20-\x7e]+\n\Z")
        self.assertRegex(r.stderr.decode(), r"\Atessera-solve: board 1: [\x20-\x7e]+\n\Z")

    def assert_refused(self, r):
        """Nothing to answer at all: one line on standard error, nothing on standard output."""
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertEqual(r.stdout, b"")
        self.assertRegex(r.stderr.decode(), r"\Atessera-solve: [\x20-\x7e]+\n\Z")

    def test_unsolvable_board_exits_1(self):
        for board in ["1 2 3\n4 5 6\n8 7 0\n", "1 2 3 4\n5 6 7 8\n9 10 11 12\n13 15 14 0\n"]:
            with self.subTest(board=board):
                self.assert_board_error(run(board), 1)

    def test_malformed_board_exits_2(self):
        cases = {
            "two rows": "1 2\n3 0\n",
            "six rows": "0\n1\n2\n3\n4\n5\n",
            "ragged": "1 2 3\n4 5\n6 7 8 0\n",
            "rows are not columns": "1 2 3 4\n5 6 7 8\n9 10 11 0\n",
            "word": "1 2 3\n4 x 6\n7 8 0\n",
            "negative": "1 2 3\n4 5 6\n7 8 -1\n",
            "out of range": "1 2 3\n4 5 6\n7 8 9\n",
            "huge number": "1 2 3\n4 5 6\n7 8 123456789012345678901234567890\n",
            "duplicate": "1 2 3\n4 5 6\n7 7 0\n",
            "too large": "1 2 3\n4 5 6\n7 8 0\n" + "1 " * 50000 + "\n",
            "control characters": "1 2 3\n4 5 6\n7 8 \x00\x1b[2J\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assert_board_error(run(text), 2)

    def test_nothing_to_answer_exits_2(self):
        for text in ["", "\n\n", " \t\n"]:
            with self.subTest(text=text):
                self.assert_refused(run(text))

    def test_unknown_option_exits_2(self):
        for args in [("-x",), ("board.txt",), ("--size-only", "--bogus"), ("--\x1b[2J",)]:
            with self.subTest(args=args):
                self.assert_refused(run(HARDEST, *args))


class StrongTables(unittest.TestCase):
    """The stronger 4 x 4 tables take minutes to build: only what needs no
    build is tried here (the benchmark bench/hardest_boards.sh uses them)."""

    @unittest.skipUnless(TABLES, "needs the shared tables' folder")
    def test_damaged_ones_are_said_and_the_usual_tables_answer(self):
        cache = tempfile.mkdtemp()
        try:
            shutil.copytree(TABLES, os.path.join(cache, "tessera"))
            strong = os.path.join(cache, "tessera", "tables-4x4-7-8.bin")
            with open(strong, "wb") as f:
                f.write(b"not tables\n")
            r = subprocess.run([SOLVE, "--size-only"], input=b"1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 0 15\n",
                               capture_output=True, timeout=120, env=dict(os.environ, XDG_CACHE_HOME=cache))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout, b"1\n")
            self.assertRegex(r.stderr.decode(), r"\Atessera-solve: the solver's tables \S*tables-4x4-7-8\.bin are of "
                                                r"no use \(another format or layout\)[\x20-\x7e]*\n\Z")
        finally:
            shutil.rmtree(cache, ignore_errors=True)


class ManyBoards(unittest.TestCase):
    """Boards separated by blank lines, answered one line each, in order."""

    def test_each_board_its_line_and_the_worst_status(self):
        solved, one, bad, unsolvable = "1 2 3\n4 5 6\n7 8 0\n", "1 2 3\n4 5 6\n7 0 8\n", "1 2\n3 0\n", "1 2 3\n4 5 6\n8 7 0\n"
        cases = [
            ([HARDEST, solved, one], 0, ["31", "0", "1"]),
            ([one, unsolvable, HARDEST], 1, ["1", "error", "31"]),
            ([unsolvable, bad, one], 2, ["error", "error", "1"]),
        ]
        for boards, status, lines in cases:
            with self.subTest(lines=lines):
                r = run("\n\n".join(boards), "--size-only")
                self.assertEqual(r.returncode, status, r.stderr)
                out = r.stdout.decode().splitlines()
                self.assertEqual([l.split(":")[0] for l in out], lines)
                # Standard error names each board with no answer by its place.
                for i, l in enumerate(lines, 1):
                    self.assertEqual(f"board {i}:" in r.stderr.decode(), l == "error")

    def test_tiles_for_each_board(self):
        boards = [HARDEST, "1 2 3\n4 0 6\n7 5 8\n", "1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 0 15\n"]
        r = run("\n".join(boards))  # one blank line after each board's rows
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode().split("\n")
        self.assertEqual(len(out), 4)
        for board, line in zip(boards, out):
            self.assertTrue(replay(board, [int(w) for w in line.split()]))

    def test_fast_answers_every_board(self):
        r = run(HARDEST + "\n" + "1 2 3\n4 0 6\n7 5 8\n", "--fast", "--size-only")
        self.assertEqual((r.returncode, r.stdout), (0, b"31\n2\n"), r.stderr)


class Input(unittest.TestCase):
    def test_layouts_accepted(self):
        for text in [
            "8 6 7\n2 5 4\n3 0 1",  # no final newline
            "8\t6 7\n  2   5 4\n3 0\t1\n\n\n",  # tabs, runs of blanks, blank lines at the end
            "8 6 7\r\n2 5 4\r\n3 0 1\r\n",  # Windows line ends
        ]:
            with self.subTest(text=text):
                r = run(text, "--size-only")
                self.assertEqual((r.returncode, r.stdout), (0, b"31\n"), r.stderr)


if __name__ == "__main__":
    unittest.main()
