"""Sanitizer builds check the runner for leaked memory when the run ends,
whichever way it ends; a leak fails the run with status 23 and a report."""
import os
import unittest

import harness
import check_program as check

LEAK_STATUS = 23
CHECKED = os.environ.get("TESSERA_LEAK_CHECK") == "1"


class LeakCheck(unittest.TestCase):
    # The script, the options, and the status of a run without a leak: the
    # program ends itself, or the script ends first.
    CASES = [("wait 300\nkey a\nwait 500\nkey b\n", [], check.exit_code(1, ord("b"))),
             ("wait 300\n", ["--grace", "0"], 3)]

    def test_a_program_that_leaks_fails_its_run(self):
        for script, options, status in self.CASES:
            with self.subTest(status=status):
                run = harness.run(script, args=["leak"], options=options)
                if CHECKED:
                    self.assertEqual(run.status, LEAK_STATUS, run.stderr)
                    self.assertIn("ERROR: LeakSanitizer: detected memory leaks", run.stderr)
                else:
                    self.assertEqual(run.status, status, run.stderr)
                # The outputs are written before the check.
                self.assertEqual(len(run.text_lines), 26)

    def test_a_program_that_frees_its_memory_keeps_its_status(self):
        for script, options, status in self.CASES:
            with self.subTest(status=status):
                run = harness.run(script, options=options)
                self.assertEqual(run.status, status, run.stderr)
                self.assertNotIn("LeakSanitizer", run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
