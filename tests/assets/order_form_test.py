"""The order form the closing screen prints: a plain text file of its time."""

import unittest

import asset_files

ORDER_FORM = "ODERFORM.TXT"


class OrderFormTest(unittest.TestCase):
    def setUp(self):
        self.text = asset_files.read(ORDER_FORM)

    def test_plain_ascii_with_cr_lf_lines(self):
        outside = sorted({byte for byte in self.text if not (32 <= byte <= 126 or byte in (13, 10))})
        self.assertEqual(outside, [], "printable ASCII and line ends only (no Ctrl-Z, tabs or 8-bit codes)")
        self.assertTrue(self.text.endswith(b"\r\n"))
        lines = self.text.split(b"\r\n")[:-1]
        self.assertTrue(all(b"\r" not in line and b"\n" not in line for line in lines), "every line ends CR LF")
        self.assertGreater(len(lines), 10)

    def test_each_line_fits_the_page_after_the_printers_margin(self):
        # Printed with five spaces before each line, on an 80-column page.
        for number, line in enumerate(self.text.split(b"\r\n"), 1):
            self.assertLessEqual(len(line) + 5, 80, f"line {number}")

    def test_says_the_game_is_free(self):
        self.assertIn(b"Tessera is free", self.text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
