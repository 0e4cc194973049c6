"""The four embedded pictures: PCX layout, palette rules, and a picture that
can be played as a puzzle."""

import collections
import io
import itertools
import struct
import unittest

from PIL import Image

import asset_files
from asset_files import PICTURES, decode_pcx, pcx_palette, read

# Pictures whose palettes hold the interface colours at exact entries.
INTERFACE_PALETTES = {"title.pcx", "earth.pcx"}
GREY_6BIT = (25, 25, 25)
WHITE_6BIT = (63, 63, 63)


def palette6(data):
    return [tuple(component >> 2 for component in entry) for entry in pcx_palette(data)]


class PictureFormatTest(unittest.TestCase):
    def test_header_fields(self):
        for name in PICTURES:
            with self.subTest(name):
                data = read(name)
                self.assertEqual(data[:4], bytes([10, 5, 1, 8]))
                self.assertEqual(struct.unpack_from("<4H", data, 4), (0, 0, 319, 199))
                self.assertEqual(data[65], 1, "colour planes")
                self.assertEqual(struct.unpack_from("<H", data, 66)[0], 320, "bytes a line")
                self.assertEqual(struct.unpack_from("<H", data, 68)[0], 1, "palette info")

    def test_image_data_runs_exactly_to_the_palette_marker(self):
        for name in PICTURES:
            with self.subTest(name):
                data = read(name)
                rows, end = decode_pcx(data)
                self.assertEqual(len(rows), 200)
                self.assertTrue(all(len(row) == 320 for row in rows))
                self.assertEqual(end, len(data) - 769, "the last run must end at size - 770")
                self.assertEqual(data[len(data) - 769], 12, "palette marker")

    def test_size_fits_sixteen_bits(self):
        for name in PICTURES:
            with self.subTest(name):
                self.assertLess(len(read(name)), asset_files.ASSET_LIMIT)

    def test_palette_survives_the_shift_to_six_bits(self):
        # The game shifts each component right by 2; nothing may be lost.
        for name in PICTURES:
            with self.subTest(name):
                components = [c for entry in pcx_palette(read(name)) for c in entry]
                self.assertEqual([c for c in components if c % 4], [])

    def test_independent_decoder_agrees(self):
        # The imaging library's own PCX reader gives the same pixels and palette.
        for name in PICTURES:
            with self.subTest(name):
                data = read(name)
                rows, _ = decode_pcx(data)
                with Image.open(io.BytesIO(data)) as picture:
                    self.assertEqual(picture.size, (320, 200))
                    self.assertEqual(picture.mode, "P")
                    self.assertEqual(picture.tobytes(), b"".join(rows))
                    theirs = picture.getpalette()[:768]
                self.assertEqual(theirs, list(data[-768:]))


class PaletteRulesTest(unittest.TestCase):
    def test_black_at_entry_zero_everywhere(self):
        for name in PICTURES:
            with self.subTest(name):
                entries = palette6(read(name))
                self.assertEqual(entries[0], (0, 0, 0))
                self.assertEqual(asset_files.colour_lookup(entries, (0, 0, 0)), 0)

    def test_title_and_earth_hold_the_interface_colours_exactly(self):
        for name in sorted(INTERFACE_PALETTES):
            with self.subTest(name):
                data = read(name)
                entries = pcx_palette(data)
                self.assertEqual(entries[0], (0, 0, 0))
                self.assertEqual(entries[2], (100, 100, 100))
                self.assertEqual(entries[255], (252, 252, 252))
                six = palette6(data)
                # The lookups the game makes find exactly these entries.
                self.assertEqual(asset_files.colour_lookup(six, (0, 0, 0)), 0)
                self.assertEqual(asset_files.colour_lookup(six, GREY_6BIT), 2)
                self.assertEqual(asset_files.colour_lookup(six, WHITE_6BIT), 255)

    def test_photographs_have_white_at_the_top_and_no_exact_grey(self):
        for name in PICTURES:
            if name in INTERFACE_PALETTES:
                continue
            with self.subTest(name):
                six = palette6(read(name))
                whites = [index for index, entry in enumerate(six) if entry == WHITE_6BIT]
                self.assertGreaterEqual(len(whites), 2, "white at several entries")
                self.assertGreaterEqual(min(whites), 240, "white only near the top")
                self.assertEqual(asset_files.colour_lookup(six, WHITE_6BIT), min(whites))
                self.assertNotIn(GREY_6BIT, six)

    def test_grey_lookup_finds_a_neutral_grey(self):
        # Tile outlines, the gap and the menus are drawn in the nearest grey;
        # a tinted one would look like a fault.
        for name in PICTURES:
            with self.subTest(name):
                six = palette6(read(name))
                for wanted in [(17, 17, 17), GREY_6BIT, (33, 33, 33)]:
                    found = six[asset_files.colour_lookup(six, wanted)]
                    self.assertLessEqual(max(abs(a - b) for a, b in zip(found, wanted)), 1,
                                         f"{wanted} looked up as {found}")


