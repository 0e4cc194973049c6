"""Bad scripts and bad options stop the runner with status 2 and a message
before anything runs; a program whose state holds text that is not UTF-8 still gets a whole JSON dump."""
import os
import subprocess
import tempfile
import unittest

import harness
import check_program as check

GOOD_START = "# comment\nwait 300\nclick 10 10\n\n"   # lines 1 to 4


class BadScripts(unittest.TestCase):
    # The bad line, and a part of the message about it.
    CASES = [
        ("jump 10 10", "unknown command 'jump'"),
        ("Click 10 10", "unknown command 'Click'"),
        ("wait", "wait takes 1 argument (MS), got 0"),
        ("wait 10 20", "got 2"),
        ("wait soon", "MS 'soon' is not a whole number"),
        ("wait -5", "negative"),
        ("move 10", "move takes 2 arguments (X Y), got 1"),
        ("click 1 2 3", "got 3"),
        ("rclick ten 2", "X 'ten' is not a whole number"),
        ("bothclick 1 2.5", "Y '2.5' is not a whole number"),
        ("key", "key takes 1 argument"),
        ("key a b", "got 2"),
        ("key escape", "unknown key 'escape'"),
        ("key 0x1FFFF", "unknown key '0x1FFFF'"),
        ("shot", "shot takes 1 argument (FILE)"),
        ("dump a.json b.json", "got 2"),
        ("text", "text takes 1 argument"),
        # The name would end at the NUL: 'a' would be written instead.
        ("shot a\0b.png", "shot: FILE holds a NUL byte"),
        ("dump a\0", "dump: FILE holds a NUL byte"),
        # What a terminal would obey is shown, not sent to it.
        ("jump\x1b[2J 1", "unknown command 'jump\\x1b[2J'"),
        ("key \x07\x1b]0;owned\x07", "unknown key '\\x07\\x1b]0;owned\\x07'"),
    ]

    def test_a_bad_line_is_named_and_nothing_runs(self):
        for line, message in self.CASES:
            with self.subTest(line=line):
                run = harness.run(GOOD_START + line + "\nkey a\n")
                self.assertEqual(run.status, 2)
                self.assertTrue(run.stderr.startswith("tessera-headless: script line 5: "), run.stderr)
                self.assertIn(message, run.stderr)
                self.assertEqual(run.stdout, "")
                self.assertFalse(os.path.exists(run.path("text.txt")))
                self.assertFalse(os.path.exists(run.path("sounds.log")))
                self.assertEqual(os.listdir(run.folder), ["script.txt"])


class BadOptions(unittest.TestCase):
    CASES = [
        (["--bogus"], "unknown option '--bogus'"),
        (["--grace", "later"], "--grace: 'later'"),
        (["--time", "25:00:00.00"], "--time: '25:00:00.00'"),
        (["--memory", "ems=lots"], "ems='lots'"),
        (["--memory", "high=5"], "unknown memory kind 'high'"),
        (["--no-sound=yes"], "--no-sound takes no value"),
        (["--text"], "--text needs a value"),
        (["--time", "\x1b[31m"], "--time: '\\x1b[31m'"),
    ]

    def test_a_bad_option_is_named_and_nothing_runs(self):
        for options, message in self.CASES:
            with self.subTest(options=options):
                folder = tempfile.mkdtemp(prefix="tessera-")
                done = subprocess.run([harness.runner_path(), *options], cwd=folder, capture_output=True,
                                      timeout=60, stdin=subprocess.DEVNULL)
                self.assertEqual(done.returncode, 2)
                stderr = done.stderr.decode()
                self.assertTrue(stderr.startswith("tessera-headless: "), stderr)
                self.assertIn(message, stderr)
                self.assertEqual(done.stdout, b"")

    def test_a_script_that_cannot_be_read_is_named(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        for path, shown in [("/no/such/script.txt", "/no/such/script.txt"), (folder, folder),
                            ("/no/\x1b[2J", "/no/\\x1b[2J")]:
            with self.subTest(path=path):
                done = subprocess.run([harness.runner_path(), "--script", path], capture_output=True,
                                      timeout=60, stdin=subprocess.DEVNULL)
                self.assertEqual(done.returncode, 2)
                self.assertIn(f"cannot read the script '{shown}'", done.stderr.decode())
                self.assertEqual(done.stdout, b"")


class LargeScripts(unittest.TestCase):
    LIMIT = 64 * 1024 * 1024

    def refused(self, done, name):
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stderr.decode(), f"tessera-headless: the script '{name}' is larger than 64 MiB, "
                                               "more than the runner reads\n")
        self.assertEqual(done.stdout, b"")

    def test_a_script_that_never_ends_is_refused(self):
        done = subprocess.run([harness.runner_path(), "--script", "/dev/zero"], capture_output=True, timeout=120,
                              stdin=subprocess.DEVNULL)
        self.refused(done, "/dev/zero")
        with open("/dev/zero", "rb") as zeros:
            done = subprocess.run([harness.runner_path(), "--script", "-"], capture_output=True, timeout=120,
                                  stdin=zeros)
        self.refused(done, "-")

    def test_a_script_of_64_mib_is_read_and_one_byte_more_is_refused(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        path = os.path.join(folder, "long.txt")
        # One comment line filling the rest, then the line that ends the run.
        ending = b"\nwait 300\nkey a\nwait 500\nkey b\n"
        with open(path, "wb") as f:
            f.write(b"#" * (self.LIMIT - len(ending)) + ending)
        done = subprocess.run([harness.runner_path(), "--script", path], capture_output=True, timeout=300,
                              stdin=subprocess.DEVNULL, cwd=folder)
        self.assertEqual(done.returncode, check.exit_code(1, ord("b")), done.stderr)
        with open(path, "ab") as f:
            f.write(b"\n")
        done = subprocess.run([harness.runner_path(), "--script", path], capture_output=True, timeout=300,
                              stdin=subprocess.DEVNULL, cwd=folder)
        self.refused(done, path)
        os.remove(path)


class OddTextInTheState(unittest.TestCase):
    def test_the_dump_stays_json_and_keeps_all_of_the_programs_state(self):
        run = harness.run("wait 300\ndump d.json\nkey a\nwait 500\nkey b\n", args=["oddtext"])
        dump = run.dump("d.json")   # strict UTF-8 and JSON, or it throws
        self.assertEqual(dump["clock_ms"], 300)
        self.assertEqual(dump["Stage"], "waiting caf\ufffd\x01\ufffd")
        self.assertEqual((dump["Events"], dump["TextKey"]), ([], 0))
        self.assertEqual(run.status, check.exit_code(1, ord("b")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
