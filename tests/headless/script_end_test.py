"""When the script and its grace time are over and the program still runs,
the runner writes its outputs and ends with status 3."""
import unittest

import harness
import check_program as check


class ScriptEnd(unittest.TestCase):
    def test_a_program_waiting_for_events_is_ended_after_the_grace_time(self):
        run = harness.run("wait 300\ndump d.json\n", options=["--grace", "500"])
        self.assertEqual(run.status, 3)
        self.assertEqual(run.stderr, "tessera-headless: script ended\n")
        self.assertEqual(run.dump("d.json")["Stage"], "waiting")
        # The sound was still playing: it stopped when the run ended, 500 ms
        # after the last command.
        self.assertEqual(run.sound_log_lines, [(0, 800, check.VOICE_IMAGE_SIZE)])
        self.assertEqual(len(run.text_lines), 26)
        self.assertNotIn("TEXT MODE", run.stdout)

    def test_grace_counts_from_the_end_of_the_scripts_last_wait(self):
        run = harness.run("wait 300\ndump d.json\nwait 300\n", options=["--grace", "500"])
        self.assertEqual(run.status, 3)
        self.assertEqual(run.sound_log_lines, [(0, 1100, check.VOICE_IMAGE_SIZE)])

    def test_the_default_grace_is_ten_seconds(self):
        # A twenty-second sound is cut when the run ends.
        run = harness.run("", args=["longsound"])
        self.assertEqual(run.status, 3)
        self.assertEqual(run.sound_log_lines, [(0, 10000, check.LONG_VOICE_IMAGE_SIZE)])

    def test_a_grace_of_0_ends_the_run_at_the_last_command(self):
        run = harness.run("wait 300\ndump d.json\n", options=["--grace", "0"])
        self.assertEqual(run.status, 3)
        self.assertEqual(run.dump("d.json")["clock_ms"], 300)
        self.assertEqual(run.sound_log_lines, [(0, 300, check.VOICE_IMAGE_SIZE)])

    def test_a_program_waiting_for_a_key_in_text_mode_is_ended_with_its_outputs(self):
        run = harness.run("wait 300\nclick 5 5\nkey a\n", options=["--grace", "1000"])
        self.assertEqual(run.status, 3)
        self.assertIn("tessera-headless: script ended", run.stderr)
        self.assertEqual(run.text_lines[:3], ["TEXT MODE", "events 2", "press a key"])
        self.assertEqual(run.sound_log_lines, [(0, 300, check.VOICE_IMAGE_SIZE)])
        # Everything the program said before the end is on standard output.
        self.assertEqual(check.stdout_lines(run)[-1], "press a key")

    def test_a_program_that_ends_within_the_grace_time_keeps_its_own_status(self):
        run = harness.run("wait 300\nkey a\nwait 500\nkey b\n", options=["--grace", "1"])
        self.assertEqual(run.status, check.exit_code(1, ord("b")))
        self.assertEqual(run.stderr, "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
