"""Every runner option, end to end, against the check program."""
import os
import subprocess
import tempfile
import unittest

import harness
import check_program as check

# Gets the program through both of its waits: one key for the graphics part,
# one for text mode.
TWO_KEYS = "wait 300\nkey a\nwait 500\nkey b\n"


def report(run, prefix):
    """The program's report line starting with `prefix`."""
    found = [line for line in check.stdout_lines(run) if line.startswith(prefix + " ")]
    if not found:
        raise AssertionError(f"no '{prefix}' line in {run.stdout!r} (stderr {run.stderr!r})")
    return found


class Defaults(unittest.TestCase):
    def test_without_options_the_machine_is_the_usual_one(self):
        run = harness.run(TWO_KEYS)
        self.assertEqual(report(run, "args"), ["args 0"])
        self.assertEqual(report(run, "time")[0], "time 12:00:00.00")
        self.assertEqual(report(run, "printer"), ["printer failed"])
        self.assertEqual(report(run, "mouse"), ["mouse yes"])
        self.assertEqual(report(run, "sound"), ["sound yes"])
        # Plenty of conventional memory, no EMS or XMS, a disk to swap to.
        self.assertEqual(report(run, "memory"), ["memory conventional 409600 ems -5 xms -5 disk 67108864"])


class Devices(unittest.TestCase):
    def test_no_mouse_means_no_driver_and_no_presses(self):
        run = harness.run("wait 300\nclick 10 10\nwait 100\n" + TWO_KEYS, options=["--no-mouse"])
        self.assertEqual(report(run, "mouse"), ["mouse no"])
        self.assertEqual(report(run, "event"), ["event 8000 key 1E61 buttons 0 at 160 100"])
        self.assertEqual(run.status, check.exit_code(1, ord("b")))

    def test_no_sound_means_no_card_and_an_empty_sound_log(self):
        run = harness.run(TWO_KEYS, options=["--no-sound"])
        self.assertEqual(report(run, "sound"), ["sound no"])
        self.assertEqual(run.sound_log_lines, [])
        self.assertEqual(run.file("sounds.log"), b"")

    def test_memory_sets_the_free_figures_per_kind(self):
        run = harness.run(TWO_KEYS, options=["--memory", "conventional=200000,ems=1048576,xms=100000,disk=none"])
        # EMS and XMS report whole 16 KB pages; 'none' is a kind that is not there.
        self.assertEqual(report(run, "memory"), ["memory conventional 200000 ems 1048576 xms 98304 disk -5"])
        run = harness.run(TWO_KEYS, options=["--memory=ems=0"])
        self.assertEqual(report(run, "memory"), ["memory conventional 409600 ems 0 xms -5 disk 67108864"])


class TimeOfDay(unittest.TestCase):
    def test_the_clock_runs_on_from_the_given_time_across_midnight(self):
        run = harness.run("wait 1000\nkey a\nwait 500\nkey b\n", options=["--time", "23:59:59.50"])
        times = report(run, "time")
        self.assertEqual(times[0], "time 23:59:59.50")
        # The key reaches the program at the timer tick after 1000 ms.
        self.assertEqual(times[1], "time 00:00:00.54")


class Printer(unittest.TestCase):
    def test_printed_bytes_are_appended_to_the_file(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        run = harness.run(TWO_KEYS, options=["--printer", "lpt1.out"],
                          files={"lpt1.out": b"earlier job\n"}, folder=folder)
        self.assertEqual(report(run, "printer"), ["printer ok"])
        self.assertEqual(run.file("lpt1.out"), b"earlier job\nCHECK PRINTER\r\n")

    def test_a_printer_that_cannot_be_reached_fails_the_write(self):
        for options in (["--printer", "fail"], ["--printer", "no/such/dir/lpt1"], []):
            with self.subTest(options=options):
                run = harness.run(TWO_KEYS, options=options)
                self.assertEqual(report(run, "printer"), ["printer failed"])


class GameArguments(unittest.TestCase):
    def test_arguments_after_the_double_dash_go_to_the_program(self):
        run = harness.run(TWO_KEYS, args=["3", "--no-mouse", "x y"])
        self.assertEqual(report(run, "args"), ["args 3 [3] [--no-mouse] [x y]"])
        self.assertEqual(report(run, "mouse"), ["mouse yes"])


class ScriptFromStandardInput(unittest.TestCase):
    def test_a_dash_reads_the_script_from_standard_input(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        done = subprocess.run([harness.runner_path(), "--script", "-", "--sound-log", "sounds.log"],
                              input=("wait 300\nclick 10 10\n" + TWO_KEYS).encode(), cwd=folder,
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, check.exit_code(2, ord("b")), done.stderr)
        with open(os.path.join(folder, "sounds.log")) as log:
            self.assertEqual(log.read(), "0 300 20033\n")


class WithoutTheCompanion(unittest.TestCase):
    def test_arrows_and_tab_are_plain_keys_and_a_let_go_key_is_nothing(self):
        # The program takes events until its first key.
        cases = {"key up": "4800", "key right": "4D00", "key tab-down": "0F09", "key tab": "0F09",
                 "key h": "2368", "key tab-up\nkey up-up\nkey a": "1E61"}
        for keys, word in cases.items():
            with self.subTest(keys):
                run = harness.run("wait 300\n" + keys + "\nwait 500\nkey b\n")
                self.assertEqual([line.split()[3] for line in report(run, "event")], [word])

    def test_an_overlay_shot_is_the_shot(self):
        run = harness.run("wait 300\nshot s.png\noverlay o.png\n" + TWO_KEYS)
        self.assertEqual(run.file("o.png"), run.file("s.png"))

    def test_a_program_without_a_game_view_refuses_the_companion_and_the_shuffle(self):
        for options, said in ((["--companion"], "--companion"), (["--shuffle", "7"], "--shuffle")):
            run = harness.run(TWO_KEYS, options=options)
            self.assertEqual(run.status, 2)
            self.assertIn(said, run.stderr)
            self.assertEqual(report_lines(run), [])


def report_lines(run):
    return check.stdout_lines(run)


class Help(unittest.TestCase):
    def test_help_lists_the_options_and_runs_nothing(self):
        done = subprocess.run([harness.runner_path(), "--help"], capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0)
        usage = done.stdout.decode()
        for option in ["--script", "--no-mouse", "--no-sound", "--time", "--printer", "--memory",
                       "--sound-log", "--text", "--grace", "--companion", "--records", "--shuffle"]:
            self.assertIn(option, usage)
        self.assertNotIn("args", usage)


if __name__ == "__main__":
    unittest.main(verbosity=2)
