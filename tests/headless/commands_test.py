"""Every script command, end to end, against the check program."""
import unittest

import harness
import check_program as check

# Three presses, a move, a dump and a shot in graphics mode, then a key ends
# the graphics part; in text mode the text screen and a shot, then a key that
# ends the program.
WHOLE_RUN = """\
# the program waits for events from about 130 ms on
wait 300
click 100 50
wait 100
rclick 200 60
wait 100
bothclick 30 150
wait 100
move 250 190
dump waiting.json
shot graphics.png
key a
wait 500
text textmode.txt
shot text.png
key q
"""


class WholeRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.run_ = harness.run(WHOLE_RUN)

    def test_exit_status_is_the_low_8_bits_of_the_programs_code(self):
        self.assertEqual(self.run_.status, check.exit_code(4, ord("q")), self.run_.stderr)
        self.assertIn("ending with 1137", check.stdout_lines(self.run_))
        self.assertIn("exit procedure ran with 1137", check.stdout_lines(self.run_))
        self.assertEqual(self.run_.stderr, "")

    def test_clicks_and_the_key_arrive_as_events(self):
        events = [line for line in check.stdout_lines(self.run_) if line.startswith("event ")]
        self.assertEqual(events, [
            "event 0002 key 0000 buttons 1 at 100 50",
            "event 0008 key 0000 buttons 2 at 200 60",
            "event 000A key 0000 buttons 3 at 30 150",   # both buttons in one driver call
            "event 8000 key 1E61 buttons 0 at 250 190",  # the move made no event
        ])
        self.assertIn("pointer 250 190", check.stdout_lines(self.run_))

    def test_dump_holds_the_runners_fields_and_the_programs(self):
        dump = self.run_.dump("waiting.json")
        self.assertEqual(list(dump)[:4], ["clock_ms", "mode", "queue_count", "cursor_hidden"])
        self.assertEqual(dump["clock_ms"], 600)
        self.assertEqual(dump["mode"], "graphics")
        self.assertEqual(dump["queue_count"], 0)
        self.assertEqual(dump["cursor_hidden"], 0)
        self.assertEqual(dump["Stage"], "waiting")
        self.assertEqual([(e["Kind"], e["X"], e["Y"]) for e in dump["Events"]],
                         [(0x0002, 100, 50), (0x0008, 200, 60), (0x000A, 30, 150)])

    def test_graphics_shot_is_the_screens_indices_with_the_hardware_palette(self):
        shot = self.run_.shot("graphics.png")
        self.assertEqual((shot.width, shot.height), (320, 200))
        self.assertEqual(shot.palette, check.palette_8bit())
        self.assertEqual(shot.rgb(11, 11), (255, 0, 0))
        self.assertEqual(shot.palette[5], (85, 170, 134))   # 33 * 255 / 63 rounds up
        expected = {}
        for (x1, y1, x2, y2), colour in check.FILLED_BOXES:
            for y in range(y1, y2 + 1):
                for x in range(x1, x2 + 1):
                    expected[(x, y)] = colour
        (x1, y1, x2, y2), colour = check.OUTLINE_BOX
        for x in range(x1, x2 + 1):
            expected[(x, y1)] = expected[(x, y2)] = colour
        for y in range(y1, y2 + 1):
            expected[(x1, y)] = expected[(x2, y)] = colour
        for n, (px, py) in enumerate([(100, 50), (200, 60), (30, 150)]):
            for y in range(py - 2, py + 3):
                for x in range(px - 2, px + 3):
                    expected[(x, y)] = check.FIRST_MARKER_COLOUR + n
        (tx1, ty1, tx2, ty2), text_colour = check.TEXT_AREA
        text_pixels = 0
        for y in range(200):
            for x in range(320):
                index = shot.at(x, y)
                if tx1 <= x <= tx2 and ty1 <= y <= ty2 and (x, y) not in expected:
                    self.assertIn(index, (0, text_colour), (x, y))
                    text_pixels += index == text_colour
                else:
                    self.assertEqual(index, expected.get((x, y), 0), (x, y))
        self.assertGreater(text_pixels, 40)

    def test_text_command_writes_the_text_screen_of_that_moment(self):
        lines = self.run_.text("textmode.txt")
        self.assertEqual(len(lines), 26)   # 25 lines, each ended by a newline
        self.assertEqual(lines[:4], ["TEXT MODE", "events 4", "press a key", ""])
        self.assertEqual(set(lines[3:]), {""})

    def test_text_option_writes_the_text_screen_at_the_end(self):
        self.assertEqual(self.run_.text_lines[:6], ["TEXT MODE", "events 4", "press a key", "key 1071",
                                                    "ending with 1137", "exit procedure ran with 1137"])
        self.assertEqual(len(self.run_.text_lines), 26)

    def test_shot_in_text_mode_renders_the_text_screen(self):
        shot = self.run_.shot("text.png")
        self.assertEqual((shot.width, shot.height), (640, 400))
        background = shot.at(639, 399)
        # Three lines of text, each in its 8 x 16 cells from the left edge.
        for row, text in enumerate(["TEXT MODE", "events 4", "press a key"]):
            inked = {x // 8 for y in range(row * 16, row * 16 + 16) for x in range(640)
                     if shot.at(x, y) != background}
            expected = {i for i, c in enumerate(text) if c != " "}
            self.assertEqual(inked, expected, text)
        # Nothing below them but the text cursor's row.
        for y in range(4 * 16, 400):
            for x in range(640):
                self.assertEqual(shot.at(x, y), background, (x, y))

    def test_sound_log_shows_the_sound_stopped_early_by_the_first_event(self):
        self.assertEqual(self.run_.sound_log_lines, [(0, 300, check.VOICE_IMAGE_SIZE)])


