"""The seven sound effects: Creative Voice File layout and clean signals."""

import unittest

import asset_files
from asset_files import SOUNDS, read, voc_fields

# About how long each effect lasts, in seconds, for the events that play it:
# the game's waits and the sounds that follow one another are timed on these.
EXPECTED_SECONDS = {1: 1.0, 2: 2.04, 3: 4.32, 4: 1.64, 5: 2.83, 6: 5.57, 7: 0.51}
RATE = 1_000_000 / (256 - 166)


class VoiceFileTest(unittest.TestCase):
    def test_header_fields(self):
        for code, name in SOUNDS.items():
            with self.subTest(name):
                data = read(name)
                fields = voc_fields(data)
                self.assertEqual(fields["signature"], b"Creative Voice File\x1a")
                self.assertEqual(fields["first_block"], 26)
                self.assertEqual(fields["version"], 0x010A)
                self.assertEqual(fields["check"], 0x1129)
                self.assertEqual(fields["block_type"], 1)
                self.assertEqual(fields["time_constant"], 166)
                self.assertEqual(fields["pack"], 0)

    def test_one_block_then_the_terminator(self):
        for code, name in SOUNDS.items():
            with self.subTest(name):
                data = read(name)
                fields = voc_fields(data)
                self.assertEqual(fields["block_length"], len(data) - 31)
                self.assertEqual(len(fields["samples"]), len(data) - 33)
                self.assertEqual(fields["block_end"], len(data) - 1, "block ends at size - 2")
                self.assertEqual(data[-1], 0, "terminator")

    def test_size_fits_sixteen_bits(self):
        for code, name in SOUNDS.items():
            with self.subTest(name):
                self.assertLess(len(read(name)), asset_files.ASSET_LIMIT)

    def test_lengths_suit_their_events(self):
        for code, name in SOUNDS.items():
            with self.subTest(name):
                seconds = len(voc_fields(read(name))["samples"]) / RATE
                self.assertAlmostEqual(seconds, EXPECTED_SECONDS[code], delta=0.1)


class SignalTest(unittest.TestCase):
    def test_no_clipping(self):
        # A sample at either end of the 8-bit range means the wave was cut off.
        for code, name in SOUNDS.items():
            with self.subTest(name):
                samples = voc_fields(read(name))["samples"]
                self.assertGreater(min(samples), 0)
                self.assertLess(max(samples), 255)

    def test_ends_are_silent_so_nothing_clicks(self):
        for code, name in SOUNDS.items():
            with self.subTest(name):
                samples = voc_fields(read(name))["samples"]
                for part, edge in (("start", samples[:3]), ("end", samples[-8:])):
                    self.assertLessEqual(max(abs(s - 128) for s in edge), 1, part)

    def test_loud_enough_to_hear(self):
        for code, name in SOUNDS.items():
            with self.subTest(name):
                samples = voc_fields(read(name))["samples"]
                self.assertGreater(max(abs(s - 128) for s in samples), 80)

    def test_each_effect_is_its_own(self):
        bodies = {code: voc_fields(read(name))["samples"] for code, name in SOUNDS.items()}
        self.assertEqual(len(set(bodies.values())), len(bodies))


if __name__ == "__main__":
    unittest.main(verbosity=2)