class PlayablePictureTest(unittest.TestCase):
    """Every tile that a board shows must show something of its own."""

    def test_no_tile_is_flat_or_black(self):
        for name in PICTURES:
            data = read(name)
            rows, _ = decode_pcx(data)
            six = palette6(data)
            for grid in (3, 4, 5):
                # The board's tiles are 319 div n by 199 div n with shared
                # borders; the bottom-right one becomes the gap.
                width, height = 319 // grid, 199 // grid
                for column, row in itertools.product(range(grid), repeat=2):
                    if column == row == grid - 1:
                        continue
                    with self.subTest(name=name, grid=grid, column=column, row=row):
                        pixels = [rows[y][x]
                                  for y in range(row * height + 1, (row + 1) * height)
                                  for x in range(column * width + 1, (column + 1) * width)]
                        colours = collections.Counter(pixels)
                        self.assertGreaterEqual(len(colours), 4, "a tile of one flat colour")
                        black = sum(count for index, count in colours.items()
                                    if max(six[index]) <= 2)
                        self.assertLess(black, len(pixels) * 4 // 5, "a tile of black sky")


class FourThreeShapeTest(unittest.TestCase):
    """The pictures are drawn for the 320 x 200 screen shown at 4:3, whose
    pixels are 1.2 times as tall as they are wide."""

    # Brighter than this (any 8-bit component) is the globe or its glow;
    # the space around it is darker.
    GLOBE_LEVEL = 60

    def shot_at_four_three(self, name):
        """The picture as a 4:3 display shows it: 320 x 240, each row 1.2
        rows tall."""
        data = read(name)
        rows, _ = decode_pcx(data)
        palette = pcx_palette(data)
        picture = Image.new("RGB", (320, 200))
        picture.putdata([palette[index] for row in rows for index in row])
        return picture.resize((320, 240), Image.BILINEAR)

    def extent(self, shot):
        """Columns and rows (of the 4:3 shot) that the globe reaches."""
        width, height = shot.size
        pixels = shot.load()
        bright = [[max(pixels[x, y]) > self.GLOBE_LEVEL for x in range(width)] for y in range(height)]
        columns = [x for x in range(width) if any(bright[y][x] for y in range(height))]
        rows = [y for y in range(height) if any(bright[y])]
        return columns[-1] - columns[0] + 1, rows[-1] - rows[0] + 1, columns, rows

    def test_the_earth_globe_is_round_and_whole(self):
        shot = self.shot_at_four_three("earth.pcx")
        across, down, columns, rows = self.extent(shot)
        # The whole globe is on the screen, so both extents are its own.
        self.assertGreater(columns[0], 0)
        self.assertLess(columns[-1], 319)
        self.assertGreater(rows[0], 0)
        self.assertLess(rows[-1], 239)
        self.assertGreater(across, 150, "too small to be the globe")
        self.assertLess(abs(across - down) / across, 0.02, f"{across} across, {down} down")


if __name__ == "__main__":
    unittest.main(verbosity=2)
