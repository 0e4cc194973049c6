"""The victory text: one line of printable characters for the marquee."""

import unittest

import asset_files


class VictoryTextTest(unittest.TestCase):
    def setUp(self):
        self.text = asset_files.read(asset_files.VICTORY)

    def test_only_printable_ascii(self):
        outside = sorted({byte for byte in self.text if not 32 <= byte <= 126})
        self.assertEqual(outside, [], "no control characters, line breaks or 8-bit codes")

    def test_long_enough_to_tell_a_story_and_fits_sixteen_bits(self):
        self.assertGreater(len(self.text), 4000)
        self.assertLess(len(self.text), asset_files.ASSET_LIMIT)

    def test_last_character_is_a_space(self):
        # The marquee never shows the last character and then starts over;
        # a space there costs no word, and a few of them part end from start.
        self.assertTrue(self.text.endswith(b"   "))
        self.assertFalse(self.text.startswith(b" "))


if __name__ == "__main__":
    unittest.main(verbosity=2)