class Timing(unittest.TestCase):
    def test_a_dump_at_time_0_happens_at_the_programs_first_kit_call(self):
        run = harness.run("dump first.json\n", options=["--grace", "0"])
        self.assertEqual(run.status, 3)
        dump = run.dump("first.json")
        self.assertEqual(dump["clock_ms"], 0)
        self.assertEqual(dump["Stage"], "starting")
        self.assertEqual(dump["cursor_hidden"], -1)   # no mouse set up yet
        self.assertEqual(check.stdout_lines(run), [])

    def test_commands_at_the_same_moment_happen_together(self):
        run = harness.run("wait 300\nclick 10 10\nclick 20 20\ndump both.json\nwait 100\ndump later.json\n",
                          options=["--grace", "0"])
        both = run.dump("both.json")
        self.assertEqual(both["clock_ms"], 300)
        self.assertEqual(both["queue_count"], 2)   # the program has not taken them yet
        self.assertEqual(both["Events"], [])
        later = run.dump("later.json")
        self.assertEqual(later["clock_ms"], 400)
        self.assertEqual(later["queue_count"], 0)
        self.assertEqual([(e["X"], e["Y"]) for e in later["Events"]], [(10, 10), (20, 20)])

    def test_a_sound_that_plays_out_ends_at_its_length(self):
        run = harness.run("wait 2500\nkey a\nwait 500\nkey b\n")
        self.assertEqual(run.status, check.exit_code(1, ord("b")), run.stderr)
        self.assertEqual(run.sound_log_lines, [(0, check.SOUND_MS, check.VOICE_IMAGE_SIZE)])

    def test_pointer_commands_clamp_to_the_screen(self):
        run = harness.run("wait 300\nclick -20 500\nmove 900 -1\nwait 100\nkey a\nwait 500\nkey b\n")
        lines = check.stdout_lines(run)
        self.assertIn("event 0002 key 0000 buttons 1 at 0 199", lines)
        self.assertIn("pointer 319 0", lines)


class Keys(unittest.TestCase):
    CASES = [("esc", 0x011B), ("enter", 0x1C0D), ("space", 0x3920), ("y", 0x1579), ("Y", 0x1559),
             ("3", 0x0433), ("?", 0x353F), ("0x3B00", 0x3B00)]

    def test_each_kind_of_key_name_types_its_bios_key_word(self):
        for name, word in self.CASES:
            with self.subTest(key=name):
                run = harness.run(f"wait 300\nkey {name}\nwait 500\nkey {name}\n")
                self.assertIn(f"event 8000 key {word:04X} buttons 0 at 160 100", check.stdout_lines(run))
                self.assertIn(f"key {word:04X}", check.stdout_lines(run))
                self.assertEqual(run.status, check.exit_code(1, word & 0xFF))


class Determinism(unittest.TestCase):
    def test_two_runs_give_the_same_files_and_status(self):
        first = harness.run(WHOLE_RUN)
        second = harness.run(WHOLE_RUN)
        self.assertEqual(first.status, second.status)
        self.assertEqual(first.stdout, second.stdout)
        for name in ["graphics.png", "text.png", "waiting.json", "textmode.txt", "text.txt", "sounds.log"]:
            self.assertEqual(first.file(name), second.file(name), name)


class UnwritableOutputs(unittest.TestCase):
    def test_a_shot_or_dump_that_cannot_be_written_is_reported_and_the_run_goes_on(self):
        run = harness.run("wait 300\nshot no/such/dir.png\ndump no/such/dir.json\nkey a\nwait 500\nkey b\n")
        self.assertEqual(run.status, check.exit_code(1, ord("b")))
        self.assertIn("tessera-headless: cannot write the shot (script line 2) to 'no/such/dir.png'", run.stderr)
        self.assertIn("tessera-headless: cannot write the dump (script line 3) to 'no/such/dir.json'", run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
